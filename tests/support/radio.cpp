#include "radio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/lpt.h"
#include "radio/factory_image.h"
#include "support.h"

radio_image radio_factory_image() { return factory_image(); }

void radio_poke(radio_image &image, std::uint16_t address, const std::vector<std::uint8_t> &bytes) {
  for (std::size_t i = 0; i < bytes.size() && address + i < image.size(); i++) image[address + i] = bytes[i];
}

std::string radio_path() { return make_temp_dir() + "/radio.eep"; }

std::string radio_create(const radio_image &image) {
  std::string path = radio_path();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
  return path;
}

radio_image radio_read(const std::string &path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  return radio_image(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

emulator_state *radio_attach(const std::string &path, int lpt) {
  char message[160] = "";
  std::string dev = "emulator:" + path;
  EXPECT_EQ(lpt_configure(lpt, dev.c_str(), message, sizeof message), 1) << message;
  if (radio_attached != nullptr) radio_attached(lpt);
  return lpt_emulator(lpt);
}

void PrintTo(const radio_settings &s, std::ostream *out) {
  *out << "{tot " << s.tot << ", write_protect " << s.write_protect << ", penalty " << s.penalty << ", ch_step "
       << s.ch_step << ", bclo " << s.bclo << ", monitor " << s.monitor << ", sql " << s.sql << "}";
}

void (*radio_attached)(int lpt) = nullptr;

radio_begun radio_begin_on(int lpt, const transfer_view &view, bool writing, const bus_options &options) {
  return begin_transfer(lpt, options, view, writing);
}

radio_connection radio_connect_on(int lpt, const bus_options &options) { return radio_connection(lpt, options); }
