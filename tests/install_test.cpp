// The programs as they are installed: the tree cmake --install makes, the
// manual pages, and the Debian package with its file list, unpacked into a
// temporary root (never installed on this machine).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/installed.h"
#include "support/run.h"
#include "support/support.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;

std::string link_text(const std::string &path) {
  std::error_code ec;
  return fs::read_symlink(path, ec).string();
}

// What every installed tree holds, below its prefix. A link names its
// target as the link holds it.
struct installed_file {
  const char *path;
  const char *link_to;  // null: a file
};
const installed_file INSTALLED[] = {
    {"bin/radioprog", "../lib/radioprog/radioprog"},
    {"bin/tachyra", "../lib/radioprog/tachyra"},
    {"lib/radioprog/radioprog", nullptr},
    {"lib/radioprog/tachyra", nullptr},
    {"lib/radioprog/TESMAR.HLP", nullptr},
    {"lib/radioprog/HYPE.HLP", nullptr},
    {"lib/radioprog/HELP.GLB", nullptr},
    {"lib/radioprog/SAMPLE.CHN", nullptr},
    {"share/man/man1/radioprog.1.gz", nullptr},
    {"share/man/man1/tachyra.1.gz", nullptr},
    {"share/doc/radioprog/README.md", nullptr},
    {"share/doc/radioprog/changelog.gz", nullptr},
    {"lib/udev/rules.d/70-radioprog.rules", nullptr},
};
// Only where the build has the command-line tool.
const installed_file RADIOCTL_FILES[] = {
    {"bin/radioctl", "../lib/radioprog/radioctl"},
    {"lib/radioprog/radioctl", nullptr},
    {"share/man/man1/radioctl.1.gz", nullptr},
    {"share/bash-completion/completions/radioctl", nullptr},
};

bool radioctl_built() { return fs::exists(bin_path("radioctl")); }

std::vector<installed_file> expected_files() {
  std::vector<installed_file> files(std::begin(INSTALLED), std::end(INSTALLED));
  if (radioctl_built()) files.insert(files.end(), std::begin(RADIOCTL_FILES), std::end(RADIOCTL_FILES));
  return files;
}

void expect_tree(const std::string &root) {
  for (const installed_file &f : expected_files()) {
    std::string path = root + "/" + f.path;
    if (f.link_to != nullptr) {
      EXPECT_EQ(link_text(path), f.link_to) << path;
    } else {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
    }
  }
}

std::string version_line(const std::string &program) { return program + " " + RADIOPROG_VERSION + "\n"; }

TEST(InstalledTree, ProgramsDataLinksManualPagesAndDocuments) {
  std::string prefix = make_temp_dir() + "/usr";
  std::string output;
  ASSERT_TRUE(install_into(prefix, &output)) << output;
  expect_tree(prefix);
  EXPECT_FALSE(fs::exists(prefix + "/lib/radioprog/EEP.CFG")) << "the port is the user's to choose";
  // Started through its link from elsewhere, the program knows its version.
  run_result version = run_program(prefix + "/bin/radioprog", {"--version"}, make_temp_dir());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, version_line("radioprog"));
  if (radioctl_built()) {
    run_result tool = run_program(prefix + "/bin/radioctl", {"--version"}, make_temp_dir());
    EXPECT_EQ(tool.status, 0) << tool.err;
    EXPECT_EQ(tool.out, version_line("radioctl"));
  }
  // The speed test runs by its link too, as its manual page promises.
  run_result speed = run_program(prefix + "/bin/tachyra", {}, make_temp_dir());
  EXPECT_EQ(speed.status, 0) << speed.err;
  EXPECT_NE(speed.out.find(':'), std::string::npos) << speed.out;
}

// ---- manual pages ---------------------------------------------------------

struct manual_page {
  const char *name;
  std::vector<const char *> sections;
};
const std::vector<const char *> EVERY_PAGE = {"NAME",  "SYNOPSIS",    "DESCRIPTION", "OPTIONS",
                                              "FILES", "EXIT STATUS", "EXAMPLES",    "SEE ALSO"};
const manual_page PAGES[] = {
    {"radioprog.1", {"ENVIRONMENT"}},
    {"radioctl.1", {"ENVIRONMENT"}},
    {"tachyra.1", {}},
};

std::vector<std::string> section_names(const std::string &page) {
  std::ifstream in(page);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(".SH ", 0) != 0) continue;
    std::string name = line.substr(4);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    names.push_back(name);
  }
  return names;
}

TEST(ManualPages, RenderWithoutWarningsAndHaveTheirSections) {
  std::string groff = find_in_path("groff");
  if (groff.empty()) GTEST_SKIP() << "groff is not installed";
  for (const manual_page &p : PAGES) {
    SCOPED_TRACE(p.name);
    std::string page = source_path(std::string("man/") + p.name);
    run_result r = run_program(groff, {"-man", "-ww", "-z", page}, make_temp_dir());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> have = section_names(page);
    std::vector<const char *> wanted = EVERY_PAGE;
    wanted.insert(wanted.end(), p.sections.begin(), p.sections.end());
    for (const char *section : wanted)
      EXPECT_NE(std::find(have.begin(), have.end(), section), have.end()) << "no section " << section;
    EXPECT_EQ(have.front(), "NAME");
  }
}

// ---- the Debian package ---------------------------------------------------

struct package_tools {
  std::string cpack, dpkg, dpkg_deb;
  std::string missing;
};
package_tools find_package_tools() {
  package_tools t{build_tool("CMAKE_CPACK_COMMAND"), find_in_path("dpkg"), find_in_path("dpkg-deb"), ""};
  if (t.cpack.empty()) t.missing = "cpack";
  for (const char *tool : {"dpkg", "dpkg-deb", "dpkg-shlibdeps"})
    if (find_in_path(tool).empty()) t.missing = tool;
  return t;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

TEST(DebianPackage, NamedByVersionWithItsFilesDependenciesAndTheLpNote) {
  package_tools tools = find_package_tools();
  if (!tools.missing.empty()) GTEST_SKIP() << tools.missing << " is not installed";
  std::string out = make_temp_dir();
  run_result made =
      run_program(tools.cpack, {"-G", "DEB", "--config", build_dir() + "/CPackConfig.cmake", "-B", out}, out, 120);
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  std::string arch = trimmed(run_program(tools.dpkg, {"--print-architecture"}, out).out);
  std::string deb = out + "/radioprog_" + RADIOPROG_VERSION + "_" + arch + ".deb";
  ASSERT_TRUE(fs::exists(deb)) << made.out;

  auto field = [&](const char *name) { return run_program(tools.dpkg_deb, {"-f", deb, name}, out).out; };
  EXPECT_EQ(trimmed(field("Package")), "radioprog");
  EXPECT_EQ(trimmed(field("Version")), RADIOPROG_VERSION);
  EXPECT_NE(field("Depends").find("libc6"), std::string::npos) << "found by dpkg-shlibdeps";
  EXPECT_NE(field("Depends").find("libusb-1.0-0"), std::string::npos) << "the CH341A's";
  std::string description = field("Description");
  EXPECT_NE(description.find("group, usually lp"), std::string::npos) << description;

  run_result list = run_program(tools.dpkg_deb, {"-c", deb}, out);
  ASSERT_EQ(list.status, 0) << list.err;
  for (const installed_file &f : expected_files()) {
    std::string entry = std::string("./usr/") + f.path + (f.link_to ? std::string(" -> ") + f.link_to : "");
    EXPECT_NE(list.out.find(entry), std::string::npos) << entry << "\n" << list.out;
  }
  EXPECT_EQ(list.out.find("EEP.CFG"), std::string::npos);

  // Unpacked anywhere, the tree works: the links are relative.
  std::string root = out + "/root";
  ASSERT_EQ(run_program(tools.dpkg_deb, {"-x", deb, root}, out).status, 0);
  expect_tree(root + "/usr");
  run_result version = run_program(root + "/usr/bin/radioprog", {"--version"}, out);
  EXPECT_EQ(version.out, version_line("radioprog"));
}

}  // namespace
