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
#include <vector>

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
/// The program's command-line arguments in UTF-8.  Windows hands `main`
/// its arguments in the ANSI code page, which cannot hold every Chinese
/// file name: there they are read again as UTF-16 and converted.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
/// Makes the console show the program's UTF-8 output (Windows sets its
/// output code page to UTF-8; nothing elsewhere).
void UseUtf8Console();
/// The system's calculator programs, most usual first, by executable name
/// (the desktop program starts the first one found on the search path).
std::vector<std::string> CalculatorPrograms();
/// Whether this process may write the file (or folder).
bool MayWrite(const std::string& utf8Path);

// ---- Writing a file beside its target and switching it in atomically.
// Every writer of the program (settings, a new project, a re-encrypted
// project, an exported workbook) writes a temporary file in the target's
// folder, syncs it and renames it over the target, so a crash leaves the
// old or the new file, never a part.

/// No free space is left to this user on the file system of the folder.
bool FolderDiskFull(const std::string& utf8Folder);
/// The longest file name the folder takes, in bytes of UTF-8 (POSIX
/// pathconf).  Windows counts UTF-16 units (255), of which a Chinese
/// character takes one: its 255 is returned as bytes, which errs on the
/// safe side.
std::size_t MaxFileNameBytes(const std::string& utf8Folder);
/// Permission bits a file created now gets: 0666 less the umask.  Windows
/// knows only "read-only" and reports 0666.
unsigned NewFileMode();
/// Permission bits of an existing file; false when it cannot be read.
bool FileMode(const std::string& utf8Path, unsigned& mode);
/// Sets the permission bits (on Windows only the owner's write bit counts,
/// as the read-only attribute).
bool SetFileMode(const std::string& utf8Path, unsigned mode);
/// Gives `to` the owner and group of `from` where this process may (the
/// owner only as root; else the group if allowed; else nothing).  Nothing
/// on Windows, where the folder's permissions are inherited.
void CopyOwner(const std::string& fromUtf8, const std::string& toUtf8);
/// Creates a new empty file whose name is the pattern with its last six
/// characters ("XXXXXX") replaced, never an existing file; the name made is
/// left in `utf8Pattern`.  False with errno set when it cannot.
bool CreateUniqueFile(std::string& utf8Pattern);
/// Reads the whole file into `bytes`.  False with errno set (ENOENT: no
/// such file) when it cannot.
bool ReadWholeFile(const std::string& utf8Path, std::string& bytes);
/// Writes `bytes` over the content of the existing file and syncs it to
/// the disk.  False with errno set when any step fails.
bool WriteFileSynced(const std::string& utf8Path, const std::string& bytes);
/// Renames `from` over `to` in one step (rename(2); MoveFileEx with
/// write-through on Windows).  False with errno set.
bool ReplaceFile(const std::string& fromUtf8, const std::string& toUtf8);
/// Makes a rename in the folder durable (fsync of the folder; Windows has
/// written it through already).
void SyncFolder(const std::string& utf8Folder);

}  // namespace platform
}  // namespace ravo
