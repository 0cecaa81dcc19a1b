#include "messages.h"

std::vector<std::string> messages;

void keep_message(const char *message) { messages.emplace_back(message); }

std::string with_separators(std::string text) {
  for (char &ch : text)
    if (ch == '|') ch = '\xB3';
  return text;
}
