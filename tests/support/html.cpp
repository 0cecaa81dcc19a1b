#include "support/html.h"

#include <cctype>
#include <cstdlib>
#include <set>

namespace {

const std::set<std::string> VOID_ELEMENTS = {"meta", "br", "hr", "img", "link", "input", "col"};

std::string lower(std::string s) {
  for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The code point as UTF-8.
std::string utf8(unsigned long cp) {
  std::string out;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xc0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += char(0xe0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  } else {
    out += char(0xf0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3f));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  }
  return out;
}

struct reader {
  const std::string &s;
  std::size_t at = 0;
  std::string error;

  bool fail(const std::string &why) {
    if (error.empty()) error = why + " at offset " + std::to_string(at);
    return false;
  }

  // Text up to the next tag, its references decoded.
  bool text(std::string &out) {
    while (at < s.size() && s[at] != '<') {
      char c = s[at];
      if (c == '>') return fail("bare >");
      if (c != '&') {
        out += c;
        ++at;
        continue;
      }
      std::size_t end = s.find(';', at);
      if (end == std::string::npos || end - at > 10) return fail("bare &");
      std::string name = s.substr(at + 1, end - at - 1);
      if (name == "amp")
        out += '&';
      else if (name == "lt")
        out += '<';
      else if (name == "gt")
        out += '>';
      else if (name == "quot")
        out += '"';
      else if (name.size() > 1 && name[0] == '#')
        out += utf8(name[1] == 'x' ? std::strtoul(name.c_str() + 2, nullptr, 16)
                                   : std::strtoul(name.c_str() + 1, nullptr, 10));
      else
        return fail("unknown reference &" + name + ";");
      at = end + 1;
    }
    return true;
  }

  bool attributes(html_node &node) {
    for (;;) {
      while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
      if (at >= s.size()) return fail("unclosed tag");
      if (s[at] == '>') {
        ++at;
        return true;
      }
      std::size_t start = at;
      while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '-')) ++at;
      if (at == start) return fail("bad attribute");
      std::string key = lower(s.substr(start, at - start));
      if (at + 1 >= s.size() || s[at] != '=' || s[at + 1] != '"') return fail("unquoted attribute " + key);
      std::size_t end = s.find('"', at + 2);
      if (end == std::string::npos) return fail("unclosed attribute");
      node.attributes.emplace_back(key, s.substr(at + 2, end - at - 2));
      at = end + 1;
    }
  }

  // The children of parent up to its end tag (none for the document).
  bool content(html_node &parent) {
    for (;;) {
      std::string t;
      if (!text(t)) return false;
      if (!t.empty()) parent.children.push_back({"", {}, t, {}});
      if (at >= s.size()) return parent.name.empty() || fail("unclosed <" + parent.name + ">");
      if (s.compare(at, 2, "</") == 0) {
        std::size_t end = s.find('>', at);
        if (end == std::string::npos) return fail("unclosed end tag");
        std::string name = lower(s.substr(at + 2, end - at - 2));
        if (name != parent.name) return fail("</" + name + "> closes <" + parent.name + ">");
        at = end + 1;
        return true;
      }
      if (s.compare(at, 4, "<!--") == 0) return fail("comment");
      ++at;
      std::size_t start = at;
      while (at < s.size() && std::isalnum(static_cast<unsigned char>(s[at]))) ++at;
      if (at == start) return fail("bare <");
      html_node node;
      node.name = lower(s.substr(start, at - start));
      if (!attributes(node)) return false;
      if (node.name == "style" || node.name == "script") {
        std::size_t end = s.find("</" + node.name + ">", at);
        if (end == std::string::npos) return fail("unclosed <" + node.name + ">");
        node.text = s.substr(at, end - at);
        at = end + node.name.size() + 3;
      } else if (VOID_ELEMENTS.count(node.name) == 0 && !content(node)) {
        return false;
      }
      parent.children.push_back(std::move(node));
    }
  }
};

void collect(const html_node &node, const std::string &element, std::vector<const html_node *> &found) {
  for (const html_node &c : node.children) {
    if (c.name == element) found.push_back(&c);
    collect(c, element, found);
  }
}

}  // namespace

std::string html_node::attribute(const std::string &key) const {
  for (const auto &[k, v] : attributes)
    if (k == key) return v;
  return "";
}

std::vector<const html_node *> html_node::all(const std::string &element) const {
  std::vector<const html_node *> found;
  collect(*this, element, found);
  return found;
}

std::vector<const html_node *> html_node::elements() const {
  std::vector<const html_node *> found;
  for (const html_node &c : children)
    if (!c.name.empty()) found.push_back(&c);
  return found;
}

std::string html_node::text_content() const {
  if (name.empty()) return text;
  std::string joined;
  for (const html_node &c : children) joined += c.text_content();
  return joined;
}

html_document parse_html(const std::string &text) {
  html_document doc;
  reader r{text, 0, ""};
  const std::string DOCTYPE = "<!DOCTYPE html>";
  if (text.compare(0, DOCTYPE.size(), DOCTYPE) == 0) {
    doc.doctype = true;
    r.at = DOCTYPE.size();
  }
  r.content(doc.root);
  doc.error = r.error;
  return doc;
}
