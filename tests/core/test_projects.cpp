// Open projects: the open procedure's checks and messages, the limit, the
// password prompt, closing and the active project, the project's own rows.
#include <algorithm>

#include "fixture.h"
#include "store/uIniFile.h"
#include "store/uPassword.h"
#include "store/uProjectKey.h"

namespace ravo::test {
namespace {

// Answers every prompt with the one string in Entered, passed to the check that the open procedure
// supplies. Asked counts how often the open procedure called it.
struct TPrompt : IPasswordPrompt {
  std::string Entered;
  int Asked = 0;
  bool CheckPassword(const std::string&, const TPasswordCheck& accepts) override {
    ++Asked;
    return accepts(Entered);
  }
};

// Dir is declared first because Config names a file inside it and members are built in declaration
// order. Projects then works from that configuration.
struct TProjectsFixture : ::testing::Test {
  TTempDir Dir;
  TRecordingSink Sink;
  TSysConfig Config{Dir.File("SysConfig.ini")};
  TProjects Projects{Config};

  // Protected files here are about the prompts, not the cost of a guess.
  void SetUp() override { UseTestKeyIterations(kTestKeyIterations); }
  // 0 brings back the program's own key rounds, so later tests in the process are not left with
  // the test count.
  void TearDown() override { UseTestKeyIterations(0); }

  std::string Make(const std::string& name) {
    const auto f = Dir.File(name);
    MakeFixtureProject(f);
    return f;
  }
};

TEST_F(TProjectsFixture, ChecksRunInOrderWithTheirMessages) {
  const auto good = Make("a.ravo");
  struct TCase {
    std::string File;
    const char* Message;
  };
  std::ofstream(Dir.File("junk.ravo")) << "junk";
  const auto noRavo = Dir.File("a.db");
  std::filesystem::copy_file(good, noRavo);
  // The order of the checks shows in the messages. a.db is a valid project copied under a name
  // without ".ravo" and is still refused, so the name check comes before any look at the file.
  const TCase cases[] = {
      {noRavo, "无效的项目文件！"},                                  // name without ".ravo"
      {Dir.File("gone.ravo"), "该项目文件不存在或者可能被删除！"},  // missing
      {Dir.File("junk.ravo"), "无效的项目文件！"},                   // not a database
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nullptr, Projects.OpenProject(c.File, nullptr)) << c.File;
    EXPECT_EQ(c.Message, Sink.Last()) << c.File;
  }
  // None of the refused opens leaves a project behind.
  EXPECT_EQ(0, Projects.Count());
  // ".ravo" anywhere in the path is enough, as long as the file is valid.
  const auto inside = Dir.File("b.ravo.bak");
  std::filesystem::copy_file(good, inside);
  EXPECT_NE(nullptr, Projects.OpenProject(inside, nullptr));
}

TEST_F(TProjectsFixture, PassWordRowDecidesValidity) {
  const auto f = Make("a.ravo");
  std::string pwd;
  // Only a Value2 of "1" in the PassWord row counts as a valid project.
  for (auto [v2, valid] : std::vector<std::pair<const char*, bool>>{{"0", false}, {"1", true}, {"2", false}}) {
    // A temporary connection, closed at the end of the statement, so the check reads the written
    // row.
    TDatabase(f, kDefaultDatabaseKey).Execute("update ProjectInfo set Value2=? where Name='PassWord'", v2);
    EXPECT_EQ(valid, Projects.ProjectIsValid(f, pwd)) << v2;
  }
  TDatabase(f, kDefaultDatabaseKey).Execute("delete from ProjectInfo where Name='PassWord'");
  EXPECT_FALSE(Projects.ProjectIsValid(f, pwd));
  // A database that lacks one of the project tables is not a project.
  const auto g = Make("g.ravo");
  TDatabase(g, kDefaultDatabaseKey).Execute("drop table SensitiveTarget");
  EXPECT_FALSE(Projects.ProjectIsValid(g, pwd));
}

TEST_F(TProjectsFixture, SameFileTwiceAndTheLimitOfFive) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) files.push_back(Make("p" + std::to_string(i) + ".ravo"));
  ASSERT_NE(nullptr, Projects.OpenProject(files[0], nullptr));
  std::string upper = files[0];
  // Upper-cases the last seven characters, which are the file name "p0.ravo".
  std::transform(upper.end() - 7, upper.end(), upper.end() - 7, ::toupper);  // "P0.RAVO"
  EXPECT_EQ(nullptr, Projects.OpenProject(upper, nullptr));
  EXPECT_EQ("无效的项目文件！", Sink.Last());  // ".RAVO" does not contain ".ravo"
  // The same file reached through "./" is refused as already open, although its text differs from
  // the first path.
  const auto sameDifferentCase = Dir.Path().string() + "/./p0.ravo";
  EXPECT_EQ(nullptr, Projects.OpenProject(sameDifferentCase, nullptr));
  EXPECT_EQ("该项目文件已经打开！", Sink.Last());
  for (int i = 1; i < 5; ++i) ASSERT_NE(nullptr, Projects.OpenProject(files[i], nullptr));
  // The sixth project is refused with the limit message once five are open.
  EXPECT_EQ(nullptr, Projects.OpenProject(files[5], nullptr));
  EXPECT_EQ("程序不能同时打开超过5个项目文件！", Sink.Last());
  std::ofstream(Dir.File("junk.ravo")) << "junk";
  // At the limit, a file that is no database gets the invalid-file message, so validity is checked
  // before the limit.
  EXPECT_EQ(nullptr, Projects.OpenProject(Dir.File("junk.ravo"), nullptr));
  EXPECT_EQ("无效的项目文件！", Sink.Last());
  EXPECT_EQ(5, Projects.Count());
}

TEST_F(TProjectsFixture, CaseInsensitivePathComparison) {
  const auto f = Make("Case.ravo");
  ASSERT_NE(nullptr, Projects.OpenProject(f, nullptr));
  std::string other = f;
  // "Case.ravo" is 9 characters, so replacing 4 from size()-9 turns "Case" into "CASE".
  // FindProject still finds the open project.
  other.replace(other.size() - 9, 4, "CASE");
  EXPECT_NE(nullptr, Projects.FindProject(other));
}

TEST_F(TProjectsFixture, PasswordPromptDecides) {
  const auto f = Make("a.ravo");
  {
    TProject* p = Projects.OpenProject(f, nullptr);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("", ChangeProjectPassword(*p, Config, "", "secret", "secret"));
    Projects.CloseProject(p);
  }
  TPrompt prompt;
  // This call has no prompt to ask, which is why the prompt's count ends at 2 and not 3.
  EXPECT_EQ(nullptr, Projects.OpenProject(f, nullptr));  // protected, nobody to ask
  prompt.Entered = "SECRET";
  EXPECT_EQ(nullptr, Projects.OpenProject(f, &prompt));  // case-sensitive
  // Neither refused attempt leaves a project open.
  EXPECT_EQ(0, Projects.Count());
  prompt.Entered = "secret";
  TProject* p = Projects.OpenProject(f, &prompt);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(2, prompt.Asked);
  EXPECT_TRUE(p->IsProtected());
  Projects.CloseProject(p);
  // No password is built into the program: a hash in the settings opens nothing.
  TIniFile(Dir.File("SysConfig.ini")).WriteString("Security", "MasterPassword", HashPassword("master-pass-1", 1000));
  // A fresh configuration and project list, so the master-password hash written above is read in.
  TSysConfig config(Dir.File("SysConfig.ini"));
  TProjects projects(config);
  prompt.Entered = "master-pass-1";
  EXPECT_EQ(nullptr, projects.OpenProject(f, &prompt));
}

TEST_F(TProjectsFixture, ClosingTheActiveProjectActivatesTheNextTab) {
  TProject* a = Projects.OpenProject(Make("a.ravo"), nullptr);
  TProject* b = Projects.OpenProject(Make("b.ravo"), nullptr);
  TProject* c = Projects.OpenProject(Make("c.ravo"), nullptr);
  // The project opened last becomes the active one.
  EXPECT_EQ(c, Projects.ActiveProject());
  Projects.SetActiveProject(b);
  Projects.CloseProject(b);
  // Closing the active b activates c, the tab after it.
  EXPECT_EQ(c, Projects.ActiveProject());
  Projects.CloseProject(c);
  // With c last in line, closing it falls back to a, the tab before it.
  EXPECT_EQ(a, Projects.ActiveProject());
  Projects.CloseProject(a);
  EXPECT_EQ(nullptr, Projects.ActiveProject());
  EXPECT_EQ(0, Projects.Count());
}

TEST_F(TProjectsFixture, SortTypeNameAndNeedCalComeFromTheFile) {
  const auto f = Make("a.ravo");
  struct TCase {
    int Type;
    const char* PType;
    TProjectSort Sort;
    TProjectType PT;
  };
  // Type codes 101, 102 and 103 give the three sorts, and 999 falls back to psSole. ProjectType
  // "1" and "2" give wind and PV, while "7" and an empty text give ptUnType.
  for (const TCase& c : {TCase{101, "1", psSole, ptWindPower}, TCase{102, "2", psJoint, ptPv},
                         TCase{103, "7", psPurchase, ptUnType}, TCase{999, "", psSole, ptUnType}}) {
    {
      // The connection is scoped so that it closes before the project opens the file.
      TDatabase db(f, kDefaultDatabaseKey);
      db.Execute("update ProjectInfo set Value2=? where Name='Type'", c.Type);
      db.Execute("update ProjectInfo set Value2=? where Name='ProjectType'", c.PType);
    }
    TProject* p = Projects.OpenProject(f, nullptr);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(c.Sort, p->ProjectSort()) << c.Type;
    EXPECT_EQ(c.PT, p->ProjectType()) << c.PType;
    EXPECT_EQ("测试项目", p->CurProjectName());
    // NeedCal starts false on every open and its setter takes effect at once. It is set back to
    // false before closing.
    EXPECT_FALSE(p->NeedCal());
    p->SetNeedCal(true);
    EXPECT_TRUE(p->NeedCal());
    p->SetNeedCal(false);
    Projects.CloseProject(p);
  }
}

TEST_F(TProjectsFixture, AnOpenProjectIsInUseUntilClosed) {
  const auto f = Make("a.ravo");
  // IsFileInUse reports the file busy only between open and close.
  EXPECT_FALSE(IsFileInUse(f));
  TProject* p = Projects.OpenProject(f, nullptr);
  EXPECT_TRUE(IsFileInUse(f));
  Projects.CloseProject(p);
  EXPECT_FALSE(IsFileInUse(f));
}

TEST_F(TProjectsFixture, InitProjectWritesTheIdentityWithBoundValues) {
  const auto f = Make("a.ravo");
  // Leading and trailing spaces, both kinds of quote, and SQL text. The stored name must come back
  // trimmed and otherwise byte for byte, which holds only if values are bound rather than spliced
  // into the statement.
  const std::string name = "  O'Brien 风电场\"; drop table Params; --  ";
  ASSERT_TRUE(InitProject(f, psJoint, ptPv, name, kDefaultDatabaseKey));
  TDatabase db(f, kDefaultDatabaseKey);
  auto row = [&](const char* n) {
    TStatement st(db, "select Value1, Value2 from ProjectInfo where Name=?");
    st.Bind(1, n);
    st.Step();
    return st.GetText(0) + "|" + st.GetText(1);
  };
  EXPECT_EQ("O'Brien 风电场\"; drop table Params; --|0", row("ProjectName"));
  EXPECT_EQ("合资|102", row("Type"));
  EXPECT_EQ("光伏|2", row("ProjectType"));
  const std::string id = row("ProjectID");
  // The generated ProjectID is 34 characters long.
  EXPECT_EQ(32u + 2u, id.size());
  // Ordered by ID, the tariff (ID 8) comes before the utilisation hours (ID 9). A PV project gets
  // 0.95 and 1200.
  TStatement st(db, "select Value from Params where Name in ('电价各年相同输入值','年有效利用小时数') order by ID");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(0.95, st.GetDouble(0));
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(1200, st.GetDouble(0));
  // A wind project keeps the template's tariff and hours.
  const auto g = Make("g.ravo");
  ASSERT_TRUE(InitProject(g, psSole, ptWindPower, "w", kDefaultDatabaseKey));
  TDatabase dg(g, kDefaultDatabaseKey);
  TStatement sg(dg, "select Value from Params where Name='年有效利用小时数'");
  ASSERT_TRUE(sg.Step());
  // 2000 is the template's hours, left unchanged for a wind project.
  EXPECT_EQ(2000, sg.GetDouble(0));
  // A file that does not exist is not initialised.
  EXPECT_FALSE(InitProject(Dir.File("missing.ravo"), psSole, ptWindPower, "x", kDefaultDatabaseKey));
}

}  // namespace
}  // namespace ravo::test
