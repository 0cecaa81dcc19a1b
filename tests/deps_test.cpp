// scripts/deps, the set-up step of the Makefile and CI, run with stand-ins
// for dpkg-query, apt-get, sudo and id on a PATH of their own, so nothing is
// installed and the machine's own packages do not matter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/support.h"

namespace {

struct machine {
  bool debian = true;                 // dpkg-query and apt-get there
  std::string missing;                // packages dpkg-query says are not installed, space-separated
  std::string uid = "0";              // what id -u prints
  bool sudo = false;                  // a sudo there
  int apt_status = 0;                 // apt-get install's exit status
  std::string pkg_config_has;         // modules pkg-config knows, without dpkg
  std::vector<std::string> commands;  // further commands on the PATH, without dpkg
};

struct outcome {
  run_result run;
  std::string calls;  // every apt-get and sudo call, a line each
};

void write_script(const std::string &path, const std::string &body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
}

outcome run_deps(const machine &m, const std::vector<std::string> &groups) {
  std::string dir = make_temp_dir();
  std::string bin = dir + "/bin";
  mkdir(bin.c_str(), 0755);
  std::string log = dir + "/calls";
  write_script(bin + "/id", "echo " + m.uid + "\n");
  if (m.debian) {
    write_script(bin + "/dpkg-query",
                 "for p in " + m.missing +
                     "; do [ \"$p\" = \"$3\" ] && { echo 'unknown ok not-installed'; exit 0; }; done\n"
                     "echo 'install ok installed'\n");
    write_script(bin + "/apt-get", "echo \"apt-get $*\" >>" + log + "\n[ \"$1\" = install ] && exit " +
                                       std::to_string(m.apt_status) + "\nexit 0\n");
  }
  if (m.sudo) write_script(bin + "/sudo", "echo \"sudo $*\" >>" + log + "\n\"$@\"\n");
  for (const std::string &c : m.commands)
    write_script(bin + "/" + c, c != "pkg-config" ? "exit 0\n"
                                                  : "for p in " + m.pkg_config_has +
                                                        "; do [ \"$p\" = \"$2\" ] && exit 0; done\nexit 1\n");

  std::vector<std::string> args{"PATH=" + bin, "/bin/sh", source_path("scripts/deps"), "install"};
  args.insert(args.end(), groups.begin(), groups.end());
  outcome o{run_program("/usr/bin/env", args, dir), ""};
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) o.calls += line + "\n";
  return o;
}

TEST(Deps, EverythingInstalledRunsNothing) {
  outcome o = run_deps({}, {"build", "test"});
  EXPECT_EQ(o.run.status, 0) << o.run.err;
  EXPECT_EQ(o.calls, "");
  EXPECT_EQ(o.run.err, "");
}

TEST(Deps, AsRootInstallsExactlyWhatIsMissing) {
  machine m;
  m.missing = "libusb-1.0-0-dev tmux";
  outcome o = run_deps(m, {"build", "test"});
  EXPECT_EQ(o.run.status, 0) << o.run.err;
  EXPECT_EQ(o.calls,
            "apt-get update -q\n"
            "apt-get install -y -q --no-install-recommends libusb-1.0-0-dev tmux\n");
}

TEST(Deps, OnlyTheGroupsAskedForCount) {
  machine m;
  m.missing = "tmux";
  outcome o = run_deps(m, {"build"});
  EXPECT_EQ(o.run.status, 0) << o.run.err;
  EXPECT_EQ(o.calls, "") << "tmux is for the tests, not the build";
}

TEST(Deps, AnotherUserInstallsThroughSudo) {
  machine m;
  m.missing = "cmake";
  m.uid = "1000";
  m.sudo = true;
  outcome o = run_deps(m, {"build"});
  EXPECT_EQ(o.run.status, 0) << o.run.err;
  EXPECT_EQ(o.calls,
            "sudo apt-get update -q\napt-get update -q\n"
            "sudo apt-get install -y -q --no-install-recommends cmake\n"
            "apt-get install -y -q --no-install-recommends cmake\n");
}

TEST(Deps, AnotherUserWithoutSudoIsToldTheCommandInOneLine) {
  machine m;
  m.missing = "cmake nlohmann-json3-dev";
  m.uid = "1000";
  outcome o = run_deps(m, {"build"});
  EXPECT_NE(o.run.status, 0);
  EXPECT_EQ(o.calls, "");
  EXPECT_EQ(o.run.err,
            "radioprog: missing Debian packages: cmake nlohmann-json3-dev; install them as root with: "
            "apt-get install -y --no-install-recommends cmake nlohmann-json3-dev\n");
}

TEST(Deps, AFailedInstallStopsWithItsStatus) {
  machine m;
  m.missing = "cmake";
  m.apt_status = 100;
  outcome o = run_deps(m, {"build"});
  EXPECT_EQ(o.run.status, 100);
}

TEST(Deps, WithoutDpkgTheToolsThemselvesAreLookedFor) {
  machine m;
  m.debian = false;
  m.commands = {"g++", "make", "pkg-config"};
  m.pkg_config_has = "libusb-1.0";
  outcome o = run_deps(m, {"build"});
  EXPECT_NE(o.run.status, 0);
  EXPECT_EQ(o.run.err,
            "radioprog: missing what these Debian packages hold: cmake nlohmann-json3-dev; "
            "install your system's equivalents with its package manager\n");

  m.commands.push_back("cmake");
  m.pkg_config_has += " nlohmann_json";
  EXPECT_EQ(run_deps(m, {"build"}).run.status, 0);
}

}  // namespace
