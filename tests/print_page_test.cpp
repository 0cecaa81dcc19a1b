// The printed page of a table, read back with a strict HTML reader: its
// structure, its style for paper, the cells as the table holds them and
// every text as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/channel.h"
#include "radio/chirp.h"
#include "radio/print_page.h"
#include "support/html.h"

namespace {

// rev and send as "146.5200"; tones by select (1: none, 2: 67.0).
std::string line_of(int number, const char *rev, const char *send, int dec = 1, int enc = 1) {
  char line[CHANNEL_LINE_SIZE];
  // Each frequency goes in as text, with the select of its last two digits, which start at offset
  // 6: "146.5325" hands "25" to pair_select. Both texts must therefore have the eight-character
  // form.
  merge_channel(line, number, rev, pair_select(rev + 6), send, pair_select(send + 6), dec, enc);
  return line;
}

channel_table table_of(int count) {
  channel_table table;
  // Every channel gets the same frequency, so the rows of such a table differ only in their
  // number. That number is what the card test follows from column to column.
  for (int n = 1; n <= count; ++n) table.set_line(n, line_of(n, "146.5200", "146.5200").c_str());
  return table;
}

html_document read_page(const channel_table &table, const print_layout &layout) {
  html_document doc = parse_html(print_page(table, layout));
  EXPECT_EQ(doc.error, "");
  EXPECT_TRUE(doc.doctype);
  return doc;
}

std::vector<std::string> texts(const std::vector<const html_node *> &nodes) {
  std::vector<std::string> out;
  for (const html_node *n : nodes) out.push_back(n->text_content());
  return out;
}

// Each body row's cells.
std::vector<std::vector<std::string>> rows_of(const html_node &table) {
  // Walks the table bodies only, so the header row never counts as a channel, and keeps the td
  // cells of each row in the order all() hands them out.
  std::vector<std::vector<std::string>> rows;
  for (const html_node *body : table.all("tbody"))
    for (const html_node *tr : body->all("tr")) rows.push_back(texts(tr->all("td")));
  return rows;
}

const std::vector<std::string> RADIO_COLUMNS = {"Ch", "Receive", "Send", "Offset", "DEC", "ENC"};

TEST(PrintPage, AChannelFilesPageIsWholeAndSelfContained) {
  channel_table table;
  table.set_line(3, line_of(3, "146.3400", "146.9400", 2, 1).c_str());
  table.set_line(17, line_of(17, "442.0000", "437.0000", 1, 14).c_str());
  radio_settings settings;
  // These are stored steps, not the values printed: 4 comes out as 120 s and ch_step 5 as 25.0
  // kHz. Sql Key is not set here, so its Yes on the page is the default of radio_settings.
  settings.tot = 4;
  settings.write_protect = true;
  settings.penalty = 12;
  settings.ch_step = 5;
  settings.bclo = true;
  settings.monitor = false;
  // The raw text is kept beside the parsed page because the search for outside addresses further
  // down must cover the style sheet and the attributes as well as the text.
  std::string page = print_page(table, {"MINE.CHN", "2027-01-05", &settings, false});
  html_document doc = read_page(table, {"MINE.CHN", "2027-01-05", &settings, false});

  ASSERT_EQ(doc.root.elements().size(), 1u);
  const html_node &html = *doc.root.elements()[0];
  EXPECT_EQ(html.name, "html");
  ASSERT_EQ(html.elements().size(), 2u);
  const html_node &head = *html.elements()[0];
  const html_node &body = *html.elements()[1];
  EXPECT_EQ(head.name, "head");
  EXPECT_EQ(body.name, "body");
  EXPECT_EQ(head.all("meta").at(0)->attribute("charset"), "utf-8");
  EXPECT_EQ(head.all("title").at(0)->text_content(), "MINE.CHN");
  EXPECT_EQ(body.all("h1").at(0)->text_content(), "MINE.CHN");
  EXPECT_EQ(texts(body.all("p")), (std::vector<std::string>{
                                      "2027-01-05 \u00b7 2 channels",
                                      "TOT 120 s \u00b7 Protect Yes \u00b7 Penalty 12 \u00b7 Channel Step 25.0 kHz "
                                      "\u00b7 BCLO Yes \u00b7 Monitor Key No \u00b7 Sql Key Yes",
                                  }));

  // Nothing is fetched or run: no script, no link, no resource by address.
  EXPECT_TRUE(html.all("script").empty());
  EXPECT_TRUE(html.all("link").empty());
  for (const char *outside : {"url(", "@import", "http", "src="}) EXPECT_EQ(page.find(outside), std::string::npos);
  // Paper: margins that fit A4 and Letter, the header row on every page,
  // no row cut, black on white.
  ASSERT_EQ(head.all("style").size(), 1u);
  const std::string &style = head.all("style")[0]->text;
  for (const char *rule : {"@page { margin: 12mm", "thead { display: table-header-group; }",
                           "tr { break-inside: avoid; page-break-inside: avoid; }", "@media print",
                           "color: #000 !important; background: #fff !important;"})
    EXPECT_NE(style.find(rule), std::string::npos) << rule;
  // Cuts the style from @page on, so that the next check can stop at the first closing brace. Only
  // that rule must not name a size: the font-size of other rules would match the same search.
  std::string page_rule = style.substr(style.find("@page"));
  EXPECT_EQ(page_rule.substr(0, page_rule.find('}')).find("size"), std::string::npos) << "the paper is the printer's";

  ASSERT_EQ(body.all("table").size(), 1u);
  const html_node &t = *body.all("table")[0];
  ASSERT_EQ(t.all("thead").size(), 1u);
  EXPECT_EQ(texts(t.all("thead")[0]->all("th")), RADIO_COLUMNS);
  // Send minus receive gives the offset: 146.9400 - 146.3400 is +0.600 and 437.0000 - 442.0000 is
  // -5.000. Selects 2 and 14 print as 67.0 and 100.0, select 1 as NONE.
  EXPECT_EQ(rows_of(t), (std::vector<std::vector<std::string>>{
                            {"3", "146.3400", "146.9400", "+0.600", "67.0", "NONE"},
                            {"17", "442.0000", "437.0000", "-5.000", "NONE", "100.0"},
                        }));
}

TEST(PrintPage, NamesAndCommentsOfACsvFilePrintAsWritten) {
  // Row 1 carries markup in its name and, in its comment, doubled quotes that stand for single
  // ones in CSV. Row 3 holds a control character, which the page shows as U+FFFD.
  std::string csv =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Comment\r\n"
      "1,<b>&amp;,146.520000,,0.000000,,88.5,88.5,\"R&D \"\"x\"\" 'y' </td>\"\r\n"
      "2,,145.600000,-,0.600000,Tone,88.5,88.5,\r\n"
      "3,A\x01Z,433.500000,,0.000000,,88.5,88.5,fine > worse\r\n";
  chirp_import_result r = chirp_import(csv, "named.csv", 0);
  ASSERT_EQ(r.ok, 1) << (r.refused.empty() ? "" : r.refused[0].reason);
  html_document doc = read_page(r.channels, {"<Club> & \"Co\"", "2027-01-05", nullptr, false});

  EXPECT_EQ(doc.root.all("title").at(0)->text_content(), "<Club> & \"Co\"");
  EXPECT_EQ(doc.root.all("h1").at(0)->text_content(), "<Club> & \"Co\"");
  EXPECT_EQ(doc.root.all("p").size(), 1u) << "a CSV file has no settings to show";
  std::vector<std::string> columns = RADIO_COLUMNS;
  columns.insert(columns.end(), {"Name", "Comment"});
  EXPECT_EQ(texts(doc.root.all("th")), columns);
  // The name <b>&amp; must come back with its entity intact, so the page has to escape the
  // ampersand as well as the brackets. In row 2, 145.6000 less 0.6 gives the send frequency, and
  // Tone fills ENC alone.
  EXPECT_EQ(rows_of(*doc.root.all("table")[0]),
            (std::vector<std::vector<std::string>>{
                {"1", "146.5200", "146.5200", "simplex", "NONE", "NONE", "<b>&amp;", "R&D \"x\" 'y' </td>"},
                {"2", "145.6000", "145.0000", "-0.600", "NONE", "88.5", "", ""},
                {"3", "433.5000", "433.5000", "simplex", "NONE", "NONE", "A\ufffdZ", "fine > worse"},
            }));

  // A Name column of nothing but blanks is left out; a file without one
  // has none.
  for (const char *text : {"Location,Name,Frequency\r\n1,,146.520000\r\n", "Location,Frequency\r\n1,146.520000\r\n"}) {
    chirp_import_result unnamed = chirp_import(text, "unnamed.csv", 0);
    html_document page = read_page(unnamed.channels, {"unnamed.csv", "2027-01-05", nullptr, false});
    EXPECT_EQ(texts(page.root.all("th")), RADIO_COLUMNS) << text;
  }
}

TEST(PrintPage, OffsetsAsRepeaterListsGiveThem) {
  // An offset has three decimals unless that would lose a digit: 146.5325 - 146.5200 gives
  // +0.0125. Equal frequencies and an empty send text both read simplex.
  const struct {
    const char *receive, *send, *shown;
  } cases[] = {
      {"146.5200", "146.5200", "simplex"}, {"146.3400", "146.9400", "+0.600"},  {"442.0000", "437.0000", "-5.000"},
      {"430.9250", "438.5250", "+7.600"},  {"146.5200", "146.5325", "+0.0125"}, {"145.0000", "435.0000", "+290.000"},
      {"146.5200", "", "simplex"},         {"52.5250", "51.5250", "-1.000"},
  };
  for (const auto &c : cases) EXPECT_EQ(offset_text(c.receive, c.send), c.shown) << c.receive << " " << c.send;
}

TEST(PrintPage, ACardPutsAHundredChannelsOnASideInTwoColumns) {
  const struct {
    int channels;
    // The channels left for the last side are split evenly, not poured into the left column first:
    // 150 gives 50 and 50, then 25 and 25. An odd count puts the extra row on the left, as 7 gives
    // 4 and 3, and a single channel gets one column.
    std::vector<std::vector<std::size_t>> sides;  // rows of each column of each side
  } cases[] = {
      {1, {{1}}}, {7, {{4, 3}}}, {100, {{50, 50}}}, {150, {{50, 50}, {25, 25}}}, {200, {{50, 50}, {50, 50}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.channels);
    html_document doc = read_page(table_of(c.channels), {"CARD.CHN", "2027-01-05", nullptr, true});
    EXPECT_EQ(doc.root.all("body").at(0)->attribute("class"), "card");
    std::vector<const html_node *> divs = doc.root.all("div");
    ASSERT_EQ(divs.size(), c.sides.size());
    int next = 1;  // the channels in order, down the left column first
    for (std::size_t s = 0; s < divs.size(); ++s) {
      EXPECT_EQ(divs[s]->attribute("class"), "side");
      std::vector<const html_node *> columns = divs[s]->all("table");
      ASSERT_EQ(columns.size(), c.sides[s].size());
      for (std::size_t k = 0; k < columns.size(); ++k) {
        std::vector<std::vector<std::string>> rows = rows_of(*columns[k]);
        ASSERT_EQ(rows.size(), c.sides[s][k]);
        // Only the first number of each column is compared, then the count moves on by its rows:
        // with 150 channels the four columns must start at 1, 51, 101 and 126.
        EXPECT_EQ(rows.front()[0], std::to_string(next));
        next += int(rows.size());
        EXPECT_EQ(texts(columns[k]->all("th")), RADIO_COLUMNS) << "each column its header";
      }
    }
  }
  // Copied into a string, as the parsed page is a temporary gone at the end of this statement and
  // a reference into it would dangle.
  const std::string style = parse_html(print_page(table_of(1), {"", "", nullptr, true})).root.all("style")[0]->text;
  for (const char *rule : {".card { font-size: 7pt;", ".side { display: flex;", ".side + .side { break-before: page;"})
    EXPECT_NE(style.find(rule), std::string::npos) << rule;

  // Names stay on a card; comments are left out.
  chirp_import_result r =
      chirp_import("Location,Name,Frequency,Comment\r\n1,CALL,146.520000,National simplex\r\n", "named.csv", 0);
  html_document card = read_page(r.channels, {"named.csv", "2027-01-05", nullptr, true});
  std::vector<std::string> columns = RADIO_COLUMNS;
  columns.push_back("Name");
  EXPECT_EQ(texts(card.root.all("th")), columns);
  EXPECT_EQ(rows_of(*card.root.all("table")[0]).at(0).back(), "CALL");
}

TEST(PrintPage, ATableWithoutChannelsSaysSo) {
  for (bool card : {false, true}) {
    html_document doc = read_page(channel_table{}, {"EMPTY.CHN", "2027-01-05", nullptr, card});
    // With no channels even the header row is left out: a sentence takes the place of the table,
    // in the list layout and on the card alike.
    EXPECT_TRUE(doc.root.all("table").empty());
    EXPECT_EQ(texts(doc.root.all("p")),
              (std::vector<std::string>{"2027-01-05 \u00b7 0 channels", "No channel is programmed."}));
  }
}

}  // namespace
