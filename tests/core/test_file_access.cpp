// One program edits a project at a time: the lock is honoured, a failed
// lock attempt never drops SQLite's own locks, a calculation does not save
// over another program's edit, and a project opened read-only refuses edits.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "engine/ProjectCalc.h"
#include "fixture.h"
#include "store/uFileVersion.h"

namespace ravo::test {
namespace {

struct TFileAccessTest : ::testing::Test {
  TTempDir Dir;
  TRecordingSink Sink;
  TSysConfig Config{Dir.File("SysConfig.ini")};
  TProjects Projects{Config};
  std::string File = Dir.File("共用.ravo");
  void SetUp() override { MakeFixtureProject(File); }

  /// Whether some process holds a POSIX read lock on the byte range where
  /// SQLite keeps its shared locks, as another process sees it.
  bool SqliteSharedLockHeld() const {
    const pid_t child = fork();
    if (child == 0) {
      const int fd = ::open(File.c_str(), O_RDONLY);
      struct flock probe {};
      probe.l_type = F_WRLCK;
      probe.l_whence = SEEK_SET;
      probe.l_start = 0x40000000;  // SQLite's pending byte, followed by its shared range
      probe.l_len = 512;
      const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
      _exit(held ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

TEST_F(TFileAccessTest, AFailedLockAttemptLeavesSqlitesLocksInPlace) {
  TProject* p = Projects.OpenProject(File, nullptr);
  ASSERT_NE(nullptr, p) << Sink.Last();
  ASSERT_TRUE(SqliteSharedLockHeld());  // an open WAL connection holds it
  // Every way this process may try the file again: none may open and close
  // a descriptor of it (which would drop the lock above).
  TFileLock again;
  EXPECT_FALSE(again.Acquire(File));
  EXPECT_FALSE(again.Acquire(File, TFileLock::TMode::lmShared));
  EXPECT_TRUE(IsFileInUse(File));
  EXPECT_TRUE(SqliteSharedLockHeld());
  // And the project still writes where the next program reads.
  TParamManager& pm = *p->ParamManager();
  pm.SaveParam(UpdateClass<TParamUpdate>, pm.Param("装机容量").ID(), 1234.0);
  Projects.CloseProject(p);
  EXPECT_FALSE(std::filesystem::exists(File + "-wal"));
  TDatabase db(File, kDefaultDatabaseKey);
  TStatement st(db, "select Value from Params where Name='装机容量'");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(1234, st.GetDouble(0));
}

TEST_F(TFileAccessTest, AFileHeldElsewhereIsRefusedAfterABoundedWait) {
  // Another program's lock (a process of its own).
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t holder = fork();
  if (holder == 0) {
    TFileLock lock;
    const char ok = lock.Acquire(File) ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    sleep(30);  // killed below
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(1, read(ready[0], &ok, 1));
  ASSERT_EQ(1, ok);
  for (bool readOnly : {false, true}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nullptr, Projects.OpenProject(File, nullptr, readOnly));
    EXPECT_EQ(kProjectBusyMessage, Sink.Last());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(0, Projects.Count());
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  // Free again: it opens.
  EXPECT_NE(nullptr, Projects.OpenProject(File, nullptr));
}

TEST_F(TFileAccessTest, ACalculationDoesNotSaveOverAnotherProgramsEdit) {
  const std::string file = Dir.File("计算.ravo");
  ASSERT_TRUE(CopyFileTo(Common::GetStandProjectFileName(psSole), file, false));
  ASSERT_TRUE(InitProject(file, psSole, ptWindPower, "计算", kDefaultDatabaseKey));
  TProject* p = Projects.OpenProject(file, nullptr);
  ASSERT_NE(nullptr, p);
  // A program that ignores the lock writes an input behind the project's back.
  {
    TDatabase other(file, kDefaultDatabaseKey);
    other.Execute("update Params set Value=3000 where Name='年有效利用小时数'");
  }
  EXPECT_TRUE(p->ChangedElsewhere());
  EXPECT_FALSE(p->CalcManager()->CalcAll(true));
  EXPECT_NE(std::string::npos, Sink.Last().find("已被其他程序修改")) << Sink.Last();
  EXPECT_TRUE(p->NeedCal());
  TDatabase db(file, kDefaultDatabaseKey);
  TStatement st(db, "select Value from Params where Name='年有效利用小时数'");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(3000, st.GetDouble(0));
}

TEST_F(TFileAccessTest, AProjectOpenedForReadingRefusesEveryWrite) {
  const std::string before = ReadText(File);
  TProject* p = Projects.OpenProject(File, nullptr, true);
  ASSERT_NE(nullptr, p) << Sink.Last();
  EXPECT_TRUE(p->ReadOnly());
  TParamManager& pm = *p->ParamManager();
  EXPECT_EQ(1000, pm.GetParamValueByName("装机容量"));
  try {
    pm.SaveParam(UpdateClass<TParamUpdate>, pm.Param("装机容量").ID(), 2000.0);
    ADD_FAILURE() << "an edit went through";
  } catch (const EProjectReadOnly& e) {
    EXPECT_EQ(kProjectReadOnlyMessage, std::string(e.what()));
  }
  EXPECT_EQ(1000, pm.GetParamValueByName("装机容量"));
  EXPECT_TRUE(p->UndoHint().empty());
  Projects.CloseProject(p);
  EXPECT_EQ(before, ReadText(File));
}

TEST_F(TFileAccessTest, AnImmutableReadLeavesNoLogFilesBeside) {
  {
    TDatabase db(File, kDefaultDatabaseKey);
    db.Exec("PRAGMA journal_mode=WAL");
  }
  const std::string before = ReadText(File);
  {
    TDatabase db(File, kDefaultDatabaseKey, TDatabase::TOpenMode::omReadOnly);
    EXPECT_TRUE(db.ReadOnly());
    EXPECT_EQ(kCatalogueVersion, FileCatalogueVersion(db));
    EXPECT_THROW(db.Execute("update Params set Value=1 where ID=1"), EDatabaseError);
    for (const char* extra : {"-wal", "-shm"}) EXPECT_FALSE(std::filesystem::exists(File + extra)) << extra;
  }
  EXPECT_EQ(before, ReadText(File));
}

}  // namespace
}  // namespace ravo::test
