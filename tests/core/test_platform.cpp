// The platform layer's file primitives, which every writer of the program
// (settings, new projects, re-encryption, workbook export) goes through.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "store/uPlatform.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;

class PlatformFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test, with no parent of their own to share: ctest runs
    // the tests of this file side by side, and one test removing a shared
    // parent raced another creating its folder in it.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Each test gets its own folder named after the test. The prefix holds non-ASCII characters
    // and a space, so every primitive below is exercised on such a path.
    FFolder = fs::temp_directory_path() / (fs::path(u8"ravo-平台 测试-").native() + test);
    // Cleared first, so a folder left by an interrupted run cannot put stray files into this test.
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
  }
  void TearDown() override { fs::remove_all(FFolder); }
  // Builds a UTF-8 path inside the test's folder, which is the form the platform calls take.
  std::string In(const char8_t* name) const { return Utf8FromPath(FFolder / fs::path(name)); }
  fs::path FFolder;
};

TEST_F(PlatformFiles, UniqueFilesNeverReuseANameAndKeepTheFolderOfThePattern) {
  std::set<std::string> made;
  for (int i = 0; i < 20; ++i) {
    // A fresh pattern on each pass: CreateUniqueFile replaces the XXXXXX in the string it is
    // given, so the same variable then names the created file.
    std::string name = In(u8".新项目.XXXXXX");
    ASSERT_TRUE(platform::CreateUniqueFile(name));
    EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(name)));
    EXPECT_EQ(fs::file_size(PathFromUtf8(name)), 0u);
    EXPECT_EQ(PathFromUtf8(name).parent_path(), FFolder);
    made.insert(name);
  }
  EXPECT_EQ(made.size(), 20u);
  // No placeholder to replace, or a folder that does not exist: refused.
  std::string noPlaceholder = In(u8"名称");
  EXPECT_FALSE(platform::CreateUniqueFile(noPlaceholder));
  std::string missingFolder = In(u8"无此文件夹/x.XXXXXX");
  EXPECT_FALSE(platform::CreateUniqueFile(missingFolder));
  // The missing folder is reported through errno as ENOENT.
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(PlatformFiles, WrittenBytesReadBackExactlyAndAShorterWriteLeavesNoTail) {
  const std::string file = In(u8"设置.ini");
  std::string pattern = file + ".XXXXXX";
  ASSERT_TRUE(platform::CreateUniqueFile(pattern));
  // CR LF, an embedded NUL (kept by the length-6 constructor), the three bytes of a UTF-8
  // byte-order mark and 20000 more bytes. Reading back shows no line-ending translation, no stop
  // at the NUL and no mark dropped.
  const std::string bytes = std::string("a\r\nb\0c", 6) + "\xEF\xBB\xBF" + std::string(20000, 'x');
  ASSERT_TRUE(platform::WriteFileSynced(pattern, bytes));
  std::string read;
  ASSERT_TRUE(platform::ReadWholeFile(pattern, read));
  EXPECT_EQ(read, bytes);
  // "短" is 3 bytes against 20009 before, so the file must be truncated rather than overwritten in
  // place.
  ASSERT_TRUE(platform::WriteFileSynced(pattern, "短"));
  ASSERT_TRUE(platform::ReadWholeFile(pattern, read));
  EXPECT_EQ(read, "短");

  EXPECT_FALSE(platform::ReadWholeFile(In(u8"没有这个文件"), read));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(platform::WriteFileSynced(In(u8"没有这个文件"), "x")) << "writes only over an existing file";
}

TEST_F(PlatformFiles, ReplaceSwitchesTheContentAndFailureLeavesBothFiles) {
  const std::string target = In(u8"报表.xlsx"), temp = In(u8".报表.xlsx.abcdef");
  // Both files are made through CreateUniqueFile and then renamed, because WriteFileSynced writes
  // only over a file that already exists.
  for (const auto& [name, text] : {std::pair{target, "old"}, std::pair{temp, "new"}}) {
    std::string made = name + "XXXXXX";
    ASSERT_TRUE(platform::CreateUniqueFile(made));
    fs::rename(PathFromUtf8(made), PathFromUtf8(name));
    ASSERT_TRUE(platform::WriteFileSynced(name, text));
  }
  ASSERT_TRUE(platform::ReplaceFile(temp, target));
  std::string read;
  ASSERT_TRUE(platform::ReadWholeFile(target, read));
  EXPECT_EQ(read, "new");
  EXPECT_FALSE(fs::exists(PathFromUtf8(temp)));
  platform::SyncFolder(Utf8FromPath(FFolder));

  EXPECT_FALSE(platform::ReplaceFile(In(u8"不存在"), target));
  ASSERT_TRUE(platform::ReadWholeFile(target, read));
  EXPECT_EQ(read, "new");
}

TEST_F(PlatformFiles, NewFilesFollowTheUmaskAndModesAreKept) {
  const mode_t previous = ::umask(027);
  const unsigned mode = platform::NewFileMode();
  ::umask(previous);
  // The 027 mask removes group write and every bit for others: 0666 & ~027 = 0640.
  EXPECT_EQ(mode, 0640u);
  // umask returns the mask in force while setting it again, so the process keeps previous after
  // this check.
  EXPECT_EQ(::umask(previous), previous) << "reading the umask must leave it as it was";

  std::string file = In(u8"项目.XXXXXX");
  ASSERT_TRUE(platform::CreateUniqueFile(file));
  // 0444 is read-only, yet its mode can still be set and read back.
  for (unsigned wanted : {0600u, 0640u, 0444u}) {
    ASSERT_TRUE(platform::SetFileMode(file, wanted));
    unsigned got = 0;
    ASSERT_TRUE(platform::FileMode(file, got));
    EXPECT_EQ(got, wanted);
  }
  unsigned none = 0;
  EXPECT_FALSE(platform::FileMode(In(u8"不存在"), none));
}

TEST_F(PlatformFiles, AFolderWithRoomIsNotFullAndNamesHaveTheirLimit) {
  EXPECT_FALSE(platform::FolderDiskFull(Utf8FromPath(FFolder)));
  // 255 bytes is the least name length the check accepts.
  EXPECT_GE(platform::MaxFileNameBytes(Utf8FromPath(FFolder)), 255u);
}

}  // namespace
}  // namespace ravo
