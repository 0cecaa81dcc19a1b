// Where a user's own files go: the XDG variables, the home they fall back
// on, and the private directories made for them.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/xdg.h"
#include "support/installed.h"
#include "support/support.h"

namespace {

std::string password_home() {
  const passwd *entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_dir : "";
}

struct base_case {
  const char *home;      // null: unset
  const char *variable;  // the kind's own variable; null: unset
  xdg_kind kind;
  const char *expected;  // null: the password database's home + default
};

TEST(XdgBase, VariablesThenTheHome) {
  const base_case cases[] = {
      {"/home/ann", "/srv/conf", XDG_CONFIG, "/srv/conf"},
      {"/home/ann", "/srv/conf/", XDG_CONFIG, "/srv/conf"},
      {"/home/ann", nullptr, XDG_CONFIG, "/home/ann/.config"},
      {"/home/ann", "", XDG_CONFIG, "/home/ann/.config"},      // empty: unset
      {"/home/ann", "conf", XDG_CONFIG, "/home/ann/.config"},  // relative: ignored
      {"/home/ann", "./conf", XDG_CONFIG, "/home/ann/.config"},
      {"/home/ann/", nullptr, XDG_STATE, "/home/ann/.local/state"},
      {"/home/ann", "/var/tmp/st", XDG_STATE, "/var/tmp/st"},
      {"/home/ann", nullptr, XDG_CACHE, "/home/ann/.cache"},
      {"/home/ann", "~/.cache", XDG_CACHE, "/home/ann/.cache"},  // no shell expands it
      {"/", nullptr, XDG_CACHE, "/.cache"},
      {nullptr, nullptr, XDG_CONFIG, nullptr},
      {"", nullptr, XDG_CONFIG, nullptr},
      {"home", nullptr, XDG_STATE, nullptr},
  };
  const char *const variables[] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"};
  const char *const defaults[] = {"/.config", "/.local/state", "/.cache"};
  for (const base_case &c : cases) {
    SCOPED_TRACE(std::string(c.home ? c.home : "(no HOME)") + " " + (c.variable ? c.variable : "(unset)"));
    scoped_env env({{"HOME", c.home},
                    {"XDG_CONFIG_HOME", nullptr},
                    {"XDG_STATE_HOME", nullptr},
                    {"XDG_CACHE_HOME", nullptr},
                    {variables[c.kind], c.variable}});
    std::string expected = c.expected ? c.expected : password_home() + defaults[c.kind];
    EXPECT_EQ(xdg_base(c.kind), expected);
    EXPECT_EQ(xdg_program_dir(c.kind), expected + "/radioprog");
  }
}

TEST(XdgBase, OneKindsVariableLeavesTheOthers) {
  scoped_env env(
      {{"HOME", "/home/bo"}, {"XDG_CONFIG_HOME", "/etc/bo"}, {"XDG_STATE_HOME", nullptr}, {"XDG_CACHE_HOME", nullptr}});
  EXPECT_EQ(xdg_base(XDG_CONFIG), "/etc/bo");
  EXPECT_EQ(xdg_base(XDG_STATE), "/home/bo/.local/state");
  EXPECT_EQ(xdg_base(XDG_CACHE), "/home/bo/.cache");
}

mode_t mode_of(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(XdgMakeDir, EveryMissingPartIsPrivate) {
  std::string home = make_temp_dir();
  ASSERT_EQ(chmod(home.c_str(), 0755), 0);
  scoped_env env({{"HOME", home.c_str()}, {"XDG_STATE_HOME", nullptr}});
  mode_t old_mask = umask(022);
  std::string made = xdg_made_program_dir(XDG_STATE);
  umask(old_mask);
  EXPECT_EQ(made, home + "/.local/state/radioprog");
  for (const char *part : {"/.local", "/.local/state", "/.local/state/radioprog"})
    EXPECT_EQ(mode_of(home + part), 0700u) << part;
  EXPECT_EQ(mode_of(home), 0755u) << "a directory that was there keeps its mode";
  EXPECT_EQ(xdg_make_dir(made), 1) << "made already";
}

TEST(XdgMakeDir, AFileInTheWayOrNoHomeFails) {
  std::string home = make_temp_dir();
  std::ofstream(home + "/.cache") << "not a directory";
  {
    scoped_env env({{"HOME", home.c_str()}, {"XDG_CACHE_HOME", nullptr}});
    EXPECT_EQ(xdg_made_program_dir(XDG_CACHE), "");
  }
  std::ofstream(home + "/plain") << "x";
  EXPECT_EQ(xdg_make_dir(home + "/plain"), 0);
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(xdg_make_dir(""), 0);
}

TEST(DirIsWritable, ByPermissionsAndExistence) {
  std::string dir = make_temp_dir();
  EXPECT_EQ(dir_is_writable(dir.c_str()), 1);
  EXPECT_EQ(dir_is_writable((dir + "/").c_str()), 1);
  EXPECT_EQ(dir_is_writable((dir + "/gone/").c_str()), 0);
  std::ofstream(dir + "/file") << "x";
  EXPECT_EQ(dir_is_writable((dir + "/file/").c_str()), 0);
}

// The real case: a read-only mount, in a child with a mount namespace of
// its own; where the system gives none, a directory the child, turned into
// an unprivileged user, may not write; for a plain user a directory without
// write bits.
TEST(DirIsWritableDeathTest, AReadOnlyDirectoryIsNot) {
  std::string dir = make_temp_dir();
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    EXPECT_EQ(dir_is_writable(dir.c_str()), 0);
    give_back_write({dir});
    return;
  }
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  bool mounts = mount_namespaces_work(nullptr);
  plain_user nobody = nobody_user();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const char *d = dir.c_str();
        bool ready = mounts ? unshare(CLONE_NEWNS) == 0 &&
                                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                  mount(d, d, nullptr, MS_BIND, nullptr) == 0 &&
                                  mount(nullptr, d, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0
                            : setresgid(nobody.gid, nobody.gid, nobody.gid) == 0 &&
                                  setresuid(nobody.uid, nobody.uid, nobody.uid) == 0;
        if (!ready) std::_Exit(2);
        std::_Exit(dir_is_writable(d) == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
