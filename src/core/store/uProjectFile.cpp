#include "uProjectFile.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "uProject.h"
#include "uPubFunc.h"

namespace ravo {

namespace {

namespace fs = std::filesystem;

// The longest suffix SQLite adds to a database's name for its own files.
constexpr size_t kLongestSuffix = sizeof("-journal") - 1;

fs::path FolderOf(const std::string& fileName) {
  const fs::path p(fileName);
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

bool DiskFull(const fs::path& dir) {
  struct statvfs vfs {};
  return errno == ENOSPC || (::statvfs(dir.c_str(), &vfs) == 0 && vfs.f_bavail == 0);
}

}  // namespace

bool IsProjectFileName(const std::string& fileName) { return fileName.find(".ravo") != std::string::npos; }

std::string CheckNewProjectFileName(const std::string& fileName) {
  const fs::path p(fileName);
  const std::string name = p.filename().string();
  if (name.empty() || !IsProjectFileName(name))
    return "项目文件名“" + name + "”无效：项目文件的扩展名应为.ravo（小写）！";
  long nameMax = ::pathconf(FolderOf(fileName).c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  if (name.size() + kLongestSuffix > static_cast<size_t>(nameMax))
    return "项目文件名太长：最多" + std::to_string(static_cast<size_t>(nameMax) - kLongestSuffix) +
           "个字节（一个汉字占3个字节），请缩短文件名！";
  std::error_code ec;
  if (fs::is_directory(p, ec)) return "【" + fileName + "】是一个文件夹！";
  return {};
}

std::string CreateProjectFile(const std::string& fileName, TProjectSort sort, TProjectType type,
                              const std::string& projectName, const std::string& databaseKey) {
  if (std::string msg = CheckNewProjectFileName(fileName); !msg.empty()) return msg;
  if (std::error_code ec; !fs::is_directory(FolderOf(fileName), ec))
    return "文件夹【" + FolderOf(fileName).string() + "】不存在！";
  // A short temporary name: the target's name may already be as long as
  // the folder allows.
  std::string temp = (FolderOf(fileName) / ".ravo-new.XXXXXX").string();
  std::error_code ec;
  errno = 0;
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return DiskFull(FolderOf(fileName)) ? "磁盘空间不足，无法创建项目文件！" : "创建项目文件失败！";
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  ::close(fd);
  const auto fail = [&](const std::string& msg) {
    const bool full = DiskFull(FolderOf(fileName));
    fs::remove(temp, ec);
    fs::remove(temp + "-journal", ec);
    return full ? std::string("磁盘空间不足，无法创建项目文件！") : msg;
  };
  errno = 0;
  if (!CopyFileTo(Common::GetStandProjectFileName(sort), temp, false)) return fail("创建项目文件失败！");
  if (!InitProject(temp, sort, type, projectName, databaseKey)) return fail("初始化项目文件失败！");
  fs::rename(temp, fileName, ec);
  if (ec) return fail("创建项目文件失败！");
  return {};
}

}  // namespace ravo
