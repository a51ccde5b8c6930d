// What differs between the systems the program runs on, in one place: file
// names in UTF-8, the advisory lock on a project file, random bytes, the
// computer's name, the running program's folder, the user's folders and
// write permission.  Linux uses POSIX (flock, getrandom, /proc/self/exe,
// XDG folders); Windows uses LockFileEx, BCryptGenRandom,
// GetModuleFileNameW and the known folders, with every name passed as
// UTF-16 converted from UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace ravo {

/// The path of a UTF-8 file name, on every system.  On Windows a
/// std::filesystem::path built from a plain char string would read it in the
/// ANSI code page, so paths are built from UTF-8 (char8_t) only.
inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

/// The UTF-8 text of a path, on every system.
inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

namespace platform {

/// Identity of a file whatever name it is reached by (device and inode;
/// volume serial and file index on Windows).
using TFileId = std::pair<std::uint64_t, std::uint64_t>;

/// A descriptor of the existing file for locking (read-only, not inherited
/// by child processes); -1 with errno set when it cannot be opened.
int OpenForLock(const std::string& utf8Path);
/// Takes the lock on the descriptor's file without waiting: shared or
/// exclusive.  Locks belong to the open file: a second descriptor of the
/// same file, in this process too, conflicts with it.
bool TryLock(int fd, bool shared);
/// Closes the descriptor, which releases its lock.
void CloseLocked(int fd);
bool FileIdOfPath(const std::string& utf8Path, TFileId& id);
bool FileIdOfDescriptor(int fd, TFileId& id);

/// Fills `size` bytes from the system's random source.
void RandomBytes(unsigned char* bytes, std::size_t size);
/// Network name of this computer; empty when it cannot be read.
std::string ComputerName();
/// Folder of the running executable, ending with '/' ("./" when unknown).
std::string ExecutableDir();
/// The user's default config, cache and documents folders (UTF-8, without
/// the program's own subfolder).
std::string UserConfigHome();
std::string UserCacheHome();
std::string UserDocuments();
/// Whether this process may write the file (or folder).
bool MayWrite(const std::string& utf8Path);

}  // namespace platform
}  // namespace ravo
