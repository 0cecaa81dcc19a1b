// A channel table as one page that a browser prints: self-contained HTML,
// its style inside, no script and nothing fetched. radioctl print and the
// editor's Print both write it.
#pragma once

#include <string>

#include "radio/channel_table.h"
#include "radio/settings.h"

struct print_layout {
  std::string title;                         // the file's name, or the radio's
  std::string date;                          // as shown: "2027-01-05"
  const radio_settings *settings = nullptr;  // null when the table has none (a CSV file)
  bool card = false;                         // a pocket card: two columns of small type, 100 channels a side
};

// The page of the programmed channels of table. A Name and a Comment
// column are there when a channel's CSV row gave one (the card leaves the
// comments out: they would not fit).
std::string print_page(const channel_table &table, const print_layout &layout);

// text as HTML shows it as written: & < > " ' as references, control
// characters (but tab and line end) as U+FFFD, which HTML cannot hold.
std::string html_text(const std::string &text);
// Send minus receive of two frequency texts as the card shows it:
// "+0.600", "-5.000", "+0.0125" where 100 Hz count, "simplex" for none. A
// blank or unreadable send counts as the receive frequency.
std::string offset_text(const std::string &receive, const std::string &send);
// The seven settings in one line: "TOT 120 s · Protect No · ...".
std::string settings_line(const radio_settings &settings);
