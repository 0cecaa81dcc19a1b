// How a call of the radio layer that can fail says so: with the message the
// user is told, which the front end shows as a panel or a line on standard
// error. Empty is success.
#pragma once

#include <string>
#include <utility>

struct [[nodiscard]] radio_result {
  std::string message;  // empty: done

  bool ok() const { return message.empty(); }
  static radio_result done() { return {}; }
  static radio_result failed(std::string why) { return {std::move(why)}; }
};
