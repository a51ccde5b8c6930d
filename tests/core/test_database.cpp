// The encrypted store: wrong keys, damaged and foreign files, transactions,
// and the validity rule of a project file.
#include <cstdlib>
#include <fstream>

#include "fixture.h"
#include "store/uPassword.h"

namespace ravo::test {
namespace {

// Every bad file below makes the TDatabase constructor throw EDatabaseError, while ProjectIsValid
// reports the same files by returning false instead of throwing.
TEST(Database, WrongKeyPlainAndDamagedFilesFailToOpen) {
  TTempDir dir;
  const auto good = dir.File("a.ravo");
  MakeFixtureProject(good);
  EXPECT_NO_THROW(TDatabase(good, kDefaultDatabaseKey));
  EXPECT_THROW(TDatabase(good, "another-key-1234"), EDatabaseError);

  // A plain (unencrypted) SQLite file.
  const auto plain = dir.File("plain.ravo");
  // The sqlite3 command-line tool has to be on the PATH; if it fails, the assertion stops the test
  // before the plain-file check could pass for the wrong reason.
  ASSERT_EQ(0, std::system(("sqlite3 '" + plain + "' 'create table t(a);' 2>/dev/null").c_str()));
  EXPECT_THROW(TDatabase(plain, kDefaultDatabaseKey), EDatabaseError);

  // A text file, an empty file and a truncated copy.
  const auto text = dir.File("text.ravo");
  std::ofstream(text) << "not a database at all";
  EXPECT_THROW(TDatabase(text, kDefaultDatabaseKey), EDatabaseError);
  const auto empty = dir.File("empty.ravo");
  // Opening and closing the stream leaves a file of zero bytes.
  std::ofstream(empty).close();
  // An empty file is a valid empty database to SQLite; it has no tables.
  TSysConfig cfg(dir.File("SysConfig.ini"));
  TProjects projects(cfg);
  std::string pwd;
  EXPECT_FALSE(projects.ProjectIsValid(empty, pwd));
  const auto cut = dir.File("cut.ravo");
  const std::string bytes = ReadText(good);
  // The copy keeps only the first third of a good file's bytes.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  EXPECT_FALSE(projects.ProjectIsValid(cut, pwd));
  EXPECT_FALSE(projects.ProjectIsValid(text, pwd));
  EXPECT_FALSE(projects.ProjectIsValid(plain, pwd));
  EXPECT_FALSE(projects.ProjectIsValid(dir.File("missing.ravo"), pwd));
  EXPECT_TRUE(projects.ProjectIsValid(good, pwd));
  // pwd is filled by ProjectIsValid; for the fixture file it comes back empty.
  EXPECT_EQ("", pwd);
}

TEST(Database, EncryptedFileIsUnreadableByThePlainTool) {
  TTempDir dir;
  const auto f = dir.File("a.ravo");
  MakeFixtureProject(f);
  const std::string bytes = ReadText(f);
  // Neither the SQLite header text nor a table name appears in the raw bytes, so the pages are not
  // stored as plain text.
  EXPECT_EQ(std::string::npos, bytes.find("SQLite format 3"));
  EXPECT_EQ(std::string::npos, bytes.find("ProjectInfo"));
  const std::string out = dir.File("out.txt");
  // stdout and stderr both go to out, so the tool's nonzero exit can be checked together with its
  // message.
  int rc = std::system(("sqlite3 '" + f + "' 'select count(*) from Params;' >'" + out + "' 2>&1").c_str());
  EXPECT_NE(0, rc);
  EXPECT_NE(std::string::npos, ReadText(out).find("not a database"));
}

TEST(Database, ValuesAreBoundNeverSpliced) {
  TTempDir dir;
  const auto f = dir.File("a.ravo");
  MakeFixtureProject(f);
  TDatabase db(f, kDefaultDatabaseKey);
  // The quote and the comment marker would end the statement if pasted into the SQL text; bound as
  // a parameter, the string is stored exactly and Params survives.
  const std::string evil = "x'); drop table Params; --";
  db.Execute("update ProjectInfo set Value1=? where Name=?", evil, "项目名称");
  TStatement st(db, "select Value1 from ProjectInfo where Name='项目名称'");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(evil, st.GetText(0));
  EXPECT_TRUE(db.TableExists("Params"));
}

TEST(Database, TransactionRollsBackUnlessCommittedAndNests) {
  TTempDir dir;
  const auto f = dir.File("a.ravo");
  MakeFixtureProject(f);
  TDatabase db(f, kDefaultDatabaseKey);
  // Reads Params row 1, which the fixture stores as 2.
  auto value = [&] {
    TStatement st(db, "select Value from Params where ID=1");
    st.Step();
    return st.GetDouble(0);
  };
  {
    // No Commit call: leaving the scope rolls the update back, so 9 is never stored.
    TTransaction tr(db);
    db.Execute("update Params set Value=9 where ID=1");
  }
  EXPECT_EQ(2, value());
  {
    TTransaction outer(db);
    {
      TTransaction inner(db);  // joins the outer one
      db.Execute("update Params set Value=7 where ID=1");
      // The inner commit only joins the outer transaction, so nothing is written yet.
      inner.Commit();
    }
    // The outer one has not committed yet: dropping it undoes the inner work.
  }
  EXPECT_EQ(2, value());
}

TEST(Database, BackupWritesAnEncryptedCopy) {
  TTempDir dir;
  const auto f = dir.File("a.ravo"), copy = dir.File("b.ravo");
  MakeFixtureProject(f);
  TDatabase db(f, kDefaultDatabaseKey);
  // The copy uses the same key; it has no plain header but opens with that key and holds all the
  // fixture rows.
  db.BackupTo(copy, kDefaultDatabaseKey);
  EXPECT_EQ(std::string::npos, ReadText(copy).find("SQLite format 3"));
  TDatabase c(copy, kDefaultDatabaseKey);
  TStatement st(c, "select count(*) from Params");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(static_cast<long long>(FixtureParams().size()), st.GetInt(0));
}

TEST(Password, HashesAreSaltedAndVerify) {
  // The same password at the same count gives two different hashes because each call takes its own
  // salt.
  const auto h1 = HashPassword("abc", 1000), h2 = HashPassword("abc", 1000);
  EXPECT_NE(h1, h2);
  EXPECT_EQ(std::string::npos, h1.find("abc$"));
  EXPECT_TRUE(VerifyPassword("abc", h1));
  EXPECT_TRUE(VerifyPassword("abc", h2));
  EXPECT_FALSE(VerifyPassword("ABC", h1));  // case-sensitive
  EXPECT_FALSE(VerifyPassword("", h1));
  // Empty, bare, truncated and non-numeric stored strings are all rejected.
  for (const char* bad : {"", "abc", "pbkdf2-sha256$", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$10$zz$00"})
    EXPECT_FALSE(VerifyPassword("abc", bad)) << bad;
}

TEST(Password, IterationCountOfAStoredHashIsBounded) {
  // A crafted count would make every attempt hang: above the bound the hash
  // never matches, without deriving anything.
  const std::string h = HashPassword("abc", 1000);
  // The prefix "pbkdf2-sha256$" is 14 characters, so the search finds the '$' after the count;
  // tail is everything from there, ready to take a forged count in front of it.
  const std::string tail = h.substr(h.find('$', 14));
  for (const char* count : {"2000000000", "4000001", "99999999999", "-5", "0"})
    EXPECT_FALSE(VerifyPassword("abc", "pbkdf2-sha256$" + std::string(count) + tail)) << count;
  // Without an explicit count, the hash uses 600000 iterations.
  EXPECT_NE(std::string::npos, HashPassword("abc").find("$600000$"));
}

}  // namespace
}  // namespace ravo::test
