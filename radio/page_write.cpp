// The fast protocol: a page at a time with acknowledge polling, the page
// size learned from the part's own read-back, reads in whole runs.
#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "radio/bus.h"

namespace {

constexpr int SMALLER_PAGE = EEPROM_24C16.smaller_page;
constexpr int BLOCK = EEPROM_24C16.block_size;
constexpr std::int64_t POLL_LIMIT_NS = std::int64_t(POLL_LIMIT_MS) * 1000000;

// Once the part acknowledges again its write cycle is over; a part that
// stays silent past the limit is a missing acknowledge.
int wait_ready(eeprom_driver &port, std::uint16_t addr) {
  std::int64_t give_up = monotonic_ns() + POLL_LIMIT_NS;
  do {
    if (port.poll(addr)) return 1;
    if (!port.ready()) return 0;
  } while (monotonic_ns() < give_up);
  port.note_fault(bus_fault::stays_busy);
  return 0;
}

int written(eeprom_driver &port, const std::uint8_t *buf, std::uint16_t addr, int len) {
  return port.write_page(buf, addr, len) && wait_ready(port, addr);
}

// A part with 8-byte pages, given 16 bytes at an 8-byte boundary, keeps
// the second 8 at the start: its page counter went round.
bool shows_smaller_page(const std::uint8_t *back, const std::uint8_t *buf, std::uint16_t addr, int len) {
  return len > SMALLER_PAGE && addr % SMALLER_PAGE == 0 &&
         std::memcmp(back, buf + SMALLER_PAGE, std::size_t(len - SMALLER_PAGE)) == 0;
}

// What a page write could not place, a byte at a time.
int write_bytewise(eeprom_driver &port, const std::uint8_t *buf, std::uint16_t addr, int len) {
  for (int i = 0; i < len; i++) {
    std::uint16_t a = std::uint16_t(addr + i);
    std::uint8_t back = 0;
    if (!written(port, buf + i, a, 1) || !port.sequential_read(&back, a, 1) || back != buf[i]) return 0;
  }
  return 1;
}

// One page (len bytes within a page of page_size), read back at once.
int write_one_page(eeprom_driver &port, int &page_size, const detail_sink &detail, const std::uint8_t *buf,
                   std::uint16_t addr, int len) {
  std::uint8_t back[EEPROM_PAGE_LIMIT];
  if (!written(port, buf, addr, len) || !port.sequential_read(back, addr, len)) return 0;
  if (std::memcmp(back, buf, std::size_t(len)) == 0) return 1;
  if (page_size > SMALLER_PAGE && shows_smaller_page(back, buf, addr, len)) {
    tell_detail(detail, "pages of 8 bytes from 0x%03X on: the part wrapped a longer one", addr);
    page_size = SMALLER_PAGE;
    return page_write(port, page_size, detail, buf, addr, len);
  }
  tell_detail(detail, "page at 0x%03X read back wrong: written again a byte at a time", addr);
  return write_bytewise(port, buf, addr, len);
}

}  // namespace

int page_write(eeprom_driver &eeprom, int &page_size, const detail_sink &detail, const std::uint8_t *buf,
               std::uint16_t addr, int len) {
  for (int done = 0; done < len;) {
    std::uint16_t a = std::uint16_t(addr + done);
    int n = std::min(page_size - a % page_size, len - done);
    if (!write_one_page(eeprom, page_size, detail, buf + done, a, n)) return 0;
    done += n;
  }
  return 1;
}

int read_in_blocks(eeprom_driver &eeprom, std::uint8_t *buf, std::uint16_t addr, int len) {
  for (int done = 0; done < len;) {
    std::uint16_t a = std::uint16_t(addr + done);
    int n = std::min(BLOCK - a % BLOCK, len - done);
    if (!eeprom.sequential_read(buf + done, a, n)) return 0;
    done += n;
  }
  return 1;
}
