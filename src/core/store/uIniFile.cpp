/*
 * Implements TIniFile by reading the whole file into a TDocument of lines on every call and
 * finding sections and keys with Classify. Writes, erases and deletions edit a copy of the loaded
 * lines and pass both versions to Store, which rewrites the file only when the lines differ. Reads
 * load with forWrite false, so an unreadable file reads as empty. Changing calls load with
 * forWrite true, so a file that exists but cannot be read throws instead of being replaced.
 * SaveAtomically writes the new text to a temporary file beside the target, syncs it and renames
 * it over the target.
 */
#include "uIniFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>

#include "uPlatform.h"

namespace ravo {

namespace {

namespace fs = std::filesystem;

// The UTF-8 byte-order mark; when a loaded file starts with it, Text writes it back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

// Folds only ASCII A–Z, so any other bytes, including the UTF-8 bytes of Chinese names, must match
// exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Strips only spaces and tabs; an all-blank input gives an empty view. The result points into `s`,
// so it is valid only while `s`'s storage lives.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

/// What one line of the file is.
struct TLineInfo {
  // Blank lines, comment lines and unrecognised lines are all lkOther; they never start or end a
  // section.
  enum TKind { lkOther, lkSection, lkKey } Kind = lkOther;
  std::string_view Name;   // section name or key
  std::string_view Value;  // value of a key line
};

// A '[' line without ']' stays lkOther, and text after ']' is ignored, so "[A] x" is section "A".
// Only the first '=' splits a key line: "a=b=c" gives key "a" and value "b=c". A line "=v" has an
// empty key and counts as other. Name and Value are views into `line`.
TLineInfo Classify(std::string_view line) {
  TLineInfo info;
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return info;
  if (t.front() == '[') {
    const auto close = t.find(']');
    if (close != std::string_view::npos) {
      info.Kind = TLineInfo::lkSection;
      info.Name = Trim(t.substr(1, close - 1));
    }
    return info;
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return info;
  const std::string_view key = Trim(t.substr(0, eq));
  if (key.empty()) return info;
  info.Kind = TLineInfo::lkKey;
  info.Name = key;
  info.Value = Trim(t.substr(eq + 1));
  return info;
}

/// The file as lines, without their line ends.
struct TDocument {
  // Set when the loaded text began with the byte-order mark.
  bool Bom = false;
  // Taken from the first line end only; Text writes it after every line, so mixed line ends come
  // out uniform on a rewrite.
  std::string Eol = "\n";
  std::vector<std::string> Lines;

  /// [first, last) of the lines of the first section of this name, first
  /// being its header; nullopt when there is none.
  std::optional<std::pair<std::size_t, std::size_t>> Find(std::string_view section) const {
    // A section runs from its header up to the next recognised header or the end of the file, so
    // lines before the first header belong to no section.
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      const TLineInfo info = Classify(Lines[i]);
      if (info.Kind != TLineInfo::lkSection || !SameName(info.Name, section)) continue;
      std::size_t end = i + 1;
      while (end < Lines.size() && Classify(Lines[end]).Kind != TLineInfo::lkSection) ++end;
      return std::pair{i, end};
    }
    return std::nullopt;
  }

  // A line end follows every line, including the last, so a rewritten file always ends with one.
  std::string Text() const {
    std::string text = Bom ? std::string(kBom) : std::string();
    for (const auto& line : Lines) text.append(line).append(Eol);
    return text;
  }
};

std::string ErrorText(const std::string& what, const std::string& path, int err) {
  return what + " \"" + path + "\": " + std::strerror(err);
}

/// Reads the file.  A missing file is an empty document; a file that exists
/// but cannot be read is one too, unless the caller means to rewrite it.
TDocument Load(const std::string& path, bool forWrite) {
  // Both failure paths return an empty document, which a write then fills as if the file were new.
  TDocument doc;
  std::string text;
  if (!platform::ReadWholeFile(path, text)) {
    // ENOENT means the file is missing, which a write may create; any other read error would let a
    // write destroy content it never saw, so it throws.
    if (forWrite && errno != ENOENT) throw EIniFileError(ErrorText("Cannot read settings file", path, errno));
    return doc;
  }

  std::string_view rest(text);
  if (rest.starts_with(kBom)) {
    doc.Bom = true;
    rest.remove_prefix(kBom.size());
  }
  // CRLF is chosen only when the first line end is preceded by '\r'.
  if (const auto nl = rest.find('\n'); nl != std::string_view::npos && nl > 0 && rest[nl - 1] == '\r')
    doc.Eol = "\r\n";
  // The loop stops when nothing is left, so a final line end adds no empty line: "a\nb\n" becomes
  // the lines "a" and "b".
  while (!rest.empty()) {
    const auto nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // A '\r' is stripped from every line, whatever Eol was detected.
    if (line.ends_with('\r')) line.remove_suffix(1);
    doc.Lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return doc;
}

/// Replaces the file by `text` through a temporary file in the same folder
/// and an atomic rename: readers and a crash see the old or the new
/// content, never a part.  The replaced file's permissions are kept.
void SaveAtomically(const std::string& path, const std::string& text) {
  // Write through a symbolic link to its target instead of replacing it.
  std::string target = path;
  // The error_code overloads keep these checks from throwing; if the link cannot be resolved, the
  // path itself is replaced.
  std::error_code ec;
  if (fs::is_symlink(PathFromUtf8(path), ec)) {
    const fs::path resolved = fs::canonical(PathFromUtf8(path), ec);
    if (!ec) target = Utf8FromPath(resolved);
  }
  // The mode starts as the new-file mode and is given to FileMode for the target, then applied to
  // the temporary file before that file takes the target's place.
  unsigned mode = platform::NewFileMode();
  platform::FileMode(target, mode);

  // Keeping the temporary file beside the target keeps the final ReplaceFile a rename within one
  // folder.
  std::string temp = target + ".~XXXXXX";
  if (!platform::CreateUniqueFile(temp)) throw EIniFileError(ErrorText("Cannot write settings file", path, errno));
  // The steps short-circuit in order: mode, synced write, replace. errno is saved before
  // fs::remove can change it.
  const bool ok = platform::SetFileMode(temp, mode) && platform::WriteFileSynced(temp, text) &&
                  platform::ReplaceFile(temp, target);
  if (!ok) {
    const int err = errno;
    fs::remove(PathFromUtf8(temp), ec);
    throw EIniFileError(ErrorText("Cannot write settings file", path, err));
  }
  // Make the rename itself durable; the content is safe either way.
  platform::SyncFolder(Utf8FromPath(PathFromUtf8(target).parent_path()));
}

// Writing an unchanged value, or deleting an absent key, leaves the file untouched and does not
// create a missing file.
void Store(const std::string& path, const TDocument& before, const TDocument& after) {
  if (before.Lines != after.Lines) SaveAtomically(path, after.Text());
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Leading or trailing blanks are refused because Classify trims them, so such a name could never
// be found again.
void CheckSection(const std::string& section) {
  if (section.empty() || HasLineBreak(section) || section.find(']') != std::string::npos ||
      Trim(section).size() != section.size())
    throw std::invalid_argument("Invalid ini section name \"" + section + "\"");
}

// A key starting with '[' would read back as a section, and one starting with ';' or '#' as a
// comment; '=' would split it.
void CheckKey(const std::string& key) {
  if (key.empty() || HasLineBreak(key) || key.find('=') != std::string::npos ||
      key.front() == '[' || key.front() == ';' || key.front() == '#' || Trim(key).size() != key.size())
    throw std::invalid_argument("Invalid ini key \"" + key + "\"");
}

void CheckValue(const std::string& key, const std::string& value) {
  if (HasLineBreak(value)) throw std::invalid_argument("Ini value of \"" + key + "\" holds a line break");
}

// std::from_chars does not accept '+', so one '+' is removed first. Trailing text or a value
// outside int gives nullopt: " +42 " is 42, "12abc" is nullopt.
std::optional<int> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// The value of the key, if the file has it.
std::optional<std::string> Lookup(const std::string& path, const std::string& section, const std::string& key) {
  // The file is loaded afresh, so another object's writes are seen. Only the first section of the
  // name is searched, and the first key line wins.
  const TDocument doc = Load(path, false);
  if (const auto range = doc.Find(section)) {
    for (std::size_t i = range->first + 1; i < range->second; ++i) {
      const TLineInfo info = Classify(doc.Lines[i]);
      if (info.Kind == TLineInfo::lkKey && SameName(info.Name, key)) return std::string(info.Value);
    }
  }
  return std::nullopt;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  return Lookup(FFileName, section, key).value_or(def);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const auto text = Lookup(FFileName, section, key);
  // Text that is present but not an integer also yields `def`.
  return text ? ParseInteger(*text).value_or(def) : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // "true" or "yes" is not an integer, so it reads as `def`.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  WriteSectionValues(section, {{key, value}});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteSectionValues(const std::string& section, const TValues& values) {
  // Everything is validated before the file is loaded, so an invalid name or value throws without
  // touching the file.
  CheckSection(section);
  for (const auto& [key, value] : values) {
    CheckKey(key);
    CheckValue(key, value);
  }
  const TDocument before = Load(FFileName, true);
  TDocument doc = before;
  auto range = doc.Find(section);
  if (!range) {
    // A new section is separated by a blank line unless the file is empty or already ends in a
    // blank line.
    if (!doc.Lines.empty() && !Trim(doc.Lines.back()).empty()) doc.Lines.emplace_back();
    doc.Lines.push_back("[" + section + "]");
    // A new section holds only its header line.
    range = std::pair{doc.Lines.size() - 1, doc.Lines.size()};
  }
  // These are references into `range`, so `++end` below also widens the section for the keys that
  // follow.
  auto& [header, end] = *range;
  for (const auto& [key, value] : values) {
    bool found = false;
    // Only the first line of the key is rewritten; later duplicates stay. The file's own spelling
    // of the name is kept. The new text is built before the assignment, so the view into the old
    // line is read while it is still valid.
    for (std::size_t i = header + 1; i < end && !found; ++i) {
      const TLineInfo info = Classify(doc.Lines[i]);
      if (info.Kind == TLineInfo::lkKey && SameName(info.Name, key)) {
        doc.Lines[i] = std::string(info.Name) + "=" + value;
        found = true;
      }
    }
    if (found) continue;
    // After the last non-blank line of the section, so that a blank line
    // before the next section stays where it is.
    std::size_t at = end;
    while (at > header + 1 && Trim(doc.Lines[at - 1]).empty()) --at;
    doc.Lines.insert(doc.Lines.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + value);
    ++end;
  }
  Store(FFileName, before, doc);
}

// Goes through the keys, so a header with no key lines counts as absent.
bool TIniFile::SectionExists(const std::string& section) const { return !ReadSection(section).empty(); }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Lookup(FFileName, section, key).has_value();
}

std::vector<std::string> TIniFile::ReadSections() const {
  const TDocument doc = Load(FFileName, false);
  std::vector<std::string> names;
  for (const auto& line : doc.Lines) {
    const TLineInfo info = Classify(line);
    if (info.Kind != TLineInfo::lkSection) continue;
    bool seen = false;
    // Names compare without ASCII case; the first spelling seen is the one returned.
    for (const auto& name : names) seen = seen || SameName(name, info.Name);
    if (!seen) names.emplace_back(info.Name);
  }
  return names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  // The values are discarded; the keys are moved out of the temporary list.
  for (auto& [key, value] : ReadSectionValues(section)) keys.push_back(std::move(key));
  return keys;
}

TIniFile::TValues TIniFile::ReadSectionValues(const std::string& section) const {
  const TDocument doc = Load(FFileName, false);
  TValues values;
  if (const auto range = doc.Find(section)) {
    for (std::size_t i = range->first + 1; i < range->second; ++i) {
      const TLineInfo info = Classify(doc.Lines[i]);
      if (info.Kind != TLineInfo::lkKey) continue;
      bool seen = false;  // the first line of a key is the one that counts
      for (const auto& kv : values) seen = seen || SameName(kv.first, info.Name);
      if (!seen) values.emplace_back(info.Name, info.Value);
    }
  }
  return values;
}

void TIniFile::EraseSection(const std::string& section) {
  const TDocument before = Load(FFileName, true);
  TDocument doc = before;
  // Each pass removes the first remaining section of the name, so every duplicate section goes.
  while (const auto range = doc.Find(section)) {
    doc.Lines.erase(doc.Lines.begin() + static_cast<std::ptrdiff_t>(range->first),
                    doc.Lines.begin() + static_cast<std::ptrdiff_t>(range->second));
  }
  // Returning early when nothing matched keeps the trailing-blank trimming below from rewriting an
  // otherwise unchanged file.
  if (doc.Lines.size() == before.Lines.size()) return;
  while (!doc.Lines.empty() && Trim(doc.Lines.back()).empty()) doc.Lines.pop_back();
  Store(FFileName, before, doc);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  const TDocument before = Load(FFileName, true);
  TDocument doc = before;
  if (const auto range = doc.Find(section)) {
    std::size_t end = range->second;
    // `i` is not advanced after an erase, and `end` shrinks with the section, so adjacent
    // duplicate key lines are all removed.
    for (std::size_t i = range->first + 1; i < end;) {
      const TLineInfo info = Classify(doc.Lines[i]);
      if (info.Kind == TLineInfo::lkKey && SameName(info.Name, key)) {
        doc.Lines.erase(doc.Lines.begin() + static_cast<std::ptrdiff_t>(i));
        --end;
      } else {
        ++i;
      }
    }
  }
  Store(FFileName, before, doc);
}

}  // namespace ravo
