// What kind of terminal we are on, told by the environment alone (no
// terminfo): its colour depth and its family of control sequences.
#include <cstdlib>
#include <string_view>

#include "platform/terminal_private.h"

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view env(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Terminal types that show no colours.
constexpr const char *mono_terms[] = {"dumb", "vt52", "vt100", "vt102", "vt220", "vt320", "vt420"};

}  // namespace

terminal_colours colours_from_env() {
  if (!env("NO_COLOR").empty()) return terminal_colours::mono;
  std::string_view term = env("TERM");
  if (term.empty() || ends_with(term, "-m") || ends_with(term, "-mono")) return terminal_colours::mono;
  for (const char *name : mono_terms)
    if (term == name) return terminal_colours::mono;
  std::string_view depth = env("COLORTERM");
  if (depth == "truecolor" || depth == "24bit") return terminal_colours::truecolor;
  return terminal_colours::ansi16;
}

const terminal_family &family_from_env() { return starts_with(env("TERM"), "linux") ? linux_family : xterm_family; }

// The Linux console reports no clicks to us (gpm would), keeps no title and
// has no window; a dumb terminal, or one that does not say what it is, may
// print whatever we would ask of it.
terminal_features features_from_env(const console_options &options) {
  std::string_view term = env("TERM");
  if (term.empty() || term == "dumb" || &family_from_env() == &linux_family) return {};
  return {.mouse = options.mouse, .paste = true, .title = true, .clipboard = true, .resize = options.resize};
}
