/*
 * Carries out the system-dependent operations in two branches chosen by _WIN32: the Windows branch
 * turns every UTF-8 name into UTF-16 and calls the wide Win32 and CRT functions, the other passes
 * the UTF-8 bytes straight to POSIX calls. Files are replaced by writing a temporary beside the
 * target: CreateUniqueFile, then WriteFileSynced into it, ReplaceFile over the target and
 * SyncFolder on the folder. Failures come back as false with errno set, and the POSIX calls repeat
 * when a signal interrupts them (EINTR).
 */
#include "uPlatform.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#endif

namespace ravo::platform {

namespace fs = std::filesystem;

namespace {

// Appends '/' only when missing, so "/opt/app" and "/opt/app/" both give "/opt/app/"; an empty
// path becomes "/".
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

#ifdef _WIN32

namespace {

// Goes through PathFromUtf8 so the bytes are read as UTF-8, not in the ANSI code page.
std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).wstring(); }

// Empty when the shell cannot resolve the folder; CoTaskMemFree accepts null, so it runs on both
// outcomes. generic_wstring gives '/' separators, as the POSIX branch uses.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string out;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) out = Utf8FromPath(fs::path(path).generic_wstring());
  CoTaskMemFree(path);
  return out;
}

}  // namespace

// _O_NOINHERIT keeps the descriptor, and so the lock, out of child processes.
int OpenForLock(const std::string& utf8Path) {
  return _wopen(Wide(utf8Path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

// Locks the whole range (both length words MAXDWORD) from offset zero, given by the zeroed
// OVERLAPPED; LOCKFILE_FAIL_IMMEDIATELY turns a held lock into a false return instead of a wait.
bool TryLock(int fd, bool shared) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
  return LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

void CloseLocked(int fd) { _close(fd); }

// Volume serial plus the 64-bit file index built from its halves: high 1 and low 5 give
// 0x100000005.
bool FileIdOfDescriptor(int fd, TFileId& id) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info{};
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
  id = {info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

// Opens the file briefly because the index needs a handle; the descriptor is closed whatever the
// result.
bool FileIdOfPath(const std::string& utf8Path, TFileId& id) {
  const int fd = _wopen(Wide(utf8Path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return false;
  const bool ok = FileIdOfDescriptor(fd, id);
  _close(fd);
  return ok;
}

// Falls back to std::random_device when BCryptGenRandom returns a nonzero status; each call then
// gives one byte, its low eight bits.
void RandomBytes(unsigned char* bytes, std::size_t size) {
  if (BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0) return;
  std::random_device rd;
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(rd());
}

// size is in and out: it starts as the buffer's capacity and on success holds the name's length
// without the terminator, which bounds the wstring.
std::string ComputerName() {
  wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(buffer, &size)) return {};
  return Utf8FromPath(fs::path(std::wstring(buffer, size)));
}

// A 32768-unit buffer covers long paths; n reaching the size means the name was cut, which falls
// back to "./" as a failure does.
std::string ExecutableDir() {
  std::wstring buffer(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return "./";
  buffer.resize(n);
  return WithSlash(Utf8FromPath(fs::path(buffer).parent_path().generic_wstring()));
}

// Roaming AppData for config, Local AppData for cache; each is empty when the shell cannot resolve
// it.
std::string UserConfigHome() { return KnownFolder(FOLDERID_RoamingAppData); }
std::string UserCacheHome() { return KnownFolder(FOLDERID_LocalAppData); }
std::string UserDocuments() { return KnownFolder(FOLDERID_Documents); }

// Parses the whole UTF-16 command line again, ignoring argv, and keeps argv as it is only when
// that parsing fails; the parsed array is released with LocalFree.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (!wide) {
    args.assign(argv, argv + argc);
    return args;
  }
  for (int i = 0; i < count; ++i) args.push_back(Utf8FromPath(fs::path(std::wstring(wide[i]))));
  LocalFree(wide);
  return args;
}

std::vector<std::string> CalculatorPrograms() { return {"calc.exe"}; }

// Sets both the output and input code pages, so typed text also arrives as UTF-8.
void UseUtf8Console() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
}

// Looks at the read-only attribute only; a path whose attributes cannot be read gives false.
bool MayWrite(const std::string& utf8Path) {
  const DWORD attributes = GetFileAttributesW(Wide(utf8Path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

// True only when the query succeeds and the bytes available to this user are zero; a failed query
// counts as not full. An empty folder means the current one.
bool FolderDiskFull(const std::string& utf8Folder) {
  ULARGE_INTEGER available{};
  return GetDiskFreeSpaceExW(Wide(utf8Folder.empty() ? "." : utf8Folder).c_str(), &available, nullptr, nullptr) &&
         available.QuadPart == 0;
}

std::size_t MaxFileNameBytes(const std::string&) { return 255; }

unsigned NewFileMode() { return 0666; }

// Maps the CRT's write flag to 0666 or 0444, the only two modes this branch reports.
bool FileMode(const std::string& utf8Path, unsigned& mode) {
  struct _stat64 st {};
  if (_wstat64(Wide(utf8Path).c_str(), &st) != 0) return false;
  mode = (st.st_mode & _S_IWRITE) ? 0666 : 0444;
  return true;
}

// Only the owner's write bit (0200) matters: 0644 leaves the file writable, 0444 makes it
// read-only.
bool SetFileMode(const std::string& utf8Path, unsigned mode) {
  return _wchmod(Wide(utf8Path).c_str(), (mode & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD) == 0;
}

void CopyOwner(const std::string&, const std::string&) {}

// Fills the last six characters from RandomBytes and creates exclusively, trying again up to 100
// times on EEXIST; any other error stops at once. Each byte modulo 36 picks a character: 40 gives
// index 4, 'e'. A pattern shorter than six fails with EINVAL.
bool CreateUniqueFile(std::string& utf8Pattern) {
  if (utf8Pattern.size() < 6) {
    errno = EINVAL;
    return false;
  }
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t at = utf8Pattern.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    RandomBytes(random, sizeof random);
    for (int i = 0; i < 6; ++i) utf8Pattern[at + i] = kLetters[random[i] % (sizeof kLetters - 1)];
    const int fd = _wopen(Wide(utf8Pattern).c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      _close(fd);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// A read of 0 ends the loop in success, -1 in failure; errno is saved across _close so the caller
// sees the read's error.
bool ReadWholeFile(const std::string& utf8Path, std::string& bytes) {
  const int fd = _wopen(Wide(utf8Path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[8192];
  int n;
  while ((n = _read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  const int err = errno;
  _close(fd);
  errno = err;
  return n == 0;
}

// Opens without _O_CREAT, so the file must exist. Writes at most 1 GiB per call because _write
// takes an unsigned count and returns int; a zero or negative return is a failure.
bool WriteFileSynced(const std::string& utf8Path, const std::string& bytes) {
  const int fd = _wopen(Wide(utf8Path).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return false;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(left, 1u << 30));
    const int n = _write(fd, p, chunk);
    if (n <= 0) ok = false;
    else {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // _commit flushes the file to the disk before it is closed.
  if (ok) ok = _commit(fd) == 0;
  const int err = errno;
  // A failing close turns the result into failure and keeps close's errno; otherwise an earlier
  // failure's errno is put back.
  if (_close(fd) != 0) ok = false;
  else if (!ok) errno = err;
  return ok;
}

// Maps the Win32 error to errno: ERROR_DISK_FULL becomes ENOSPC, any other error EACCES.
bool ReplaceFile(const std::string& fromUtf8, const std::string& toUtf8) {
  if (MoveFileExW(Wide(fromUtf8).c_str(), Wide(toUtf8).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = GetLastError() == ERROR_DISK_FULL ? ENOSPC : EACCES;
  return false;
}

void SyncFolder(const std::string&) {}

#else

namespace {

// An unset and an empty variable both give the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

// HOME first, then the password database entry of the real user, then the temporary folder.
std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return fs::temp_directory_path().string();
}

}  // namespace

// O_CLOEXEC keeps the descriptor, and its lock, out of programs this process starts.
int OpenForLock(const std::string& utf8Path) {
  int fd;
  do fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// With LOCK_NB a conflicting lock held through another open file makes flock fail at once; only
// interruptions are retried.
bool TryLock(int fd, bool shared) {
  int rc;
  do rc = ::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void CloseLocked(int fd) { ::close(fd); }

// stat follows symbolic links, so a link and its target give the same identity.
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

// getrandom may return fewer bytes than asked, so the loop adds up until size is reached; EINTR
// repeats, any other error switches to std::random_device and refills the whole buffer.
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

// Reads into one byte less than the buffer, so the zeroed last byte terminates even a cut name.
std::string ComputerName() {
  char buffer[256] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
  return buffer;
}

// /proc/self/exe names the running binary on Linux; when it cannot be read the current folder
// stands in, and "./" if that fails too.
std::string ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return WithSlash(exe.parent_path().string());
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string("./") : WithSlash(cwd.string());
}

// An XDG variable wins when set and nonempty; otherwise the usual folder under the home.
std::string UserConfigHome() { return EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config"); }
std::string UserCacheHome() { return EnvOr("XDG_CACHE_HOME", HomeDir() + "/.cache"); }
std::string UserDocuments() { return HomeDir() + "/Documents"; }

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void UseUtf8Console() {}

std::vector<std::string> CalculatorPrograms() {
  return {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
}

// access checks with the process's real user and group IDs.
bool MayWrite(const std::string& utf8Path) { return ::access(utf8Path.c_str(), W_OK) == 0; }

// f_bavail counts blocks free to unprivileged users, so space kept for root alone still counts as
// full.
bool FolderDiskFull(const std::string& utf8Folder) {
  struct statvfs vfs {};
  return ::statvfs(utf8Folder.empty() ? "." : utf8Folder.c_str(), &vfs) == 0 && vfs.f_bavail == 0;
}

// pathconf returns -1 when there is no limit or on error; NAME_MAX then stands in.
std::size_t MaxFileNameBytes(const std::string& utf8Folder) {
  const long nameMax = ::pathconf(utf8Folder.empty() ? "." : utf8Folder.c_str(), _PC_NAME_MAX);
  return nameMax > 0 ? static_cast<std::size_t>(nameMax) : static_cast<std::size_t>(NAME_MAX);
}

unsigned NewFileMode() {
  // umask can only be read by setting it; the program sets it back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With umask 022 this gives 0644; with 077, 0600.
  return 0666u & ~static_cast<unsigned>(mask);
}

bool FileMode(const std::string& utf8Path, unsigned& mode) {
  struct stat st {};
  if (::stat(utf8Path.c_str(), &st) != 0) return false;
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  mode = st.st_mode & 07777;
  return true;
}

bool SetFileMode(const std::string& utf8Path, unsigned mode) {
  return ::chmod(utf8Path.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
}

// Tries owner and group together, then the group alone (uid -1 leaves the owner); an unreadable
// source does nothing.
void CopyOwner(const std::string& fromUtf8, const std::string& toUtf8) {
  struct stat original {};
  if (::stat(fromUtf8.c_str(), &original) != 0) return;
  if (::chown(toUtf8.c_str(), original.st_uid, original.st_gid) != 0 &&
      ::chown(toUtf8.c_str(), static_cast<uid_t>(-1), original.st_gid) != 0) {
    // Neither owner nor group could be kept: the new file stays the user's.
  }
}

// mkostemp rewrites the trailing XXXXXX in place, which is why the string's own buffer is passed;
// the pattern must end in six X characters.
bool CreateUniqueFile(std::string& utf8Pattern) {
  const int fd = ::mkostemp(utf8Pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Reads until end of file, repeating reads that a signal interrupts; errno from a failed read
// survives the close.
bool ReadWholeFile(const std::string& utf8Path, std::string& bytes) {
  int fd;
  do fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
  }
  ::close(fd);
  return true;
}

// The file must exist, as there is no O_CREAT. write may take fewer bytes than asked, so the loop
// advances p and left until all are written; EINTR repeats the write.
bool WriteFileSynced(const std::string& utf8Path, const std::string& bytes) {
  int fd;
  do fd = ::open(utf8Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // fsync flushes the data before close; a failing close turns success into failure, as in the
  // Windows branch.
  if (ok) ok = ::fsync(fd) == 0;
  const int err = errno;
  if (::close(fd) != 0) ok = false;
  else if (!ok) errno = err;
  return ok;
}

// rename switches the name in one step when both paths are on the same file system.
bool ReplaceFile(const std::string& fromUtf8, const std::string& toUtf8) {
  return ::rename(fromUtf8.c_str(), toUtf8.c_str()) == 0;
}

// An fsync of the folder makes its name entries durable; failures to open or sync are ignored.
void SyncFolder(const std::string& utf8Folder) {
  const int fd = ::open(utf8Folder.empty() ? "." : utf8Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

#endif

}  // namespace ravo::platform
