// Access-denied paths as an ordinary user sees them: root would read and write
// past most of these permissions, so the runs drop to an unprivileged account.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "testing/directory_record.h"
#include "testing/expected_page.h"
#include "testing/run_binary.h"

namespace fs = std::filesystem;

namespace {

const std::string kOldPage = "<p>the page from before</p>\r\n";

class PermissionTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (!findUnprivilegedAccount(&account_)) {
      GTEST_SKIP() << "needs root, to arrange files owned by another user and run as 'nobody'";
    }
    contest_ = makeContest();
    fs::permissions(contest_.root, static_cast<fs::perms>(0755));
    fs::permissions(contest_.work(), static_cast<fs::perms>(0755));
    // A copy the other user can surely reach, wherever the build tree lives.
    binary_ = contest_.root / "scoreboard";
    fs::copy_file(SCOREBOARD_BINARY, binary_);
    fs::permissions(binary_, static_cast<fs::perms>(0755));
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
  RunResult runAsRoot() {
    RunOptions options;
    options.binary = binary_.string();
    return runProgramIn(contest_.work(), options);
  }
  RunResult runAsUser() {
    RunOptions options;
    options.uid = account_.uid;
    options.gid = account_.gid;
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
  std::string errors;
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
     "scoreboard: A.TXT: error: cannot read it: Permission denied (result file 1 in the order the "
     "directory lists them)\n"},
    // The page itself is the user's; its folder is not. A result file that
    // would stop the run with 106 shows that the stop comes before the scan.
    {"AFolderTheUserCannotWrite",
     [](PermissionTest& t) {
       writeFile(t.pagePath(), kOldPage);
       t.giveToUser(t.pagePath());
       writeFile(t.work() / "A.TXT", "x\r\n");
     },
     "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: the working directory: error: cannot create files in it, as replacing index.htm "
     "needs: Permission denied\n"},
    {"AWorkingFolderThatCannotBeRead",
     [](PermissionTest& t) {
       t.giveToUser(t.work());
       writeFile(t.work() / "A.TXT", "1 0 0\r\n");
       t.giveToUser(t.work() / "A.TXT");
       fs::permissions(t.work(), static_cast<fs::perms>(0333));
     },
     "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: the working directory: error: cannot open it, as replacing index.htm needs: "
     "Permission denied\n"},
    {"APageOwnedBySomeoneElse",
     [](PermissionTest& t) {
       t.giveToUser(t.work());
       writeFile(t.pagePath(), kOldPage);
       fs::permissions(t.pagePath(), static_cast<fs::perms>(0644));
       writeFile(t.work() / "A.TXT", "x\r\n");
     },
     "Runtime error 005 at 0004:0000.\r\n",
     "scoreboard: index.htm: error: cannot check the page: Permission denied\n"},
};

class UserStopTest : public PermissionTest, public ::testing::WithParamInterface<UserStopCase> {};

TEST_P(UserStopTest, StopsWithAccessDeniedAndKeepsTheOldPage) {
  GetParam().arrange(*this);
  std::vector<std::string> names = listDirectory(work());
  bool pageThere = fs::exists(pagePath());
  RunResult outcome = runAsUser();
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output, GetParam().output);
  EXPECT_EQ(outcome.errors, GetParam().errors);
  if (pageThere) {
    EXPECT_EQ(readFile(pagePath()), kOldPage);
  }
  EXPECT_EQ(listDirectory(work()), names) << "a temporary file was left behind";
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
}

TEST_F(PermissionTest, ARootRunKeepsThePagesOwnerAndGroup) {
  writeFile(contest_.work() / "A.TXT", "1 0 0\r\n");
  writeFile(pagePath(), kOldPage);
  // Owner and group that differ, so that a swap of the two shows.
  ASSERT_EQ(chown(pagePath().c_str(), static_cast<uid_t>(account_.uid), 0), 0);
  fs::permissions(pagePath(), static_cast<fs::perms>(0600));
  RunOptions options;
  options.binary = binary_.string();
  ASSERT_EQ(runProgramIn(contest_.work(), options).status, 0);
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
  RunOptions asRoot;
  asRoot.binary = binary_.string();

  plant(pagePath(), secret);
  RunResult outcome = runProgramIn(contest_.work(), asRoot);
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.output, "Runtime error 005 at 0004:0000.\r\n");
  EXPECT_EQ(readFile(secret), secretBytes);
  fs::remove(pagePath());

  plant(contest_.root / "db.dat", secret);
  EXPECT_EQ(runProgramIn(contest_.work(), asRoot).status, 0);
  EXPECT_EQ(readFile(pagePath()).find("secret"), std::string::npos);
  EXPECT_NE(readFile(pagePath()).find(">A.TXT</td>"), std::string::npos);

  plant(contest_.work() / "B.TXT", secret);
  outcome = runProgramIn(contest_.work(), asRoot);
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
  EXPECT_EQ(outcome.errors.find("secret"), std::string::npos) << outcome.errors;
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

  // The same chain made wholly by the organiser works.
  fs::remove(contest_.work() / "other" / "b.txt");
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
  RunOptions asRoot;
  asRoot.binary = binary_.string();
  EXPECT_EQ(runProgramIn(contest_.work(), asRoot).status, 0);
  EXPECT_TRUE(fs::is_symlink(pagePath()));
  EXPECT_NE(readFile(contest_.root / "site" / "page.htm").find(">A.TXT</td>"), std::string::npos);
}

}  // namespace
