#include "uPlatform.h"

#include <cerrno>
#include <cstdlib>
#include <random>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ravo::platform {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).wstring(); }

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string out;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) out = Utf8FromPath(fs::path(path).generic_wstring());
  CoTaskMemFree(path);
  return out;
}

}  // namespace

int OpenForLock(const std::string& utf8Path) {
  return _wopen(Wide(utf8Path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool TryLock(int fd, bool shared) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
  return LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

void CloseLocked(int fd) { _close(fd); }

bool FileIdOfDescriptor(int fd, TFileId& id) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info{};
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
  id = {info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

bool FileIdOfPath(const std::string& utf8Path, TFileId& id) {
  const int fd = _wopen(Wide(utf8Path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return false;
  const bool ok = FileIdOfDescriptor(fd, id);
  _close(fd);
  return ok;
}

void RandomBytes(unsigned char* bytes, std::size_t size) {
  if (BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0) return;
  std::random_device rd;
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(rd());
}

std::string ComputerName() {
  wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(buffer, &size)) return {};
  return Utf8FromPath(fs::path(std::wstring(buffer, size)));
}

std::string ExecutableDir() {
  std::wstring buffer(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return "./";
  buffer.resize(n);
  return WithSlash(Utf8FromPath(fs::path(buffer).parent_path().generic_wstring()));
}

std::string UserConfigHome() { return KnownFolder(FOLDERID_RoamingAppData); }
std::string UserCacheHome() { return KnownFolder(FOLDERID_LocalAppData); }
std::string UserDocuments() { return KnownFolder(FOLDERID_Documents); }

bool MayWrite(const std::string& utf8Path) {
  const DWORD attributes = GetFileAttributesW(Wide(utf8Path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

#else

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return fs::temp_directory_path().string();
}

}  // namespace

int OpenForLock(const std::string& utf8Path) {
  int fd;
  do fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool TryLock(int fd, bool shared) {
  int rc;
  do rc = ::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void CloseLocked(int fd) { ::close(fd); }

bool FileIdOfPath(const std::string& utf8Path, TFileId& id) {
  struct stat st {};
  if (::stat(utf8Path.c_str(), &st) != 0) return false;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

bool FileIdOfDescriptor(int fd, TFileId& id) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

void RandomBytes(unsigned char* bytes, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = getrandom(bytes + got, size - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No getrandom (very old kernel): the library's non-deterministic source.
      std::random_device rd;
      for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(rd());
      return;
    }
  }
}

std::string ComputerName() {
  char buffer[256] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
  return buffer;
}

std::string ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return WithSlash(exe.parent_path().string());
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string("./") : WithSlash(cwd.string());
}

std::string UserConfigHome() { return EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config"); }
std::string UserCacheHome() { return EnvOr("XDG_CACHE_HOME", HomeDir() + "/.cache"); }
std::string UserDocuments() { return HomeDir() + "/Documents"; }

bool MayWrite(const std::string& utf8Path) { return ::access(utf8Path.c_str(), W_OK) == 0; }

#endif

}  // namespace ravo::platform
