// Directories: listings, the entries with the attributes a DOS directory
// search gave them, the free space and the current directory.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>

#include "platform/file.h"
#include "platform/file_asked.h"

namespace {

// The listing is the system's own record; callers only pass it back.
DIR *as_dir(file_dir *dir) { return reinterpret_cast<DIR *>(dir); }

// Who is asking, taken once per listing.
struct file_user {
  uid_t uid;
  std::vector<gid_t> groups;  // the effective group first
};

file_user current_user() {
  file_user u{geteuid(), {getegid()}};
  int n = getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> more(static_cast<std::size_t>(n));
    n = getgroups(n, more.data());
    if (n > 0) u.groups.insert(u.groups.end(), more.begin(), more.begin() + n);
  }
  return u;
}

bool in_group(const file_user &u, gid_t gid) {
  for (gid_t g : u.groups)
    if (g == gid) return true;
  return false;
}

// The write bit that applies to this user: the owner's, the group's or
// everyone else's. Root is judged by the bits too, so that a file marked
// read-only shows R for every user, as a DOS attribute did.
bool user_may_write(const file_user &u, const struct stat &st) {
  if (st.st_uid == u.uid) return (st.st_mode & S_IWUSR) != 0;
  if (in_group(u, st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

unsigned attributes_of(const file_user &u, const struct stat &st, const char *name) {
  unsigned a = 0;
  if (!user_may_write(u, st)) a |= FILE_ATTR_READ_ONLY;
  if (name[0] == '.') a |= FILE_ATTR_HIDDEN;
  if (S_ISDIR(st.st_mode))
    a |= FILE_ATTR_DIRECTORY;
  else if (S_ISREG(st.st_mode))
    a |= FILE_ATTR_ARCHIVE;
  else
    a |= FILE_ATTR_SYSTEM;
  return a;
}

bool is_not_found(int err) { return err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP; }

// An entry that vanished between the listing and its stat is left out.
bool describe(const file_calls &fs, const file_user &u, const std::string &dir, const char *name, file_entry &entry) {
  std::string full = dir;
  if (full.empty() || full.back() != '/') full += '/';
  full += name;
  struct stat st {};
  if (asked(false, [&] { return long{fs.stat(full.c_str(), &st)}; }) < 0 && fs.lstat(full.c_str(), &st) != 0)
    return false;
  entry.name = name;
  entry.size = static_cast<long long>(st.st_size);
  entry.modified = static_cast<long long>(st.st_mtime);
  entry.attributes = attributes_of(u, st, name);
  return true;
}

}  // namespace

file_dir *file_opendir(const char *path) {
  const file_calls &fs = file_system();
  DIR *dir = nullptr;
  asked(false, [&] {
    dir = fs.opendir(path);
    return dir != nullptr ? 0L : -1L;
  });
  return reinterpret_cast<file_dir *>(dir);
}

int file_readdir(file_dir *dir, const char **name) {
  const file_calls &fs = file_system();
  struct dirent *entry = nullptr;
  long result = asked(false, [&] {
    errno = 0;
    entry = fs.readdir(as_dir(dir));
    if (entry != nullptr) return 1L;
    return errno == 0 ? 0L : -1L;
  });
  if (result <= 0) return static_cast<int>(result);
  *name = entry->d_name;
  return 1;
}

int file_closedir(file_dir *dir) { return after_release(file_system().closedir(as_dir(dir)), false); }

int file_is_dir(const char *path) {
  const file_calls &fs = file_system();
  struct stat st {};
  if (asked(false, [&] { return long{fs.stat(path, &st)}; }) < 0) return 0;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

file_listing file_list_dir(const char *path, std::vector<file_entry> &entries) {
  entries.clear();
  file_dir *dir = file_opendir(path);
  if (dir == nullptr) {
    int err = errno;
    if (is_not_found(err) || !file_is_dir(path)) {
      errno = err;
      return FILE_PATH_NOT_FOUND;
    }
    return FILE_LISTED;
  }
  const file_calls &fs = file_system();
  const file_user user = current_user();
  const char *name = nullptr;
  while (file_readdir(dir, &name) > 0) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    file_entry entry;
    if (describe(fs, user, path, name, entry)) entries.push_back(std::move(entry));
  }
  file_closedir(dir);
  return FILE_LISTED;
}

long long file_free_bytes(const char *path) {
  const file_calls &fs = file_system();
  struct statvfs vfs {};
  if (asked(false, [&] { return long{fs.statvfs(path, &vfs)}; }) < 0) return -1;
  return static_cast<long long>(static_cast<unsigned long long>(vfs.f_bavail) *
                                static_cast<unsigned long long>(vfs.f_frsize));
}

int file_current_dir(char *buf, std::size_t size) {
  if (buf == nullptr || size == 0) {
    errno = EINVAL;
    return 0;
  }
  if (file_system().getcwd(buf, size) == nullptr) {
    buf[0] = '\0';
    return 0;
  }
  return 1;
}
