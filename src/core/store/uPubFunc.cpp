/*
 * Shared helpers for the store. Message boxes go to a per-thread sink, then a process-wide sink,
 * then standard error. The helpers also give the program, data and per-user folders with the file
 * paths built on them, identifiers and display formats, decimal rounding on the shortest decimal
 * text of a value, and advisory file locks. The folder settings sit in globals guarded by one
 * mutex, and a setting set in code overrides the environment and the executable location. Rounding
 * runs ToDecimal, RoundScaled and LayOut in turn, and numeric results are that text read back.
 */
#include "uPubFunc.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "uPlatform.h"

namespace ravo {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Message boxes

namespace {

// Process-wide sink, read and written atomically; used when the calling thread has none of its
// own.
std::atomic<IMessageSink*> GMessageSink{nullptr};
// A per-thread sink takes precedence over GMessageSink in MsgBox, so one thread can route its
// boxes elsewhere.
thread_local IMessageSink* GThreadMessageSink = nullptr;

}  // namespace

// Returns the previous thread sink so the caller can restore it afterwards.
IMessageSink* Common::SetThreadMessageSink(IMessageSink* sink) { return std::exchange(GThreadMessageSink, sink); }

void Common::SetMessageSink(IMessageSink* sink) { GMessageSink.store(sink); }

IMessageSink* Common::MessageSink() { return GMessageSink.load(); }

const char* Common::MsgCaption(TMsgType type) {
  switch (type) {
    case mtInfo: return "提示";
    case mtWarning: return "警告";
    case mtError: return "出错";
    case mtQuery: return "确认";
    case mtQueryCancel: return "确认";
    case mtRetryCancel: return "警告";
    case mtAbortRetryIgnore: break;
  }
  // mtAbortRetryIgnore, and any value outside the listed cases, gets an empty caption.
  return "";
}

// The answer MsgBox gives when no sink is set: OK for notices, Yes for queries, Retry for
// retry/cancel, mrNone otherwise.
int Common::MsgDefaultResult(TMsgType type) {
  switch (type) {
    case mtInfo:
    case mtWarning:
    case mtError: return mrOk;
    case mtQuery:
    case mtQueryCancel: return mrYes;
    case mtRetryCancel: return mrRetry;
    case mtAbortRetryIgnore: break;
  }
  return mrNone;
}

int Common::MsgBox(const std::string& text, TMsgType type) {
  // Abort/retry/ignore boxes are never shown, not even to a sink, and always answer mrNone.
  if (type == mtAbortRetryIgnore) return mrNone;
  if (GThreadMessageSink) return GThreadMessageSink->MsgBox(text, type);
  if (IMessageSink* sink = GMessageSink.load()) return sink->MsgBox(text, type);
  // With no sink at all, the text goes to standard error under its caption and the default answer
  // is returned.
  std::cerr << '[' << MsgCaption(type) << "] " << text << std::endl;
  return MsgDefaultResult(type);
}

// ---------------------------------------------------------------------------
// Program folder and the paths below it

namespace {

std::mutex GAppDirMutex;
// Empty means no override; otherwise the path already ends in a slash.
std::string GAppDirOverride;

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Asked of the platform once per process; the static keeps the first answer.
std::string ExecutableDir() {
  static const std::string dir = platform::ExecutableDir();
  return dir;
}

}  // namespace

// Lookup order is the SetAppDir override, then a non-empty RAVO_APP_DIR, then the executable's
// folder.
std::string Common::GetAppDir() {
  {
    std::lock_guard lock(GAppDirMutex);
    if (!GAppDirOverride.empty()) return GAppDirOverride;
  }
  if (const char* env = std::getenv("RAVO_APP_DIR"); env && *env) return WithTrailingSlash(env);
  return ExecutableDir();
}

void Common::SetAppDir(const std::string& path) {
  std::lock_guard lock(GAppDirMutex);
  // An empty path clears the override, and GetAppDir falls back to the environment or the
  // executable folder.
  GAppDirOverride = path.empty() ? std::string() : WithTrailingSlash(path);
}

// The app folder is the data folder when it holds DataTemplate. Otherwise the data folder is
// ../share/ravo beside it, so /usr/bin/ gives /usr/share/ravo/.
std::string Common::GetDataDir() {
  const std::string appDir = GetAppDir();
  std::error_code ec;
  if (fs::is_directory(PathFromUtf8(appDir) / "DataTemplate", ec)) return appDir;
  return WithTrailingSlash(Utf8FromPath((PathFromUtf8(appDir) / ".." / "share" / "ravo").lexically_normal()));
}

namespace {

// Empty members stand for the defaults of TUserPlaces::Defaults, which GetUserPlaces fills in.
TUserPlaces GUserPlaces;  // guarded by GAppDirMutex

}  // namespace

TUserPlaces TUserPlaces::Defaults() {
  return {WithTrailingSlash(platform::UserConfigHome() + "/Ravo"), WithTrailingSlash(platform::UserCacheHome() + "/Ravo"),
          WithTrailingSlash(platform::UserDocuments() + "/Ravo")};
}

// The config files go directly in the folder, with Temp/ and Projects/ under it: /x gives /x/,
// /x/Temp/ and /x/Projects/.
TUserPlaces TUserPlaces::Below(const std::string& folder) {
  const std::string root = WithTrailingSlash(folder);
  return {root, root + "Temp/", root + "Projects/"};
}

void Common::SetUserPlaces(const TUserPlaces& places) {
  std::lock_guard lock(GAppDirMutex);
  // Each member is kept either empty or ending in a slash; empty members take the defaults one by
  // one in GetUserPlaces.
  GUserPlaces = {places.ConfigDir.empty() ? std::string() : WithTrailingSlash(places.ConfigDir),
                 places.CacheDir.empty() ? std::string() : WithTrailingSlash(places.CacheDir),
                 places.ProjectDir.empty() ? std::string() : WithTrailingSlash(places.ProjectDir)};
}

TUserPlaces Common::GetUserPlaces() {
  TUserPlaces places;
  {
    std::lock_guard lock(GAppDirMutex);
    places = GUserPlaces;
  }
  // Defaults are computed only when some member is unset, and only the unset members take them.
  if (places.ConfigDir.empty() || places.CacheDir.empty() || places.ProjectDir.empty()) {
    const TUserPlaces defaults = TUserPlaces::Defaults();
    if (places.ConfigDir.empty()) places.ConfigDir = defaults.ConfigDir;
    if (places.CacheDir.empty()) places.CacheDir = defaults.CacheDir;
    if (places.ProjectDir.empty()) places.ProjectDir = defaults.ProjectDir;
  }
  return places;
}

// The user's config is seeded from the preset beside the program only when none exists yet.
// Samples are copied only when asked for and only if the project folder did not exist before, so
// an existing folder is never refilled.
void Common::PrepareUserPlaces(bool copySamples) {
  const TUserPlaces places = GetUserPlaces();
  std::error_code ec;
  fs::create_directories(PathFromUtf8(places.ConfigDir), ec);
  const std::string config = GetConfigFile();
  if (!fs::exists(PathFromUtf8(config), ec) && fs::is_regular_file(PathFromUtf8(GetPresetConfigFile()), ec))
    CopyFileTo(GetPresetConfigFile(), config, true);
  if (!copySamples || fs::exists(PathFromUtf8(places.ProjectDir), ec)) return;
  // create_directories returns false when it created nothing or failed, and in both cases no
  // samples are copied.
  if (!fs::create_directories(PathFromUtf8(places.ProjectDir), ec)) return;
  // Only .ravo files at the top level of the sample folder are copied. An unreadable folder sets
  // ec and leaves the loop empty.
  for (const auto& entry : fs::directory_iterator(PathFromUtf8(GetSampleProjectPath()), ec)) {
    if (entry.path().extension() != ".ravo") continue;
    const fs::path target = PathFromUtf8(places.ProjectDir) / entry.path().filename();
    // Installed data is read-only: the user's copy must be writable.
    if (CopyFileTo(Utf8FromPath(entry.path()), Utf8FromPath(target), true))
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  }
}

std::string Common::GetConfigFile() { return GetUserPlaces().ConfigDir + "SysConfig.ini"; }
std::string Common::GetPresetConfigFile() { return GetAppDir() + "SysConfig.ini"; }
std::string Common::GetFileIco() { return GetAppDir() + "Pic/file.ico"; }
std::string Common::GetProjectPath() { return GetUserPlaces().ProjectDir; }
std::string Common::GetSampleProjectPath() { return GetDataDir() + "Projects/"; }
// The welcome background lives in the lower-case "pic" folder, unlike the
// icon; the name is kept as installations have it.
std::string Common::GetBackGroundFile() { return {}; }
std::string Common::GetTempPath() { return GetUserPlaces().CacheDir; }

// Purchase projects start from the AcquireProject.db template, and every other sort starts from
// ElecProject.vte.
std::string Common::GetStandProjectFileName(TProjectSort sort) {
  return GetDataDir() + (sort == psPurchase ? "DataTemplate/AcquireProject.db"
                                            : "DataTemplate/ElecProject.vte");
}

// ---------------------------------------------------------------------------
// Names and identifiers

std::string Common::GetFileNameWithoutExt(const std::string& fileName) {
  // Every occurrence of the extension text is erased from the name, not only the last one:
  // "x.txt.txt" gives "x".
  const fs::path path = PathFromUtf8(fileName);
  std::string name = Utf8FromPath(path.filename());
  const std::string ext = Utf8FromPath(path.extension());
  if (ext.empty()) return name;
  for (auto pos = name.find(ext); pos != std::string::npos; pos = name.find(ext, pos))
    name.erase(pos, ext.size());
  return name;
}

// A random version-4 UUID written as 32 upper-case hex digits, with no dashes or braces.
std::string Common::GetGuid() {
  std::uint8_t bytes[16];
  platform::RandomBytes(bytes, sizeof bytes);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string guid;
  guid.reserve(32);
  for (std::uint8_t b : bytes) {
    guid += kHex[b >> 4];
    guid += kHex[b & 0x0F];
  }
  return guid;
}

std::string Common::GetComputerName() {
  return platform::ComputerName();
}

// ---------------------------------------------------------------------------
// Display formats

std::string Common::GetFormatStr(TFormatType type) {
  std::string fmt;
  GetFormatStr(type, fmt);
  return fmt;
}

// ftWan leaves fmt as the caller passed it; ftPercent shares the two-decimal pattern.
void Common::GetFormatStr(TFormatType type, std::string& fmt) {
  switch (type) {
    case ftOne: fmt = "0.0"; break;
    case ftOneNull: fmt = "0.#"; break;
    case ftTwo: fmt = "0.00"; break;
    case ftTwoNull: fmt = "0.##"; break;
    case ftThree: fmt = "0.000"; break;
    case ftThreeNull: fmt = "0.###"; break;
    case ftFour: fmt = "0.0000"; break;
    case ftFourNull: fmt = "0.####"; break;
    case ftPercent: fmt = "0.00"; break;
    case ftWan: break;
  }
}

// ---------------------------------------------------------------------------
// Decimal rounding
//
// A number is turned into decimal digits once, as the shortest text that
// reads back as the same double; all rounding happens on those digits.
// Rounding the binary value instead would misjudge halves: 2.675 is stored
// as 2.67499999999999982236431605997495353221893310546875 and would round
// down, while every user reads it as an exact half.

namespace {

/// A finite number as decimal digits: ±0.Digits × 10^Point.  Digits holds no
/// leading or trailing zeros and is empty for zero.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  // Position of the point relative to the start of Digits: 12.5 is "125" with Point 2, and 0.0034
  // is "34" with Point -2.
  int Point = 0;
  bool IsZero() const { return Digits.empty(); }
};

// to_chars in scientific form without a precision gives the shortest round-trip text. Point is the
// exponent plus one, because one digit stands before the dot. So 2.675 gives "2.675e+00", Digits
// "2675" and Point 1. For 0 the text is "0e+00", and its lone zero is trimmed away.
template <class F>
TDecimal ParseScientific(F value) {
  char buffer[64];
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  // "-d.ddde+XX": the shortest text that reads back as `value`.
  TDecimal d;
  const char* p = buffer;
  if (*p == '-') {
    d.Negative = true;
    ++p;
  }
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') d.Digits += *p;
  int exponent = 0;
  if (p < res.ptr) {
    ++p;
    if (*p == '+') ++p;
    // from_chars accepts a leading minus, so negative exponents parse as they stand.
    std::from_chars(p, res.ptr, exponent);
  }
  d.Point = exponent + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

/// The decimal digits of a finite value.
TDecimal ToDecimal(Extended value) { return ParseScientific(value); }

/// `d` × 10^decimals rounded to an integer, halves to even, as digit text
/// without leading zeros ("0" for zero).  `decimals` may be negative.
std::string RoundScaled(const TDecimal& d, int decimals) {
  if (d.IsZero()) return "0";
  const long keep = static_cast<long>(d.Point) + decimals;  // digits left of the cut
  const long count = static_cast<long>(d.Digits.size());
  // When every digit is kept, zeros pad the end: "125" with Point 2 and 3 decimals gives keep 5
  // and "12500".
  if (keep >= count) return d.Digits + std::string(static_cast<std::size_t>(keep - count), '0');
  if (keep < 0) return "0";  // below a tenth of the last kept place
  // With keep 0, kept is empty and the first digit alone decides: 0.5 rounds to even zero, while
  // 0.51 or 0.6 give 1.
  std::string kept = d.Digits.substr(0, static_cast<std::size_t>(keep));
  const char first = d.Digits[static_cast<std::size_t>(keep)];
  const bool moreAfter = keep + 1 < count;  // Digits has no trailing zeros
  const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
  // Ties go to even. For 2.675 at two decimals, kept is "267" and the next digit is '5' with
  // nothing after it; 7 is odd, so the result is 268. For 2.665 the result stays 266.
  const bool up = first > '5' || (first == '5' && (moreAfter || lastOdd));
  if (up) {
    long i = static_cast<long>(kept.size()) - 1;
    // The carry turns trailing nines into zeros, and a leading 1 is added when every digit was
    // nine, so 999 becomes 1000.
    for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i) kept[static_cast<std::size_t>(i)] = '0';
    if (i >= 0)
      ++kept[static_cast<std::size_t>(i)];
    else
      kept.insert(kept.begin(), '1');
  }
  // An empty kept string, from keep 0 without rounding up, becomes "0".
  const auto nonZero = kept.find_first_not_of('0');
  return nonZero == std::string::npos ? "0" : kept.substr(nonZero);
}

/// Fixed-point text of ±scaled × 10^-decimals.  No sign on zero.
std::string LayOut(bool negative, std::string scaled, int decimals) {
  // Zero gets no sign and no padding: -0.001 at two decimals prints "0.00", and zero with negative
  // decimals stays "0".
  const bool zero = scaled == "0";
  if (decimals <= 0) {
    if (!zero) scaled.append(static_cast<std::size_t>(-decimals), '0');
  } else {
    // Pads so one digit stands before the point: "5" with 3 decimals becomes "0005", then "0.005".
    if (scaled.size() <= static_cast<std::size_t>(decimals))
      scaled.insert(0, static_cast<std::size_t>(decimals) + 1 - scaled.size(), '0');
    scaled.insert(scaled.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  return negative && !zero ? "-" + scaled : scaled;
}

std::string NonFiniteText(Extended value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string RoundedText(const TDecimal& d, int decimals) {
  return LayOut(d.Negative, RoundScaled(d, decimals), decimals);
}

Extended ReadBack(const std::string& text) {
  Extended value = 0;
  // On text from_chars cannot read, the value stays 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// ftWan uses four places, and any unlisted value uses two.
int DecimalsOf(TFormatType type) {
  switch (type) {
    case ftOne:
    case ftOneNull: return 1;
    case ftTwo:
    case ftTwoNull:
    case ftPercent: return 2;
    case ftThree:
    case ftThreeNull: return 3;
    case ftFour:
    case ftFourNull:
    case ftWan: return 4;
  }
  return 2;
}

// Only the plain fixed formats show zero. The "#" formats, ftPercent and ftWan give empty text for
// zero.
bool BlankWhenZero(TFormatType type) {
  switch (type) {
    case ftOne:
    case ftTwo:
    case ftThree:
    case ftFour: return false;
    default: return true;
  }
}

}  // namespace

std::string FormatByType(TFormatType type, Extended value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const TDecimal d = ToDecimal(value);
  // Only an exact zero is blanked: 0.001 under ftTwoNull still prints "0.00".
  if (d.IsZero() && BlankWhenZero(type)) return {};
  return RoundedText(d, DecimalsOf(type));
}

Extended RoundByType(TFormatType type, Extended value) {
  if (!std::isfinite(value)) return value;
  // The result is the displayed text read back, so stored and shown values agree; a blanked zero
  // gives 0.
  const std::string text = FormatByType(type, value);
  return text.empty() ? Extended(0) : ReadBack(text);
}

// The value is clamped to ±1,000,000 before conversion, and NaN gives 0. nearbyint follows the
// current rounding mode, which is to nearest-even by default, so 2.5 gives 2.
int RoundYears(Extended value) {
  constexpr double kLimit = 1'000'000;
  const double v = static_cast<double>(value);
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(v, -kLimit, kLimit)));
}

// digit is the power of ten to round to: RoundTo(1234.5, 2) gives 1200, and RoundTo(2.675, -2)
// gives 2.68.
Extended RoundTo(Extended value, int digit) {
  if (digit < -20 || digit > 20)
    throw std::invalid_argument("RoundTo: digit (" + std::to_string(digit) + ") must lie in -20..20");
  if (!std::isfinite(value)) return value;
  return ReadBack(RoundedText(ToDecimal(value), -digit));
}

std::string FormatFixed(Extended value, int decimals) {
  if (decimals < 0 || decimals > 20)
    throw std::invalid_argument("FormatFixed: decimals (" + std::to_string(decimals) + ") must lie in 0..20");
  if (!std::isfinite(value)) return NonFiniteText(value);
  return RoundedText(ToDecimal(value), decimals);
}

// ---------------------------------------------------------------------------
// Files

namespace {

// Tries for an exclusive lock without waiting.
bool LockExclusive(int fd) { return platform::TryLock(fd, false); }

// The files this process holds a TFileLock on, by device and inode (1:
// shared, -1: exclusive).  One lock per file and process.
struct THeldFiles {
  std::mutex Mutex;
  std::map<platform::TFileId, int> Files;
};
THeldFiles& HeldFiles() {
  static THeldFiles held;
  return held;
}

}  // namespace

// A file this process already locks counts as in use without being opened. Otherwise an exclusive
// lock is probed on a fresh descriptor. A missing path is not in use, but any other open failure
// counts as in use.
bool IsFileInUse(const std::string& path) {
  if (platform::TFileId id; platform::FileIdOfPath(path, id)) {
    auto& held = HeldFiles();
    std::lock_guard guard(held.Mutex);
    if (held.Files.count(id)) return true;
  }
  const int fd = platform::OpenForLock(path);
  if (fd < 0) return errno != ENOENT && errno != ENOTDIR;
  const bool inUse = !LockExclusive(fd);
  platform::CloseLocked(fd);  // drops our probe lock, if we got it
  return inUse;
}

// Write permission is needed on both the file and its folder, which is the current folder for a
// bare name.
bool IsFileWritable(const std::string& path) {
  const fs::path p = PathFromUtf8(path);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  return platform::MayWrite(path) && platform::MayWrite(Utf8FromPath(dir));
}

TFileLock::~TFileLock() { Release(); }

// The moved-from lock keeps no descriptor, so its destructor releases nothing.
TFileLock::TFileLock(TFileLock&& other) noexcept : FFd(other.FFd), FPath(std::move(other.FPath)), FMode(other.FMode) {
  other.FFd = -1;
  other.FPath.clear();
}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    FFd = other.FFd;
    FPath = std::move(other.FPath);
    FMode = other.FMode;
    other.FFd = -1;
    other.FPath.clear();
  }
  return *this;
}

// Retries every 20 ms until waitMs has passed; a negative wait counts as 0, which gives a single
// attempt. A file this process already holds counts as busy, even for shared over shared. A
// missing or unopenable file fails at once.
bool TFileLock::Acquire(const std::string& path, TMode mode, int waitMs) {
  Release();
  const bool shared = mode == TMode::lmShared;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
  for (;;) {
    platform::TFileId id;
    if (!platform::FileIdOfPath(path, id)) return false;
    auto& held = HeldFiles();
    std::unique_lock guard(held.Mutex);
    auto it = held.Files.find(id);
    // Held by this process: never open (and close) a descriptor of it,
    // which would drop the locks SQLite holds on it.
    const bool heldHere = it != held.Files.end();
    if (!heldHere) {
      const int fd = platform::OpenForLock(path);
      if (fd < 0) return false;
      if (platform::TryLock(fd, shared)) {
        FFd = fd;
        FPath = path;
        FMode = mode;
        // The lock is recorded under the same mutex as the lookup, so two threads of this process
        // cannot both take the file.
        held.Files[id] = shared ? 1 : -1;
        return true;
      }
      // Nobody in this process has the file open (it is not held here), so
      // closing this descriptor drops no lock of ours.
      platform::CloseLocked(fd);
    }
    // The mutex is dropped before sleeping so that other threads can release or probe meanwhile.
    guard.unlock();
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TFileLock::Release() {
  // A lock that was never acquired, or is already released, does nothing.
  if (FFd < 0) return;
  {
    platform::TFileId id;
    auto& held = HeldFiles();
    std::lock_guard guard(held.Mutex);
    // The entry is found by the identity of the open descriptor, not by FPath.
    if (platform::FileIdOfDescriptor(FFd, id)) {
      auto it = held.Files.find(id);
      if (it != held.Files.end()) held.Files.erase(it);
    }
  }
  platform::CloseLocked(FFd);  // closing the only descriptor of the description unlocks it
  FFd = -1;
  FPath.clear();
}

// Only a regular source file is copied. With failIfExists, an existing target makes the copy
// return false; otherwise the target is overwritten. Errors come back as false, never as
// exceptions.
bool CopyFileTo(const std::string& source, const std::string& target, bool failIfExists) {
  std::error_code ec;
  if (!fs::is_regular_file(PathFromUtf8(source), ec)) return false;
  const auto options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
  return fs::copy_file(PathFromUtf8(source), PathFromUtf8(target), options, ec) && !ec;
}

}  // namespace ravo
