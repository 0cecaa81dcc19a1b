#include "radio/print_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "radio/channel.h"
#include "radio/compare.h"

namespace {

const char DOT[] = " \u00b7 ";
constexpr int CARD_SIDE = 100;  // channels on one side of a card, in two columns

// Sizes in millimetres and points, so that the page is the same on every
// printer. The margins leave A4 (210 x 297 mm) and Letter (216 x 279 mm)
// the same room: no width is fixed beyond it, and a card side of 50 rows
// of 7 pt takes about 200 mm of the 255 mm either has.
const char STYLE[] = R"(@page { margin: 12mm 12mm; }
html { color: #000; background: #fff; }
body { margin: 0; font: 10pt/1.3 sans-serif; }
h1 { font-size: 15pt; margin: 0 0 1mm; }
p { margin: 0 0 1mm; }
header { margin-bottom: 3mm; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 0.2mm solid #000; padding: 0.5mm 1.5mm; text-align: left; vertical-align: top; }
th { font-weight: bold; }
td.n { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
td.t { overflow-wrap: anywhere; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
.card { font-size: 7pt; line-height: 1.2; }
.card h1 { font-size: 10pt; }
.card header { margin-bottom: 1.5mm; }
.card th, .card td { padding: 0.2mm 0.8mm; }
.side { display: flex; gap: 3mm; align-items: flex-start; }
.side > table { flex: 1 1 0; }
.side + .side { break-before: page; page-break-before: always; }
@media screen {
  body { max-width: 186mm; margin: 8mm auto; padding: 0 4mm; }
  tbody tr:nth-child(even) { background: #eee; }
}
@media print {
  * { color: #000 !important; background: #fff !important; }
}
)";

std::string trimmed(const std::string &text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The programmed channels' numbers, in order.
std::vector<int> programmed(const channel_table &table) {
  std::vector<int> numbers;
  for (int n = 1; n <= CHANNEL_COUNT; ++n)
    if (!table.is_blank(n)) numbers.push_back(n);
  return numbers;
}

// The value of a channel's CSV column, "" without one.
std::string csv_value(const channel_table &table, int number, const char *column) {
  for (const csv_field &f : table.rows[std::size_t(number - 1)].csv_fields())
    if (f.column == column) return f.value;
  return "";
}

bool any_value(const channel_table &table, const std::vector<int> &numbers, const char *column) {
  for (int n : numbers)
    if (!csv_value(table, n, column).empty()) return true;
  return false;
}

struct columns_shown {
  bool name = false, comment = false;
};

std::string header_row(columns_shown shown) {
  std::string row = "<tr><th>Ch</th><th>Receive</th><th>Send</th><th>Offset</th><th>DEC</th><th>ENC</th>";
  if (shown.name) row += "<th>Name</th>";
  if (shown.comment) row += "<th>Comment</th>";
  return row + "</tr>\n";
}

std::string cell(const char *kind, const std::string &text) {
  return std::string("<td class=\"") + kind + "\">" + html_text(text) + "</td>";
}

std::string channel_row_html(const channel_table &table, int number, columns_shown shown) {
  std::vector<std::string> columns = channel_columns(table.line(number).c_str());
  columns.resize(4);
  std::string send = columns[1].empty() ? columns[0] : columns[1];
  std::string row = "<tr>" + cell("n", std::to_string(number)) + cell("n", columns[0]) + cell("n", send) +
                    cell("n", offset_text(columns[0], columns[1])) + cell("n", columns[2]) + cell("n", columns[3]);
  if (shown.name) row += cell("t", csv_value(table, number, "Name"));
  if (shown.comment) row += cell("t", csv_value(table, number, "Comment"));
  return row + "</tr>\n";
}

std::string table_html(const channel_table &table, const std::vector<int> &numbers, std::size_t from, std::size_t to,
                       columns_shown shown) {
  std::string text = "<table>\n<thead>\n" + header_row(shown) + "</thead>\n<tbody>\n";
  for (std::size_t i = from; i < to; ++i) text += channel_row_html(table, numbers[i], shown);
  return text + "</tbody>\n</table>\n";
}

// Each side of a card the next hundred channels, the first half of them on
// the left.
std::string card_html(const channel_table &table, const std::vector<int> &numbers, columns_shown shown) {
  std::string text;
  for (std::size_t side = 0; side < numbers.size(); side += CARD_SIDE) {
    std::size_t end = std::min(numbers.size(), side + CARD_SIDE);
    std::size_t middle = side + (end - side + 1) / 2;
    text += "<div class=\"side\">\n" + table_html(table, numbers, side, middle, shown);
    if (middle < end) text += table_html(table, numbers, middle, end, shown);
    text += "</div>\n";
  }
  return text;
}

std::string count_text(std::size_t count) { return std::to_string(count) + (count == 1 ? " channel" : " channels"); }

}  // namespace

std::string html_text(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7f)
          out += "\ufffd";
        else
          out += c;
    }
  }
  return out;
}

std::string offset_text(const std::string &receive, const std::string &send) {
  frequency rev, sent;
  if (send.empty() || !convert_frq(receive.c_str(), &rev) || !convert_frq(send.c_str(), &sent)) return "simplex";
  long difference = (long(sent.mhz) * 10000 + sent.khz) - (long(rev.mhz) * 10000 + rev.khz);
  if (difference == 0) return "simplex";
  long size = std::labs(difference);
  char text[32];
  // Three places as repeater lists give offsets, four where 100 Hz count.
  if (size % 10 == 0)
    std::snprintf(text, sizeof text, "%c%ld.%03ld", difference > 0 ? '+' : '-', size / 10000, size % 10000 / 10);
  else
    std::snprintf(text, sizeof text, "%c%ld.%04ld", difference > 0 ? '+' : '-', size / 10000, size % 10000);
  return text;
}

std::string settings_line(const radio_settings &s) {
  auto yes_no = [](bool on) { return on ? "Yes" : "No"; };
  return "TOT " + trimmed(setting_text(tot_list, TOT_COUNT, s.tot)) + " s" + DOT + "Protect " +
         yes_no(s.write_protect) + DOT + "Penalty " + trimmed(setting_text(penalty_list, PENALTY_COUNT, s.penalty)) +
         DOT + "Channel Step " + trimmed(setting_text(ch_step_list, CH_STEP_COUNT, s.ch_step)) + " kHz" + DOT +
         "BCLO " + yes_no(s.bclo) + DOT + "Monitor Key " + yes_no(s.monitor) + DOT + "Sql Key " + yes_no(s.sql);
}

std::string print_page(const channel_table &table, const print_layout &layout) {
  std::vector<int> numbers = programmed(table);
  columns_shown shown{any_value(table, numbers, "Name"), !layout.card && any_value(table, numbers, "Comment")};
  std::string title = html_text(layout.title);
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                     "</title>\n<style>\n" + STYLE + "</style>\n</head>\n<body" +
                     (layout.card ? " class=\"card\"" : "") + ">\n<header>\n<h1>" + title +
                     "</h1>\n<p class=\"date\">" + html_text(layout.date) + DOT + count_text(numbers.size()) + "</p>\n";
  if (layout.settings != nullptr)
    page += "<p class=\"settings\">" + html_text(settings_line(*layout.settings)) + "</p>\n";
  page += "</header>\n";
  if (numbers.empty())
    page += "<p class=\"none\">No channel is programmed.</p>\n";
  else if (layout.card)
    page += card_html(table, numbers, shown);
  else
    page += table_html(table, numbers, 0, numbers.size(), shown);
  return page + "</body>\n</html>\n";
}
