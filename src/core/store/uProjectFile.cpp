/*
 * Checks a proposed project file name and builds a new project by copying the sort's template to a
 * uniquely named temporary file in the target's folder, initialising that copy, and then replacing
 * the target with it. CheckNewProjectFileName runs first and stops CreateProjectFile on any
 * refusal. Every failure after the temporary exists goes through one cleanup lambda, which deletes
 * the temporary and its journal. errno is cleared before each group of platform steps, so DiskFull
 * can tell a full disk apart from any other failure.
 */
#include "uProjectFile.h"

#include <cerrno>
#include <filesystem>

#include "uPlatform.h"
#include "uProject.h"
#include "uPubFunc.h"

namespace ravo {

namespace {

namespace fs = std::filesystem;

// The longest suffix SQLite adds to a database's name for its own files.
constexpr size_t kLongestSuffix = sizeof("-journal") - 1;

fs::path FolderOf(const std::string& fileName) {
  const fs::path p = PathFromUtf8(fileName);
  // A bare name such as "a.ravo" has no parent path, so its folder becomes "." rather than an
  // empty path.
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// A full disk is reported if the last failing call set ENOSPC or if the platform query says the
// folder is full. Callers clear errno first, so a stale ENOSPC from earlier work does not count.
bool DiskFull(const fs::path& dir) { return errno == ENOSPC || platform::FolderDiskFull(Utf8FromPath(dir)); }

}  // namespace

// This is a substring test, not a suffix test, so "x.ravo.bak" passes. The test is case-sensitive,
// so ".RAVO" fails.
bool IsProjectFileName(const std::string& fileName) { return fileName.find(".ravo") != std::string::npos; }

std::string CheckNewProjectFileName(const std::string& fileName) {
  const fs::path p = PathFromUtf8(fileName);
  const std::string name = Utf8FromPath(p.filename());
  if (name.empty() || !IsProjectFileName(name))
    return "项目文件名“" + name + "”无效：项目文件的扩展名应为.ravo（小写）！";
  const size_t nameMax = platform::MaxFileNameBytes(Utf8FromPath(FolderOf(fileName)));
  // With nameMax 255 and the 8-byte "-journal" suffix, names of up to 247 bytes pass.
  if (name.size() + kLongestSuffix > nameMax)
    return "项目文件名太长：最多" + std::to_string(nameMax - kLongestSuffix) +
           "个字节（一个汉字占3个字节），请缩短文件名！";
  std::error_code ec;
  // An error while querying the path is caught in ec and reads as "not a folder", so a target that
  // does not exist yet passes.
  if (fs::is_directory(p, ec)) return "【" + fileName + "】是一个文件夹！";
  return {};
}

std::string CreateProjectFile(const std::string& fileName, TProjectSort sort, TProjectType type,
                              const std::string& projectName, const std::string& databaseKey) {
  if (std::string msg = CheckNewProjectFileName(fileName); !msg.empty()) return msg;
  if (std::error_code ec; !fs::is_directory(FolderOf(fileName), ec))
    return "文件夹【" + Utf8FromPath(FolderOf(fileName)) + "】不存在！";
  // A short temporary name: the target's name may already be as long as
  // the folder allows.
  std::string temp = Utf8FromPath(FolderOf(fileName) / ".ravo-new.XXXXXX");
  std::error_code ec;
  errno = 0;
  if (!platform::CreateUniqueFile(temp))
    return DiskFull(FolderOf(fileName)) ? "磁盘空间不足，无法创建项目文件！" : "创建项目文件失败！";
  platform::SetFileMode(temp, platform::NewFileMode());
  const auto fail = [&](const std::string& msg) {
    // The disk state is read before the removals, because the remove calls can overwrite errno and
    // freeing the temporary can end the full condition.
    const bool full = DiskFull(FolderOf(fileName));
    fs::remove(PathFromUtf8(temp), ec);
    fs::remove(PathFromUtf8(temp + "-journal"), ec);
    return full ? std::string("磁盘空间不足，无法创建项目文件！") : msg;
  };
  errno = 0;
  // Both the copy and InitProject work only on the temporary. The target is untouched until
  // ReplaceFile succeeds.
  if (!CopyFileTo(Common::GetStandProjectFileName(sort), temp, false)) return fail("创建项目文件失败！");
  if (!InitProject(temp, sort, type, projectName, databaseKey)) return fail("初始化项目文件失败！");
  if (!platform::ReplaceFile(temp, fileName)) return fail("创建项目文件失败！");
  return {};
}

}  // namespace ravo
