// A real terminal for end-to-end tests: a detached tmux session of its own
// (private server socket, no user configuration), 80 x 25, no status line.
//
//   tmux_session term;
//   ASSERT_TRUE(tmux_start(term, bin_path("radioprog"), dir));
//   ASSERT_TRUE(tmux_wait_for(term, "\u2591"));
//   tmux_send_keys(term, {"F10", "Escape"});
//
// The session and its server end with the record, whatever the test did.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct tmux_session {
  std::string socket;       // the private server, tmux -L
  std::string socket_path;  // its file, removed at the end
  std::string name;
  std::string config;  // the configuration file made for it
  bool running = false;
  tmux_session() = default;
  tmux_session(const tmux_session &) = delete;
  tmux_session &operator=(const tmux_session &) = delete;
  ~tmux_session();
};

bool tmux_available();

// Runs command (a shell command line, in dir when given; not ending in
// exec) in a fresh session of width x height. env entries "NAME=value" are
// set for it; the colour variables of the test's own terminal are not
// passed on. The pane stays after the command ends, with the screen the
// command left and, after it, a line "[tmux-harness: exited N]".
bool tmux_start(tmux_session &session, const std::string &command, const std::string &dir = "",
                std::initializer_list<std::string> env = {}, int width = 80, int height = 25);

// Keys by tmux's names ("Enter", "Escape", "F1", "Up", "BTab", "M-x", "C-c").
void tmux_send_keys(const tmux_session &session, std::initializer_list<std::string> keys);
// Text typed literally.
void tmux_send_text(const tmux_session &session, const std::string &text);
// Bytes as the terminal sends them to the program (send-keys -H): a mouse
// report, say, which tmux hands on to a program that asked for them.
void tmux_send_bytes(const tmux_session &session, const std::string &bytes);
// Text pasted as a terminal pastes it: bracketed when the program asked for
// that (paste-buffer -p), plain otherwise.
void tmux_paste(const tmux_session &session, const std::string &text);
// The same for the contents of a file, however large (a command line
// would not hold them).
void tmux_paste_file(const tmux_session &session, const std::string &path);

// The visible pane, one line per row (UTF-8); with colours, including the
// SGR sequences of each cell's attributes.
std::string tmux_capture(const tmux_session &session, bool colours = false);

// One cell of a coloured capture: its character and how tmux shows it.
// Colours are ANSI numbers 0-15 (8-15 bright), 16-255 of the 256-colour
// cube, or -1 for the terminal's default.
struct tmux_cell {
  std::string glyph;  // UTF-8
  int fg = -1, bg = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
};
// The pane as rows of cells (trailing blank cells may be missing).
std::vector<std::vector<tmux_cell>> tmux_capture_cells(const tmux_session &session);

// Polls the pane until text appears, for at most timeout_ms, and not once
// the program in it has ended. The last
// capture goes to *seen when given (for failure messages).
bool tmux_wait_for(const tmux_session &session, const std::string &text, int timeout_ms = 5000,
                   std::string *seen = nullptr, bool colours = false);

// A tmux format of the pane, e.g. "#{cursor_flag}" (1 when the cursor is
// shown) or "#{alternate_on}" (1 on the alternate screen).
std::string tmux_format(const tmux_session &session, const std::string &format);

// Whether the command has ended; its exit status (128 + the signal when a
// signal ended it) then goes to *status.
bool tmux_pane_dead(const tmux_session &session, int *status = nullptr);
bool tmux_wait_dead(const tmux_session &session, int timeout_ms = 5000, int *status = nullptr);

// Makes the window (and so the pane) width x height, as a user dragging
// the terminal's corner does.
void tmux_resize(const tmux_session &session, int width, int height);

void tmux_kill(tmux_session &session);
