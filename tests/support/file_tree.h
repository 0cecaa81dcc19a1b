// A real directory tree for the tests of the file panel and its path
// toolkit, and the files and directories to make in it.
#pragma once

#include <string>

void make_file(const std::string &path, const std::string &text = "x");
void make_dir(const std::string &path);
// Changed at the local time given.
void set_changed(const std::string &path, int year, int month, int day, int hour, int minute);

// A tree with files of every kind the lists tell apart, in a fresh
// temporary directory.
struct file_tree {
  std::string root;  // no trailing '/'
  std::string dir;   // root and '/'
  file_tree();
};
