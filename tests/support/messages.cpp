#include "messages.h"

#include <algorithm>

std::vector<std::string> messages;

void keep_message(const char *message) { messages.emplace_back(message); }

std::vector<std::string> one_panel() {
  if (messages.size() != 1) {
    ADD_FAILURE() << messages.size() << " panels";
    return messages;
  }
  std::vector<std::string> lines;
  std::string rest = messages.front();
  for (std::size_t end; (end = rest.find('\n')) != std::string::npos; rest.erase(0, end + 1))
    lines.push_back(rest.substr(0, end));
  lines.push_back(rest);
  // The editor ends every such panel with the line that points to the
  // doctor: checked for each panel here, and left out of what cases compare.
  bool not_responding = std::find(lines.begin(), lines.end(), "The Unit is Not Responding") != lines.end();
  bool hinted = lines.back() == DOCTOR_HINT;
  if (not_responding && !hinted) ADD_FAILURE() << "no \"" << DOCTOR_HINT << "\" in the panel";
  if (hinted) lines.pop_back();
  return lines;
}

const char DOCTOR_HINT[] = "Run radioctl doctor for a diagnosis";

const char NO_ANSWER[] = "the radio does not answer: check the clip and the radio's power";

const transfer_view MESSAGE_VIEW = {[](transfer_step, int) {},
                                    [](double) {},
                                    [] { return false; },
                                    [](const channels_beyond &) {},
                                    keep_message,
                                    {},
                                    {}};

std::string with_separators(std::string text) {
  for (char &ch : text)
    if (ch == '|') ch = '\xB3';
  return text;
}

::testing::AssertionResult names_path(const std::string &message, const std::string &reason, const std::string &path) {
  const std::size_t columns = 68;
  std::string whole = reason + ": " + path;
  if (whole.size() <= columns) {
    if (message == whole) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << message << "\" is not \"" << whole << "\"";
  }
  std::string head = reason + ": ...";
  std::string tail = message.size() > head.size() ? message.substr(head.size()) : "";
  bool cut_right = message.size() == columns && message.rfind(head, 0) == 0 && !tail.empty() &&
                   path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  if (cut_right) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << message << "\" is not \"" << head << "\" and the end of \"" << path
                                       << "\" in " << columns << " columns";
}
