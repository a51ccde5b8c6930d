// 工程加密: a protected project is encrypted with a key derived from its
// password (and, when set at protection time, the recovery password); the
// re-encryption is atomic; wrong passwords change nothing and cost a
// growing wait.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "fixture.h"
#include "reports/uXlsxExport.h"
#include "store/uFileVersion.h"
#include "store/uPassword.h"
#include "store/uProjectKey.h"

namespace ravo::test {
namespace {

/// Tries the given entries in turn, as a user would at the prompt.
struct TEntries : IPasswordPrompt {
  std::vector<std::string> Entries;
  int Asked = 0;
  bool CheckPassword(const std::string&, const TPasswordCheck& accepts) override {
    ++Asked;
    for (const auto& e : Entries)
      if (accepts(e)) return true;
    return false;
  }
};

using TSnapshot = std::map<std::string, std::vector<Extended>>;

TSnapshot Snapshot(TProject& p) {
  TSnapshot r;
  for (const TParameter* param : p.ParamManager()->Params()) {
    auto& v = r[param->Name()];
    v.push_back(param->Value());
    for (int i = 0; i < param->ValueCount(); ++i) v.push_back(param->GetParamValues(i));
  }
  return r;
}

struct TProtectionFixture : ::testing::Test {
  TTempDir Dir;
  TRecordingSink Sink;
  TSysConfig Config{Dir.File("SysConfig.ini")};
  TProjects Projects{Config};

  void SetUp() override {
    // The wait after wrong passwords is kept in the user's temporary folder.
    std::filesystem::create_directories(Dir.File("Temp"));
    Common::SetUserPlaces(TUserPlaces::Below(Dir.Path().string()));
    // Keys of these files are derived with few rounds: the cases here are
    // about what is encrypted with which key, not about the cost of a guess.
    UseTestKeyIterations(kTestKeyIterations);
  }
  void TearDown() override {
    Common::SetUserPlaces({});
    UseTestKeyIterations(0);
  }

  /// A fixture project with a few edited values, optionally protected.
  std::string Make(const std::string& name, const std::string& password = "") {
    const auto f = Dir.File(name);
    MakeFixtureProject(f);
    TProject* p = Projects.OpenProject(f, nullptr);
    EXPECT_NE(nullptr, p);
    p->ParamManager()->SaveParam(UpdateClass<TParamUpdate>, 9, Extended(1777.5));
    p->ParamManager()->SaveParamValue(ValueUpdateClass<TParamValueUpdate>, 11, 1, Extended(321.25), Extended(300));
    if (!password.empty()) {
      EXPECT_EQ("", ChangeProjectPassword(*p, Config, "", password, password));
    }
    Projects.CloseProject(p);
    return f;
  }

  /// Opens with the entries; the snapshot of its values, or nullopt.
  std::optional<TSnapshot> OpenWith(const std::string& f, std::vector<std::string> entries) {
    TEntries prompt;
    prompt.Entries = std::move(entries);
    TProject* p = Projects.OpenProject(f, &prompt);
    if (!p) return std::nullopt;
    TSnapshot s = Snapshot(*p);
    Projects.CloseProject(p);
    return s;
  }
};

TEST_F(TProtectionFixture, AProtectedFileIsEncryptedWithItsPasswordOnly) {
  const auto plain = Make("plain.ravo");
  const TSnapshot before = *OpenWith(plain, {});
  const auto f = Make("a.ravo", "pw-甲1");
  EXPECT_EQ(TFileKeying::fkProtected, FileKeying(f));

  // The program key opens nothing: neither a connection nor the validity check.
  EXPECT_THROW(TDatabase(f, kDefaultDatabaseKey), EDatabaseError);
  std::string pwd;
  EXPECT_FALSE(Projects.ProjectIsValid(f, pwd));
  EXPECT_FALSE(IsProtectedProjectFile(plain, kDefaultDatabaseKey));
  EXPECT_TRUE(IsProtectedProjectFile(f, kDefaultDatabaseKey));

  // Nothing of the project is readable in the file.
  const std::string bytes = ReadText(f);
  for (const char* text : {"建设投资", "年有效利用小时数", "测试项目", "ProjectInfo", "PassWord", "CREATE TABLE",
                           "SQLite format"})
    EXPECT_EQ(std::string::npos, bytes.find(text)) << text;

  // Without a prompt, or with wrong entries, it stays closed.
  EXPECT_EQ(nullptr, Projects.OpenProject(f, nullptr));
  EXPECT_FALSE(OpenWith(f, {"PW-甲1", ""}));
  EXPECT_EQ("", Sink.Last());  // a wrong password is the prompt's to say
  // Its password opens it with every value.
  const auto opened = OpenWith(f, {"pw-甲1"});
  ASSERT_TRUE(opened);
  EXPECT_EQ(before, *opened);
  EXPECT_EQ(1777.5, opened->at("年有效利用小时数")[0]);
}

TEST_F(TProtectionFixture, RecoveryPasswordOpensFilesProtectedWhileItWasSet) {
  Config.SetRecoveryPassword(TRecoveryRecord::Make("机构恢复-9").ToText());
  const auto withRecovery = Make("r.ravo", "user-1");
  Config.SetRecoveryPassword("");
  const auto without = Make("n.ravo", "user-2");

  EXPECT_TRUE(OpenWith(withRecovery, {"user-1"}));
  // The header carries the recovery pair: the settings need not hold it any more.
  EXPECT_TRUE(OpenWith(withRecovery, {"机构恢复-9"}));
  EXPECT_FALSE(OpenWith(without, {"机构恢复-9"}));
  EXPECT_TRUE(OpenWith(without, {"user-2"}));

  // Whoever opened it with the recovery password may set a new password.
  TEntries prompt;
  prompt.Entries = {"机构恢复-9"};
  TProject* p = Projects.OpenProject(withRecovery, &prompt);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("", ChangeProjectPassword(*p, Config, "机构恢复-9", "new-3", "new-3"));
  Projects.CloseProject(p);
  EXPECT_TRUE(OpenWith(withRecovery, {"new-3"}));
  EXPECT_FALSE(OpenWith(withRecovery, {"user-1"}));
  // Protected again while no recovery password is set: the recovery password is out.
  EXPECT_FALSE(OpenWith(withRecovery, {"机构恢复-9"}));
}

TEST_F(TProtectionFixture, ChangingAndRemovingThePasswordKeepEveryValue) {
  const auto f = Make("a.ravo");
  TSnapshot before = *OpenWith(f, {});
  // Permissions other than the default of a new file: every re-encrypted
  // replacement keeps them.
  constexpr mode_t kMode = 0640;
  ASSERT_EQ(0, ::chmod(f.c_str(), kMode));
  auto modeOf = [](const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(0);
  };
  struct TStep {
    const char* Old;
    const char* New;
    const char* Confirm;
    const char* Message;
  };
  const TStep steps[] = {
      {"x", "a", "a", "原密码错误，请重新输入！"},  // no password yet: the old one is empty
      {"", "first", "first", ""},
      {"", "d", "d", "原密码错误，请重新输入！"},
      {"first", "New", "new", "输入密码和确认应一致，请重新输入！"},
      {"first", "second", "second", ""},
      {"first", "third", "third", "原密码错误，请重新输入！"},
      {"second", "", "", ""},  // removes the protection
  };
  std::string current;
  Extended tariff = 0.5;  // steps of 1/8: the same in the file as in memory
  for (const TStep& s : steps) {
    SCOPED_TRACE(std::string(s.Old) + " -> " + s.New);
    TEntries prompt;
    prompt.Entries = {current};
    TProject* p = Projects.OpenProject(f, &prompt);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(s.Message, ChangeProjectPassword(*p, Config, s.Old, s.New, s.Confirm));
    EXPECT_EQ(before, Snapshot(*p));  // the open project goes on with the new file
    tariff += 0.125;  // and writes to it
    EXPECT_TRUE(p->ParamManager()->SaveParam(UpdateClass<TParamUpdate>, 8, tariff));
    before["电价各年相同输入值"][0] = tariff;
    Projects.CloseProject(p);
    if (!*s.Message) current = s.New;
    EXPECT_EQ(current.empty() ? TFileKeying::fkProgramKey : TFileKeying::fkProtected, FileKeying(f));
    EXPECT_EQ(kMode, modeOf(f));
    const auto reopened = OpenWith(f, {current});
    ASSERT_TRUE(reopened);
    EXPECT_EQ(before, *reopened);
  }
  // Unprotected again: opens without a prompt, nothing left beside it.
  EXPECT_NE(nullptr, Projects.OpenProject(f, nullptr));
  EXPECT_FALSE(std::filesystem::exists(TProject::RekeyTempName(f)));
  EXPECT_FALSE(std::filesystem::exists(TProject::RekeyBackupName(f)));
}

TEST_F(TProtectionFixture, TheUnrecoverableQuestionComesOnlyAfterTheChecks) {
  const auto f = Make("q.ravo");
  TProject* p = Projects.OpenProject(f, nullptr);
  ASSERT_NE(nullptr, p);
  struct TCase {
    const char* What;
    const char* Old;
    const char* New;
    const char* Confirm;
    bool Answer;
    bool Asked;
    std::string Message;
    TFileKeying Keying;  // afterwards
  };
  const TCase cases[] = {
      {"wrong old password", "x", "a", "a", true, false, "原密码错误，请重新输入！", TFileKeying::fkProgramKey},
      {"confirmation differs", "", "a", "b", true, false, "输入密码和确认应一致，请重新输入！",
       TFileKeying::fkProgramKey},
      {"declined", "", "a", "a", false, true, kProtectCancelled, TFileKeying::fkProgramKey},
      {"accepted", "", "a", "a", true, true, "", TFileKeying::fkProtected},
      // Removing the password protects nothing: no question.
      {"removed", "a", "", "", false, false, "", TFileKeying::fkProgramKey},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    int asked = 0;
    EXPECT_EQ(c.Message, ChangeProjectPassword(*p, Config, c.Old, c.New, c.Confirm, {}, [&] {
                ++asked;
                return c.Answer;
              }));
    EXPECT_EQ(c.Asked ? 1 : 0, asked);
    EXPECT_EQ(c.Keying, FileKeying(f));
  }
  // With a recovery password set the file can always be recovered: no question.
  Config.SetRecoveryPassword(TRecoveryRecord::Make("机构恢复-1").ToText());
  int asked = 0;
  EXPECT_EQ("", ChangeProjectPassword(*p, Config, "", "b", "b", {}, [&] {
    ++asked;
    return false;
  }));
  EXPECT_EQ(0, asked);
  EXPECT_EQ(TFileKeying::fkProtected, FileKeying(f));
  Projects.CloseProject(p);
}

TEST_F(TProtectionFixture, WrongPasswordsLeaveTheFileByteForByteUnchanged) {
  const auto f = Make("a.ravo", "right");
  const std::string bytes = ReadText(f);
  EXPECT_FALSE(OpenWith(f, {"wrong", "Right"}));
  EXPECT_EQ(bytes, ReadText(f));
  TEntries prompt;
  prompt.Entries = {"right"};
  TProject* p = Projects.OpenProject(f, &prompt);
  ASSERT_NE(nullptr, p);
  Projects.CloseProject(p);
  const std::string afterOpen = ReadText(f);
  p = Projects.OpenProject(f, &prompt);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("原密码错误，请重新输入！", ChangeProjectPassword(*p, Config, "wrong", "x", "x"));
  Projects.CloseProject(p);
  EXPECT_EQ(afterOpen, ReadText(f));
  EXPECT_EQ(bytes.substr(0, kProtectedHeaderSize), afterOpen.substr(0, kProtectedHeaderSize));
}

TEST_F(TProtectionFixture, AKillDuringReEncryptionLeavesAFileThatOpens) {
  // Protecting (program key -> password) and changing (password -> password),
  // killed before each step that touches the disk.
  for (const char* from : {"", "old-pw"}) {
    for (int killAt = 1; killAt <= 5; ++killAt) {
      SCOPED_TRACE(std::string("from '") + from + "', killed before step " + std::to_string(killAt));
      const auto f = Make("k" + std::to_string(killAt) + (*from ? "p" : "u") + ".ravo", from);
      const TSnapshot before = *OpenWith(f, {from});
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        TProjects projects(Config);
        TEntries prompt;
        prompt.Entries = {from};
        TProject* p = projects.OpenProject(f, &prompt);
        if (!p) _exit(3);
        ChangeProjectPassword(*p, Config, from, "new-pw", "new-pw", [&](int step) {
          if (step == killAt) raise(SIGKILL);
        });
        _exit(4);  // the hook was never called
      }
      int status = 0;
      ASSERT_EQ(child, waitpid(child, &status, 0));
      ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
      // Before the rename the old file is in place, after it the new one.
      const std::string expected = killAt <= 4 ? from : "new-pw";
      const auto opened = OpenWith(f, {expected});
      ASSERT_TRUE(opened);
      EXPECT_EQ(before, *opened);
      // Opening cleared what the kill left beside the file.
      EXPECT_FALSE(std::filesystem::exists(TProject::RekeyTempName(f)));
      EXPECT_FALSE(std::filesystem::exists(TProject::RekeyBackupName(f)));
    }
  }
}

TEST_F(TProtectionFixture, AHeaderOutOfBoundsIsNoProjectAndCostsNoDerivation) {
  // The bounds of the program itself, which a header of 10 000 rounds is below.
  UseTestKeyIterations(0);
  const auto f = Make("a.ravo", "pw");
  const std::string good = ReadText(f);
  struct TCase {
    const char* What;
    size_t At;
    std::string Bytes;
  };
  const TCase cases[] = {
      {"2 000 000 000 rounds", 16, std::string("\x00\x94\x35\x77", 4)},
      {"too few rounds", 16, std::string("\x10\x27\x00\x00", 4)},
      {"unknown scheme", 8, std::string("\x02\x00\x00\x00", 4)},
      {"recovery rounds out of bounds", 96, std::string("\x01\x00\x00\x00\xff\xff\xff\x7f", 8)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::string bytes = good;
    bytes.replace(c.At, c.Bytes.size(), c.Bytes);
    WriteText(f, bytes);
    EXPECT_EQ(TFileKeying::fkUnknown, FileKeying(f));
    TEntries prompt;
    prompt.Entries = {"pw"};
    EXPECT_EQ(nullptr, Projects.OpenProject(f, &prompt));
    EXPECT_EQ("无效的项目文件！", Sink.Last());
    EXPECT_EQ(0, prompt.Asked);
  }
  // A header cut short is not a project either.
  WriteText(f, good.substr(0, 100));
  EXPECT_EQ(nullptr, Projects.OpenProject(f, nullptr));
  EXPECT_EQ("无效的项目文件！", Sink.Last());
}

TEST_F(TProtectionFixture, AFileProtectedByAStoredHashOnlyIsEncryptedWhenOpened) {
  // What earlier versions wrote: the program key, and the password as a hash.
  const auto f = Make("old.ravo");
  const TSnapshot before = *OpenWith(f, {});
  TDatabase(f, kDefaultDatabaseKey)
      .Execute("update ProjectInfo set Value1=? where Name='PassWord'", HashPassword("old-1", 1000));
  EXPECT_TRUE(IsProtectedProjectFile(f, kDefaultDatabaseKey));
  EXPECT_FALSE(OpenWith(f, {"wrong"}));
  EXPECT_EQ(TFileKeying::fkProgramKey, FileKeying(f));
  const auto opened = OpenWith(f, {"old-1"});
  ASSERT_TRUE(opened);
  EXPECT_EQ(before, *opened);
  EXPECT_EQ(TFileKeying::fkProtected, FileKeying(f));
  EXPECT_THROW(TDatabase(f, kDefaultDatabaseKey), EDatabaseError);
  const auto again = OpenWith(f, {"old-1"});
  ASSERT_TRUE(again);
  EXPECT_EQ(before, *again);
}

TEST_F(TProtectionFixture, ACopyOfAProtectedProjectIsProtectedTheSameWay) {
  Config.SetRecoveryPassword(TRecoveryRecord::Make("rec").ToText());
  const auto f = Make("a.ravo", "pw");
  TEntries prompt;
  prompt.Entries = {"pw"};
  TProject* p = Projects.OpenProject(f, &prompt);
  ASSERT_NE(nullptr, p);
  const TSnapshot before = Snapshot(*p);
  const auto copy = Dir.File("copy.ravo");
  p->SaveCopyTo(copy, Config.DatabaseKey());
  Projects.CloseProject(p);
  EXPECT_THROW(TDatabase(copy, kDefaultDatabaseKey), EDatabaseError);
  EXPECT_EQ(before, *OpenWith(copy, {"pw"}));
  EXPECT_EQ(before, *OpenWith(copy, {"rec"}));
  EXPECT_FALSE(OpenWith(copy, {"other"}));
}

TEST_F(TProtectionFixture, TheBackupMadeBeforeAnUpgradeOfAProtectedFileIsProtected) {
  const auto tpl = Dir.File("template.db");
  MakeFixtureProject(tpl);
  const auto f = Make("old.ravo", "pw");
  const auto key = UnlockProjectKey(*ReadProtectedHeader(f), "pw");
  ASSERT_TRUE(key);
  TDatabase db(f, *key);
  SetFileCatalogueVersion(db, 0);
  const TUpgradeResult r = UpgradeProjectFile(db, kDefaultDatabaseKey, [&](TProjectSort) { return tpl; });
  ASSERT_TRUE(r.Upgraded);
  EXPECT_EQ(TFileKeying::fkProtected, FileKeying(r.BackupFile));
  EXPECT_THROW(TDatabase(r.BackupFile, kDefaultDatabaseKey), EDatabaseError);
  TDatabase backup(r.BackupFile, *key);
  EXPECT_EQ(0, FileCatalogueVersion(backup));
}

TEST_F(TProtectionFixture, ExportsDoNotReplaceAProtectedProject) {
  const auto f = Make("a.ravo", "pw");
  const std::string bytes = ReadText(f);
  bool written = false;
  EXPECT_NE("", WriteFileBeside(f, [&](const std::string& temp) {
              WriteText(temp, "workbook");
              written = true;
              return true;
            }));
  EXPECT_FALSE(written);
  EXPECT_EQ(bytes, ReadText(f));
}

TEST_F(TProtectionFixture, WrongPasswordsCostAGrowingWait) {
  using std::chrono::milliseconds;
  const std::pair<int, long long> table[] = {{0, 0},     {1, 500},    {2, 1000},   {3, 2000},
                                             {6, 16000}, {7, 30000}, {50, 30000}, {-1, 0}};
  for (auto [failures, ms] : table) EXPECT_EQ(milliseconds(ms), TPasswordThrottle::DelayAfter(failures)) << failures;

  const auto f = Make("a.ravo", "pw");
  EXPECT_EQ(milliseconds(0), TPasswordThrottle::Remaining(f));
  EXPECT_FALSE(OpenWith(f, {"wrong"}));
  // Kept in the Temp folder, so a second run of the command line sees it.
  EXPECT_TRUE(std::filesystem::exists(Dir.File("Temp/PasswordRetry.ini")));
  const auto owed = TPasswordThrottle::Remaining(f);
  EXPECT_GT(owed, milliseconds(0));
  EXPECT_LE(owed, milliseconds(500));
  // The next attempt waits it out first; the right password clears the count.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(OpenWith(f, {"pw"}));
  EXPECT_GE(std::chrono::steady_clock::now() - start, owed - milliseconds(20));
  EXPECT_EQ(milliseconds(0), TPasswordThrottle::Remaining(f));
}

}  // namespace
}  // namespace ravo::test
