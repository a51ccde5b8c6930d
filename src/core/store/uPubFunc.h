// Helpers shared by every part of the program: message boxes through a
// replaceable sink, paths below the program folder, display formats and the
// decimal rounding of numbers, identifiers, and a few file helpers.
#pragma once

#include <string>

#include "uTypes.h"

namespace ravo {

/// Display format of a number, stored in the settings file by its ordinal.
/// The "Null" kinds show nothing for zero.
enum class TFormatType {
  ftOne,        // 0  "0.0"
  ftOneNull,    // 1  "0.#"
  ftTwo,        // 2  "0.00"
  ftTwoNull,    // 3  "0.##"
  ftThree,      // 4  "0.000"
  ftThreeNull,  // 5  "0.###"
  ftFour,       // 6  "0.0000"
  ftFourNull,   // 7  "0.####"
  ftPercent,    // 8  "0.00", nothing for zero
  ftWan,        // 9  "0.0000", nothing for zero
};
using enum TFormatType;

/// Kind of a message box; decides caption, icon, buttons and default button.
enum class TMsgType {
  mtInfo,
  mtWarning,
  mtError,
  mtQuery,             // 是 / 否
  mtQueryCancel,       // 是 / 否 / 取消
  mtRetryCancel,       // 取消 / 重试
  mtAbortRetryIgnore,  // never shown; MsgBox answers 0
};
using enum TMsgType;

/// Results of a message box: the button that was pressed.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrRetry = 4;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

/// Where Common::MsgBox sends its messages: the GUI shows a dialog, the CLI
/// prints and answers from its flags, tests record.
class IMessageSink {
public:
  virtual ~IMessageSink() = default;
  /// Shows `text` and returns the result (mrOk, mrYes, ...) of the button
  /// pressed.  Never called for mtAbortRetryIgnore.
  virtual int MsgBox(const std::string& text, TMsgType type) = 0;
};

/// The folders of the user who runs the program, each ending with '/'.
struct TUserPlaces {
  std::string ConfigDir;   ///< settings and recent files
  std::string CacheDir;    ///< temporary files (the wait after wrong passwords)
  std::string ProjectDir;  ///< where new projects go, with the copied samples

  /// This system's defaults, read from the environment on every call: on
  /// Linux $XDG_CONFIG_HOME/Ravo/ (else ~/.config/Ravo/), $XDG_CACHE_HOME/Ravo/
  /// (else ~/.cache/Ravo/) and ~/Documents/Ravo/ (the desktop program asks
  /// the desktop for its documents folder instead).
  static TUserPlaces Defaults();
  /// Every place in one folder: settings in it, temporary files in Temp/,
  /// projects in Projects/ (for tests and portable use).
  static TUserPlaces Below(const std::string& folder);
};

/// Static helpers used all over the program.
class Common {
public:
  Common() = delete;

  /// Installs the sink of MsgBox (nullptr: messages go to stderr).  The
  /// caller keeps ownership and must reset the sink before destroying it.
  static void SetMessageSink(IMessageSink* sink);
  static IMessageSink* MessageSink();
  /// Installs a sink for the calling thread only, taking precedence over
  /// the process-wide one (nullptr: back to it); returns the thread's
  /// previous sink.  Worker threads of a calculation collect the routines'
  /// messages with it, so no box is ever shown from outside the thread
  /// that owns the windows.
  static IMessageSink* SetThreadMessageSink(IMessageSink* sink);

  /// Routes a message to the sink.  Without a sink the message is printed to
  /// stderr as "[caption] text" and the default button's result is returned.
  /// mtAbortRetryIgnore shows nothing and returns mrNone.
  static int MsgBox(const std::string& text, TMsgType type);
  /// Caption of a box: "提示", "警告", "出错", "确认", "确认", "警告";
  /// empty for mtAbortRetryIgnore.
  static const char* MsgCaption(TMsgType type);
  /// Result of the default button of a box (mrNone for mtAbortRetryIgnore).
  static int MsgDefaultResult(TMsgType type);

  /// Program folder, always ending with '/'.  In order: the folder set by
  /// SetAppDir, the environment variable RAVO_APP_DIR, the folder of the
  /// running executable.  Nothing is ever written below it.
  static std::string GetAppDir();
  /// Overrides the program folder; an empty path removes the override.
  static void SetAppDir(const std::string& path);

  /// Folder of what the program reads and never changes (DataTemplate/,
  /// ReportTemplate/, help/, the sample projects in Projects/), ending with
  /// '/': the program folder when it holds DataTemplate/ (a build tree, or a
  /// program unpacked into one folder), else the installed data folder
  /// "../share/ravo/" beside the program's bin/.
  static std::string GetDataDir();

  /// The user's own places.  Settings, recent files, temporary files and new
  /// projects go there, never into the program folder.
  static void SetUserPlaces(const TUserPlaces& places);
  /// The places set by SetUserPlaces; an empty field takes this system's
  /// default (TUserPlaces::Defaults).
  static TUserPlaces GetUserPlaces();
  /// First start of this user, done by the programs before anything else:
  /// makes the settings folder; adopts the settings file beside the program
  /// (GetPresetConfigFile) as the user's settings when the user has none;
  /// with `copySamples`, copies the sample projects into a project folder
  /// that does not exist yet (so that they can be opened and changed).
  /// Never throws: a place that cannot be made shows itself at its first
  /// use.
  static void PrepareUserPlaces(bool copySamples);

  static std::string GetConfigFile();        ///< settings folder + "SysConfig.ini"
  /// A settings file left beside the program ("SysConfig.ini"): the defaults
  /// of a new user, read once by PrepareUserPlaces and never written.
  static std::string GetPresetConfigFile();
  static std::string GetFileIco();           ///< AppDir + "Pic/file.ico"
  static std::string GetProjectPath();       ///< the user's project folder
  static std::string GetSampleProjectPath(); ///< DataDir + "Projects/"
  static std::string GetBackGroundFile();    ///< empty: no picture is installed, the welcome page is plain
  static std::string GetTempPath();          ///< the user's cache folder
  /// Template a new project of this kind is copied from.
  static std::string GetStandProjectFileName(TProjectSort sort);

  /// File name without folder and extension; every occurrence of the
  /// extension text in the name is removed ("a.ravo.ravo" gives "a").
  static std::string GetFileNameWithoutExt(const std::string& fileName);
  /// New random (version 4) GUID as 32 upper-case hex digits, no dashes.
  static std::string GetGuid();
  /// Network name of this computer; empty when it cannot be read.
  static std::string GetComputerName();

  /// Display format of grid columns ("0.00", "0.##", ...).  ftWan has no
  /// format: `fmt` is left as it was.
  static void GetFormatStr(TFormatType type, std::string& fmt);
  /// As above; empty for ftWan.
  static std::string GetFormatStr(TFormatType type);
};

/// Text of `value` in the display format `type`.  The value is first reduced
/// to the shortest decimal text of the nearest double (so that the binary
/// noise of a calculation does not decide a rounding), then rounded in
/// decimal with halves to even: 0.125 shows as "0.12" and 0.375 as "0.38" in
/// "0.00".  The Null kinds, ftPercent and ftWan give "" for zero.  A result
/// that rounds to zero never carries a minus sign.  NaN and infinities give
/// "NAN", "INF" and "-INF".
std::string FormatByType(TFormatType type, Extended value);
/// The number FormatByType shows, read back; 0 where it shows nothing.
/// NaN and infinities come back unchanged.
Extended RoundByType(TFormatType type, Extended value);

/// A number of years, months or items as a whole number: rounded to the
/// nearest integer, halves to even.  Total: NaN gives 0 and values beyond
/// ±1 000 000 give ±1 000 000, so that no input converts out of `int`.
int RoundYears(Extended value);

/// `value` rounded to a multiple of 10^digit (digit -2: hundredths, 2:
/// hundreds), halves to even on the shortest decimal text as in
/// FormatByType.  Throws std::invalid_argument when digit is outside
/// -20..20.
Extended RoundTo(Extended value, int digit);
/// `value` in fixed notation with `decimals` (0..20) digits after the point,
/// rounded as in FormatByType.  Throws std::invalid_argument for other
/// counts.
std::string FormatFixed(Extended value, int decimals);

/// True when `path` exists and an exclusive lock on it cannot be had, which
/// is the case while any TFileLock - of this process or another - holds it.
/// A file that exists but cannot be opened at all counts as in use.  A file
/// this process holds a TFileLock on is answered without opening it.
bool IsFileInUse(const std::string& path);

/// Whether the file and its folder may be written (a project needs both: its
/// log files go beside it).
bool IsFileWritable(const std::string& path);

/// Exclusive advisory lock on a file, held as long as the object lives (an
/// open project holds one on its file).
///
/// The lock is a flock(2) lock on a descriptor of its own.  flock locks
/// belong to the open file description, so a second open of the same file
/// in the same process (IsFileInUse, another TFileLock) conflicts with it.
/// POSIX record locks (fcntl F_SETLK) would not do: they belong to the
/// process, so the same process would always get the lock again, and
/// closing any descriptor of the file would silently drop them.  (On NFS,
/// Linux emulates flock with record locks; there the same-process check is
/// lost.)
///
/// SQLite itself keeps record locks on an open database; closing a
/// descriptor of that file in the same process drops them, and another
/// process could then take the database for unused and delete its log.
/// Therefore a project takes its lock before its connection opens and
/// releases it after the connection has closed, and every file locked by a
/// TFileLock of this process is known process-wide: Acquire and IsFileInUse
/// answer for such a file without opening (and closing) a descriptor of it.
///
/// Editing takes the lock exclusively; reading (the command line's info,
/// get, report, ...) takes it shared, so readers run together but never
/// beside an editor.
class TFileLock {
public:
  TFileLock() = default;
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  TFileLock(TFileLock&& other) noexcept;
  TFileLock& operator=(TFileLock&& other) noexcept;

  enum class TMode { lmExclusive, lmShared };
  /// Locks the existing file `path`, giving up a lock held before; while
  /// the file is locked elsewhere it tries again for up to `waitMs`
  /// milliseconds.  False when the file cannot be opened or stays locked.
  bool Acquire(const std::string& path, TMode mode = TMode::lmExclusive, int waitMs = 0);
  void Release();
  bool IsLocked() const { return FFd >= 0; }
  /// Path of the locked file; empty when not locked.
  const std::string& Path() const { return FPath; }

private:
  int FFd = -1;
  std::string FPath;
  TMode FMode = TMode::lmExclusive;
};

/// Byte copy of `source` to `target`.  With failIfExists an existing target
/// is left alone and the copy fails; otherwise it is overwritten.  False on
/// any error (missing source, copy onto itself, unwritable target).
bool CopyFileTo(const std::string& source, const std::string& target, bool failIfExists);

}  // namespace ravo
