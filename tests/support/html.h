// A strict reader of the HTML the program writes: each element closed in
// order (but the void ones), attribute values quoted, every & a character
// reference and no bare < or > in text. What a browser would forgive is
// an error here, so a text that escaped unescaped shows.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct html_node {
  std::string name;  // an element's, lower case; "" for text
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // a text's, references decoded; a style's as written
  std::vector<html_node> children;

  std::string attribute(const std::string &key) const;
  // The elements below of that name, in document order.
  std::vector<const html_node *> all(const std::string &element) const;
  // The child elements, without the texts between them.
  std::vector<const html_node *> elements() const;
  // All the text below, joined.
  std::string text_content() const;
};

struct html_document {
  bool doctype = false;  // it began <!DOCTYPE html>
  html_node root;        // its elements (the html) under a nameless node
  std::string error;     // "" when it read whole
};
html_document parse_html(const std::string &text);
