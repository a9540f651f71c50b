// Access-denied paths as an ordinary user sees them: root would read and write
// past most of these permissions, so the runs drop to an unprivileged account.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "test_support/directory_record.h"
#include "test_support/expected_page.h"
#include "test_support/run_binary.h"

namespace fs = std::filesystem;

using expected_page::kOldPage;

namespace {

class PermissionTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (!findUnprivilegedAccount(&account_)) {
      GTEST_SKIP() << "needs root, to arrange files owned by another user and run as 'nobody'";
    }
    contest_ = makeContest();
    fs::permissions(contest_.root, static_cast<fs::perms>(0755));
    fs::permissions(contest_.work(), static_cast<fs::perms>(0755));
    binary_ = reachable(SCOREBOARD_BINARY);
  }
  // A copy of a built program that the other user can surely run, wherever
  // the build tree lives (a clone in /root, mode 0700, is out of its reach).
  fs::path reachable(const char* built) const {
    fs::path binary = contest_.root / fs::path(built).filename();
    fs::copy_file(built, binary, fs::copy_options::overwrite_existing);
    fs::permissions(binary, static_cast<fs::perms>(0755));
    return binary;
  }
  void TearDown() override {
    if (!contest_.root.empty()) removeContest(contest_);
  }

  void giveToUser(const fs::path& path) {
    ASSERT_EQ(
        chown(path.c_str(), static_cast<uid_t>(account_.uid), static_cast<gid_t>(account_.gid)), 0);
  }
  fs::path work() const { return contest_.work(); }
  fs::path pagePath() const { return contest_.work() / "index.htm"; }
  // A symbolic link that the other user made.
  void plant(const fs::path& link, const fs::path& target) {
    fs::remove(link);
    fs::create_symlink(target, link);
    ASSERT_EQ(
        lchown(link.c_str(), static_cast<uid_t>(account_.uid), static_cast<gid_t>(account_.gid)),
        0);
  }
  RunResult runAsRoot() { return runAs(-1, -1); }
  RunResult runAsUser() { return runAs(account_.uid, account_.gid); }
  RunResult runAs(int uid, int gid) {
    RunOptions options;
    options.uid = uid;
    options.gid = gid;
    options.binary = binary_.string();
    return runProgramIn(contest_.work(), options);
  }
  void expectStop(const RunResult& outcome, const std::string& line) {
    EXPECT_EQ(outcome.status, 5);
    EXPECT_EQ(outcome.output, line);
    EXPECT_EQ(readFile(pagePath()), kOldPage);
  }

  Account account_{};
  Contest contest_;
  fs::path binary_;
};

// A stop for lack of rights, run as the unprivileged user: its line, its
// words, the old page kept and nothing left beside it.
struct UserStopCase {
  const char* name;
  void (*arrange)(PermissionTest&);
  std::string output;
  std::string errors;  // @WORK@ stands for the working folder's path
};

void PrintTo(const UserStopCase& c, std::ostream* out) { *out << c.name; }

const UserStopCase kUserStopCases[] = {
    {"AnUnreadableResultFile",
     [](PermissionTest& t) {
       t.giveToUser(t.work());
       writeFile(t.pagePath(), kOldPage);
       t.giveToUser(t.pagePath());
       writeFile(t.work() / "A.TXT", "1 0 0\r\n");
       t.giveToUser(t.work() / "A.TXT");
       fs::permissions(t.work() / "A.TXT", fs::perms::none);
     },
     "Runtime error 005 at 0005:0001.\r\n",
     "scoreboard: A.TXT: error: cannot read it: Permission denied (owned by nobody; you are "
     "nobody) (result file 1 in the order the folder lists them)\n"},
    // The page itself is the user's; its folder is not. A result file that
    // would stop the run with 106 shows that the stop comes before the scan.
    {"AFolderTheUserCannotWrite",
     [](PermissionTest& t) {
       writeFile(t.pagePath(), kOldPage);
       t.giveToUser(t.pagePath());
       writeFile(t.work() / "A.TXT", "x\r\n");
     },
     "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: the working folder: error: cannot create files in it, as replacing index.htm "
     "needs: Permission denied (it is @WORK@, owned by root; you are nobody)\n"},
    {"AWorkingFolderThatCannotBeRead",
     [](PermissionTest& t) {
       t.giveToUser(t.work());
       writeFile(t.work() / "A.TXT", "1 0 0\r\n");
       t.giveToUser(t.work() / "A.TXT");
       fs::permissions(t.work(), static_cast<fs::perms>(0333));
     },
     "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: the working folder: error: cannot open it, as replacing index.htm needs: "
     "Permission denied (it is @WORK@, owned by nobody; you are nobody)\n"},
    {"APageOwnedBySomeoneElse",
     [](PermissionTest& t) {
       t.giveToUser(t.work());
       writeFile(t.pagePath(), kOldPage);
       fs::permissions(t.pagePath(), static_cast<fs::perms>(0644));
       writeFile(t.work() / "A.TXT", "x\r\n");
     },
     "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: index.htm: error: cannot check the page: Permission denied (owned by root; you "
     "are nobody)\n"},
};

class UserStopTest : public PermissionTest, public ::testing::WithParamInterface<UserStopCase> {};

TEST_P(UserStopTest, StopsWithAccessDeniedAndKeepsTheOldPage) {
  GetParam().arrange(*this);
  std::vector<std::string> names = listFolder(work());
  bool pageThere = fs::exists(pagePath());
  RunResult outcome = runAsUser();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output, GetParam().output);
  EXPECT_EQ(outcome.errors, filledIn(GetParam().errors, "@WORK@", work().string()));
  if (pageThere) {
    EXPECT_EQ(readFile(pagePath()), kOldPage);
  }
  EXPECT_EQ(listFolder(work()), names) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Stops, UserStopTest, ::testing::ValuesIn(kUserStopCases),
                         [](const ::testing::TestParamInfo<UserStopCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PermissionTest, AReadOnlyDirectoryFileIsLoaded) {
  giveToUser(contest_.work());
  writeFile(contest_.root / "db.dat", directoryRecord("ANN", "Ann", "a@x.y"));
  fs::permissions(contest_.root / "db.dat", static_cast<fs::perms>(0444));  // not the user's
  writeFile(contest_.work() / "ANN.TXT", "1 0 0\r\n");
  EXPECT_EQ(runAsUser().status, 0);
  EXPECT_NE(readFile(pagePath()).find("<a href='mailto:a@x.y'>Ann</a>"), std::string::npos);
}

TEST_F(PermissionTest, AnUnreadableDirectoryFileCountsAsNone) {
  giveToUser(contest_.work());
  writeFile(contest_.root / "db.dat", std::string(111, '\x01'));
  fs::permissions(contest_.root / "db.dat", fs::perms::owner_read);
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  RunResult outcome = runAsUser();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(readFile(pagePath()).find("<a href="), std::string::npos);
  EXPECT_NE(readFile(pagePath()).find(">A.TXT</td>"), std::string::npos);
  // A journal keeps standard error: one line there says why the names are file names.
  EXPECT_EQ(outcome.errors.rfind("scoreboard: ../db.dat: warning: cannot read it (", 0), 0u)
      << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
  // The checker calls it a warning, which --fail-on=warning fails on.
  RunOptions check;
  check.uid = account_.uid;
  check.gid = account_.gid;
  check.binary = reachable(SCOREBOARD_CHECK_BINARY).string();
  check.arguments = {"--fail-on=warning"};
  RunResult checked = runProgramIn(contest_.work(), check);
  EXPECT_EQ(checked.status, 1) << checked.output;
  EXPECT_EQ(checked.output.rfind("scoreboard-check: ../db.dat: warning: a run cannot read it (", 0),
            0u)
      << checked.output;
}

TEST_F(PermissionTest, ARootRunKeepsThePagesOwnerAndGroup) {
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  writeFile(pagePath(), kOldPage);
  // Owner and group that differ, so that a swap of the two shows.
  ASSERT_EQ(chown(pagePath().c_str(), static_cast<uid_t>(account_.uid), 0), 0);
  fs::permissions(pagePath(), static_cast<fs::perms>(0600));
  ASSERT_EQ(runAsRoot().status, 0);
  struct stat status;
  ASSERT_EQ(stat(pagePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, static_cast<uid_t>(account_.uid));
  EXPECT_EQ(status.st_gid, 0u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_NE(readFile(pagePath()).find(">A.TXT</td>"), std::string::npos);
}

TEST_F(PermissionTest, AUserWhoMayNotGiveThePageAwayKeepsItAsTheirOwn) {
  giveToUser(contest_.work());
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  writeFile(pagePath(), kOldPage);
  // The user's own page, in a group the user is not in.
  ASSERT_EQ(chown(pagePath().c_str(), static_cast<uid_t>(account_.uid), 0), 0);
  EXPECT_EQ(runAsUser().status, 0);
  struct stat status;
  ASSERT_EQ(stat(pagePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, static_cast<uid_t>(account_.uid));
  EXPECT_EQ(status.st_gid, static_cast<gid_t>(account_.gid));
}

// Links planted by another user in a folder that user may write, with the
// tool run as root.
TEST_F(PermissionTest, ALinkFromSomeoneElseReachesNothingOfRoots) {
  giveToUser(contest_.work());
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  const fs::path secret = contest_.root / "secret";
  const std::string secretBytes = directoryRecord("A", "root's secret", "root@example.org");
  writeFile(secret, secretBytes);
  fs::permissions(secret, static_cast<fs::perms>(0600));
  plant(pagePath(), secret);
  RunResult outcome = runAsRoot();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output, "Runtime error 005 at 0004:0000.\r\n");
  EXPECT_EQ(readFile(secret), secretBytes);
  fs::remove(pagePath());

  plant(contest_.root / "db.dat", secret);
  EXPECT_EQ(runAsRoot().status, 0);
  EXPECT_EQ(readFile(pagePath()).find("secret"), std::string::npos);
  EXPECT_NE(readFile(pagePath()).find(">A.TXT</td>"), std::string::npos);

  plant(contest_.work() / "B.TXT", secret);
  outcome = runAsRoot();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output.substr(0, 26), "Runtime error 005 at 0005:");
}

// The chain that once reached past the rule: a link root made, to a link the other
// user made, to a file only root may read. Every link of it is judged.
TEST_F(PermissionTest, AChainThroughSomeoneElsesLinkReachesNothingOfRoots) {
  giveToUser(contest_.work());
  const fs::path secret = contest_.root / "secret";
  const std::string secretBytes = directoryRecord("A", "root's secret", "root@example.org");
  writeFile(secret, secretBytes);
  fs::permissions(secret, static_cast<fs::perms>(0600));
  fs::create_directory(contest_.work() / "other");
  giveToUser(contest_.work() / "other");
  plant(contest_.work() / "other" / "b.txt", "../../secret");
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");

  // A result file: refused before a byte of it is read.
  fs::create_symlink("other/b.txt", contest_.work() / "B.TXT");
  RunResult outcome = runAsRoot();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output.substr(0, 26), "Runtime error 005 at 0005:");
  // The words may name where the link leads, never what the file holds.
  EXPECT_EQ(outcome.errors.find("root's secret"), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.errors.find("it leads to " + secret.string() +
                                ", owned by root; the link is owned by "),
            std::string::npos)
      << outcome.errors;
  fs::remove(contest_.work() / "B.TXT");

  // The directory file: none, and no name from the secret on the page.
  fs::create_symlink("work/other/b.txt", contest_.root / "db.dat");
  EXPECT_EQ(runAsRoot().status, 0);
  EXPECT_EQ(readFile(pagePath()).find("secret"), std::string::npos);
  EXPECT_NE(readFile(pagePath()).find(">A.TXT</td>"), std::string::npos);
  fs::remove(contest_.root / "db.dat");

  // The page: never replaced.
  fs::remove(pagePath());
  fs::create_symlink("other/b.txt", pagePath());
  outcome = runAsRoot();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output, "Runtime error 005 at 0004:0000.\r\n");
  EXPECT_EQ(readFile(secret), secretBytes);

  // The same chain made wholly by the organiser, in folders only they may write, works.
  fs::remove(contest_.work() / "other" / "b.txt");
  ASSERT_EQ(chown(contest_.work().c_str(), 0, 0), 0);
  ASSERT_EQ(chown((contest_.work() / "other").c_str(), 0, 0), 0);
  fs::create_symlink("../../site/page.htm", contest_.work() / "other" / "b.txt");
  fs::create_directory(contest_.root / "site");
  writeFile(contest_.root / "site" / "page.htm", kOldPage);
  EXPECT_EQ(runAsRoot().status, 0);
  EXPECT_NE(readFile(contest_.root / "site" / "page.htm").find(">A.TXT</td>"), std::string::npos);
}

TEST_F(PermissionTest, ADanglingPageLinkOfSomeoneElsesCreatesNothing) {
  giveToUser(contest_.work());
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  const fs::path rootsOwn = contest_.root / "roots-own";
  fs::create_directory(rootsOwn);
  fs::permissions(rootsOwn, static_cast<fs::perms>(0755));
  plant(pagePath(), rootsOwn / "index.htm");
  RunResult outcome = runAsRoot();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output, "Runtime error 005 at 0004:0000.\r\n");
  EXPECT_TRUE(fs::is_empty(rootsOwn));
}

TEST_F(PermissionTest, ALinkToAFileOfTheSameOwnerIsFollowed) {
  giveToUser(contest_.work());
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  fs::create_directory(contest_.root / "site");
  writeFile(contest_.root / "site" / "page.htm", kOldPage);
  giveToUser(contest_.root / "site" / "page.htm");
  fs::create_symlink("../site/page.htm", pagePath());
  ASSERT_EQ(lchown(pagePath().c_str(), static_cast<uid_t>(account_.uid),
                   static_cast<gid_t>(account_.gid)),
            0);
  EXPECT_EQ(runAsRoot().status, 0);
  EXPECT_TRUE(fs::is_symlink(pagePath()));
  EXPECT_NE(readFile(contest_.root / "site" / "page.htm").find(">A.TXT</td>"), std::string::npos);
}

// A link keeps its owner when it is renamed: a link root made in a folder
// anyone may write, moved by another account into a folder of its own, is
// still root's. So a link of root's, run as root, is followed only in a
// folder that nobody else may write: not in another account's, not in one
// of root's that anyone, or its group, may write.
TEST_F(PermissionTest, ALinkInAFolderOthersThanItsOwnerMayWriteIsNotFollowed) {
  const fs::path secret = contest_.root / "SECRET.TXT";
  writeFile(secret, "1 0 0\r\n1 0 0\r\n1 0 0\r\n");
  fs::permissions(secret, static_cast<fs::perms>(0600));
  const fs::path site = contest_.root / "site";
  fs::create_directory(site);
  writeFile(site / "page.htm", kOldPage);
  writeFile(work() / "A.TXT", "1 0 0\r\n");
  const std::string refusal =
      "is a symbolic link in a folder that others than its owner may write: somebody else may "
      "have moved it there, so a run does not follow it";
  struct Case {
    const char* folder;
    bool nobodys;
    unsigned mode;
    bool followed;
  };
  for (const Case& c :
       {Case{"nobody's", true, 0755, false}, Case{"root's, open", false, 0777, false},
        Case{"root's, open, sticky", false, 01777, false},
        Case{"root's, group-writable", false, 0775, false},
        Case{"root's own", false, 0755, true}}) {
    SCOPED_TRACE(c.folder);
    ASSERT_EQ(chown(work().c_str(), c.nobodys ? account_.uid : 0, c.nobodys ? account_.gid : 0), 0);
    fs::permissions(work(), static_cast<fs::perms>(c.mode));
    writeFile(pagePath(), kOldPage);
    fs::create_symlink(secret, work() / "B.TXT");
    RunResult outcome = runAsRoot();
    if (c.followed) {
      EXPECT_EQ(outcome.status, 0) << outcome.errors;
      EXPECT_NE(readFile(pagePath()).find(">B.TXT</td>"), std::string::npos);
    } else {
      EXPECT_EQ(outcome.status, 5);
      EXPECT_EQ(outcome.output.substr(0, 26), "Runtime error 005 at 0005:");
      EXPECT_NE(outcome.errors.find("scoreboard: B.TXT: error: " + refusal), std::string::npos)
          << outcome.errors;
      // Where the link stands, and whose that folder is, is what to mend.
      const std::string owners = "(it leads to " + fs::canonical(secret).string() +
                                 ", owned by root; the link is owned by root and stands in " +
                                 fs::canonical(work()).string() + ", owned by " +
                                 (c.nobodys ? "nobody" : "root") + "; you are root)";
      EXPECT_NE(outcome.errors.find(owners), std::string::npos) << outcome.errors;
      EXPECT_EQ(readFile(pagePath()), kOldPage);
    }
    fs::remove(work() / "B.TXT");
    fs::remove(pagePath());

    fs::create_symlink("../site/page.htm", pagePath());
    outcome = runAsRoot();
    if (c.followed) {
      EXPECT_EQ(outcome.status, 0) << outcome.errors;
      EXPECT_NE(readFile(site / "page.htm").find(">A.TXT</td>"), std::string::npos);
    } else {
      EXPECT_EQ(outcome.status, 5);
      EXPECT_EQ(outcome.output, "Runtime error 005 at 0004:0000.\r\n");
      EXPECT_NE(outcome.errors.find("scoreboard: index.htm: error: " + refusal), std::string::npos)
          << outcome.errors;
      EXPECT_EQ(readFile(site / "page.htm"), kOldPage);
    }
    fs::remove(pagePath());
  }
}

}  // namespace

// A second name for a file that the results' account could make itself
// where fs.protected_hardlinks is 0; root makes them here, with no sysctl:
// one more name of a root-owned symbolic link, and one of a root-only file
// in a folder that others than root may write. A run as root uses neither,
// and the checker reads neither.
TEST_F(PermissionTest, ASecondNameThatSomebodyElseCouldMakeReachesNothingOfRoots) {
  giveToUser(contest_.work());
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  const fs::path secret = contest_.root / "secret";
  // Read as a result file, its first token would be quoted on standard error.
  writeFile(secret, "s3cret 0 0\r\n");
  fs::permissions(secret, static_cast<fs::perms>(0600));
  const fs::path rootsLink = contest_.root / "roots-link";
  fs::create_symlink(secret, rootsLink);
  const fs::path open = contest_.root / "open";    // root's, but anyone may write it
  const fs::path group = contest_.root / "group";  // root's, and its group may write it
  for (const fs::path& folder : {open, group}) {
    fs::create_directory(folder);
    writeFile(folder / "A.TXT", "1 0 0\r\n");
    writeFile(folder / "index.htm", kOldPage);
  }
  fs::permissions(open, static_cast<fs::perms>(0777));
  fs::permissions(group, static_cast<fs::perms>(0775));
  writeFile(pagePath(), kOldPage);
  giveToUser(pagePath());
  struct Case {
    const char* label;
    fs::path file;  // what the second name is for
    fs::path name;
    std::string output;
    std::string words;
  };
  const std::string page = "Runtime error 005 at 0004:0000.\r\n";
  const std::string scan = "Runtime error 005 at 0005:0002.\r\n";
  const std::string manyNamedLink = "is a symbolic link with more than one name";
  const std::string names = "has more than one name, in a folder that others than its owner";
  const Case kCases[] = {
      {"root's link, as the page", rootsLink, pagePath(), page, manyNamedLink},
      {"root's link, as a result file", rootsLink, contest_.work() / "B.TXT", scan, manyNamedLink},
      {"root's file, as the page in nobody's folder", secret, pagePath(), page, names},
      {"root's file, as a result file in nobody's folder", secret, contest_.work() / "B.TXT", scan,
       names},
      {"root's file, as a result file in an open folder", secret, open / "B.TXT", scan, names},
      {"root's file, as a result file in its group-writable folder", secret, group / "B.TXT", scan,
       names},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    fs::path kept = c.name.string() + ".kept";
    bool isPage = c.name.filename() == "index.htm";
    if (isPage) fs::rename(c.name, kept);
    ASSERT_EQ(linkat(AT_FDCWD, c.file.c_str(), AT_FDCWD, c.name.c_str(), 0), 0);
    RunOptions options;
    options.binary = binary_.string();
    RunResult outcome = runProgramIn(c.name.parent_path(), options);
    EXPECT_EQ(outcome.status, 5);
    EXPECT_EQ(outcome.output.substr(0, 26), c.output.substr(0, 26));
    EXPECT_NE(outcome.errors.find(c.words), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("s3cret"), std::string::npos) << outcome.errors;
    options.binary = SCOREBOARD_CHECK_BINARY;
    RunResult checked = runProgramIn(c.name.parent_path(), options);
    EXPECT_EQ(checked.errors.find("s3cret"), std::string::npos) << checked.errors;
    EXPECT_EQ(readFile(secret), "s3cret 0 0\r\n");
    fs::remove(c.name);
    if (isPage) fs::rename(kept, c.name);
  }
  EXPECT_TRUE(fs::is_symlink(rootsLink));

  // The directory file, one up in a folder of nobody's, and the directory
  // tool's files: none is used.
  fs::remove(contest_.work() / "index.htm");
  giveToUser(contest_.root);
  writeFile(contest_.root / "people.dat", directoryRecord("A", "root's secret", "r@example.org"));
  fs::permissions(contest_.root / "people.dat", static_cast<fs::perms>(0600));
  ASSERT_EQ(link((contest_.root / "people.dat").c_str(), (contest_.root / "db.dat").c_str()), 0);
  EXPECT_EQ(runAsRoot().status, 0);
  EXPECT_EQ(readFile(pagePath()).find("secret"), std::string::npos);
  EXPECT_NE(readFile(pagePath()).find(">A.TXT</td>"), std::string::npos);
  RunOptions tool;
  tool.binary = SCOREBOARD_DIRECTORY_BINARY;
  writeFile(contest_.root / "roots.tsv", "A\troot's secret\tr@example.org\n");
  fs::permissions(contest_.root / "roots.tsv", static_cast<fs::perms>(0600));
  ASSERT_EQ(link((contest_.root / "roots.tsv").c_str(), (contest_.work() / "people.tsv").c_str()),
            0);
  tool.arguments = {"build", "people.tsv", "new.dat"};
  RunResult built = runProgramIn(contest_.work(), tool);
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.errors.find(names), std::string::npos) << built.errors;
  EXPECT_FALSE(fs::exists(contest_.work() / "new.dat"));
  writeFile(contest_.work() / "mine.tsv", "B\tBea\tb@example.org\n");
  tool.arguments = {"build", "mine.tsv", "../db.dat"};
  built = runProgramIn(contest_.work(), tool);
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.errors.find(names), std::string::npos) << built.errors;
  EXPECT_EQ(readFile(contest_.root / "people.dat"),
            directoryRecord("A", "root's secret", "r@example.org"));
}

// The organiser's own second name for their own file, in their own folder,
// is theirs to make: a result file of two names and a page of two names.
TEST_F(PermissionTest, TheOrganisersOwnSecondNameInTheirOwnFolderStillWorks) {
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  ASSERT_EQ(link((contest_.work() / "A.TXT").c_str(), (contest_.work() / "B.TXT").c_str()), 0);
  writeFile(pagePath(), kOldPage);
  ASSERT_EQ(link(pagePath().c_str(), (contest_.root / "page-copy.htm").c_str()), 0);
  RunResult outcome = runAsRoot();
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(readFile(pagePath()).find(">A.TXT</td>"), std::string::npos);
  EXPECT_NE(readFile(pagePath()).find(">B.TXT</td>"), std::string::npos);
  EXPECT_EQ(readFile(contest_.root / "page-copy.htm"), kOldPage);
}

// The new page takes the old one's permission bits, never its set-user-ID,
// set-group-ID or sticky bit, which a run as root would otherwise hand on.
TEST_F(PermissionTest, ThePageNeverTakesTheOldOnesSpecialBits) {
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  struct Case {
    unsigned old;
    unsigned kept;
  };
  for (const Case& c : {Case{04755, 0755}, Case{02640, 0640}, Case{01666, 0666}, Case{07777, 0777},
                        Case{0020, 0020}, Case{0002, 0002}}) {
    fs::remove(pagePath());
    writeFile(pagePath(), kOldPage);
    ASSERT_EQ(chmod(pagePath().c_str(), c.old), 0);
    RunResult outcome = runAsRoot();
    EXPECT_EQ(outcome.status, 0) << std::oct << c.old << ": " << outcome.errors;
    EXPECT_NE(readFile(pagePath()).find(">A.TXT</td>"), std::string::npos) << std::oct << c.old;
    EXPECT_EQ(modeOf(pagePath()), c.kept) << std::oct << c.old;
  }
}

// The organiser's slips on the way to a service's first run, and the words
// that say what to change: the file a link leads to, its owner, the link's
// owner where the link rule refuses it, and whom the run runs as.
TEST_F(PermissionTest, APermissionStopNamesWhatTheLinkLeadsToAndWhoOwnsWhat) {
  giveToUser(contest_.work());
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  const fs::path table = contest_.root / "table";
  fs::create_directory(table);
  giveToUser(table);
  writeFile(table / "index.htm", kOldPage);
  const std::string leadsTo = fs::canonical(table).string() + "/index.htm";
  const std::string page = "Runtime error 005 at 0004:0000.\r\n";

  // The layout's link made by root before the service's user existed.
  giveToUser(table / "index.htm");
  fs::create_symlink("../table/index.htm", pagePath());
  RunResult outcome = runAsUser();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output, page);
  EXPECT_EQ(outcome.errors,
            "scoreboard: index.htm: error: is a symbolic link that neither you nor the owner of "
            "the file it "
            "leads to made, so a run does not follow it (it leads to " +
                leadsTo + ", owned by nobody; the link is owned by root; you are nobody)\n");

  // The link made again as that user, but a page left from a run by hand is root's.
  ASSERT_EQ(lchown(pagePath().c_str(), static_cast<uid_t>(account_.uid),
                   static_cast<gid_t>(account_.gid)),
            0);
  ASSERT_EQ(chown((table / "index.htm").c_str(), 0, 0), 0);
  outcome = runAsUser();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output, page);
  EXPECT_EQ(outcome.errors,
            "scoreboard: index.htm: error: cannot check the page: Permission denied (it "
            "leads to " +
                leadsTo + ", owned by root; you are nobody)\n");
  EXPECT_EQ(readFile(table / "index.htm"), kOldPage);

  // Mended: the run writes the page.
  giveToUser(table / "index.htm");
  outcome = runAsUser();
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_NE(readFile(table / "index.htm").find(">A.TXT</td>"), std::string::npos);

  // The page's folder reached, but not the user's to create the new page in.
  ASSERT_EQ(chown(table.c_str(), 0, 0), 0);
  outcome = runAsUser();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.errors,
            "scoreboard: index.htm: error: cannot create files in the folder it is in: Permission "
            "denied (its folder is " +
                fs::canonical(table).string() + ", owned by root; you are nobody)\n");
  giveToUser(table);

  // A working folder the user may pass through to the page but not list.
  fs::permissions(contest_.work(), static_cast<fs::perms>(0311));
  outcome = runAsUser();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.errors,
            "scoreboard: the working folder: error: cannot read it: Permission denied (it is " +
                fs::canonical(contest_.work()).string() + ", owned by nobody; you are nobody)\n");
  fs::permissions(contest_.work(), static_cast<fs::perms>(0755));

  // A result file somebody else's second name may be: its folder's owner too.
  writeFile(contest_.root / "B.TXT", "1 0 0\r\n");
  ASSERT_EQ(link((contest_.root / "B.TXT").c_str(), (contest_.work() / "B.TXT").c_str()), 0);
  outcome = runAsRoot();
  EXPECT_EQ(outcome.status, 5);
  const std::string words =
      "scoreboard: B.TXT: error: has more than one name, in a folder that others than its owner "
      "may "
      "write: this name may be somebody else's link to it, so a run leaves it alone (owned by "
      "root; its folder is " +
      fs::canonical(contest_.work()).string() + ", owned by nobody; you are root) (result file ";
  EXPECT_EQ(outcome.errors.substr(0, words.size()), words);
}

// The other programs' permission stops name the owners and the user too: a
// part's folder the standings may not list, a table the directory tool may
// not read, and a folder it may not pass through to write a directory file.
TEST_F(PermissionTest, TheOtherProgramsPermissionStopsNameWhoOwnsWhat) {
  auto asUser = [&](const char* built, std::vector<std::string> arguments) {
    RunOptions options;
    options.uid = account_.uid;
    options.gid = account_.gid;
    options.binary = reachable(built).string();
    options.arguments = std::move(arguments);
    return runProgramIn(work(), options);
  };
  const std::string folder = fs::canonical(work()).string();
  giveToUser(work());
  writeFile(work() / "contest.tsv", "apples\tApples\n");
  fs::create_directory(work() / "apples");
  fs::permissions(work() / "apples", static_cast<fs::perms>(0700));
  RunResult standings = asUser(SCOREBOARD_STANDINGS_BINARY, {});
  EXPECT_EQ(standings.status, 2);
  EXPECT_EQ(standings.errors,
            "contest.tsv:1: error: the part's folder 'apples' cannot be read: Permission denied "
            "(it is " +
                folder + "/apples, owned by root; you are nobody)\n");

  writeFile(work() / "people.tsv", "A\tAnn\ta@x\n");
  fs::permissions(work() / "people.tsv", static_cast<fs::perms>(0600));
  RunResult unread = asUser(SCOREBOARD_DIRECTORY_BINARY, {"build", "people.tsv", "db.dat"});
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(unread.errors,
            "scoreboard-directory: people.tsv: error: cannot open it: Permission denied (owned by "
            "root; you are nobody)\n");

  giveToUser(work() / "people.tsv");
  RunResult unwritten =
      asUser(SCOREBOARD_DIRECTORY_BINARY, {"build", "people.tsv", "apples/db.dat"});
  EXPECT_EQ(unwritten.status, 1);
  EXPECT_EQ(unwritten.errors,
            "scoreboard-directory: apples/db.dat: error: cannot write: Permission denied (you "
            "may not pass through " +
                folder + "/apples, owned by root; you are nobody)\n");
}
