// A Windows-style ini file ("[Section]" lines, then "Key=Value" lines),
// UTF-8, read and written on every call like the platform's own ini
// functions: two objects on the same file always see each other's writes.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ravo {

/// A write that could not be completed; the file on disk is unchanged.
class EIniFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Reader and writer of one ini file.
///
/// - Section and key names compare without regard to ASCII case; the first
///   section and the first key of a name win, as with the platform.
/// - Values are read with the spaces around them removed ("Key = a b "
///   reads "a b").
/// - Lines starting with ';' or '#', lines without '=', lines before the
///   first section and sections nobody asks for are kept as they are when
///   the file is rewritten; so are a UTF-8 byte-order mark and CRLF line ends.
/// - A missing or unreadable file reads as empty.  A write replaces the file
///   atomically (temporary file beside it, then rename), so a crash leaves
///   either the old or the new file; it refuses to replace a file it cannot
///   read, and throws EIniFileError when it cannot write.
/// - Names and values are single lines: a section name with ']' or a line
///   break, a key that is empty, has '=' or a line break, starts with '[',
///   ';' or '#', or has spaces around it, or a value with a line break throws
///   std::invalid_argument.
class TIniFile {
public:
  using TValues = std::vector<std::pair<std::string, std::string>>;

  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return FFileName; }

  /// The value of the key; `def` when the key is absent.  A key that is
  /// present with nothing after '=' reads as "".
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  /// A decimal integer (optional sign, spaces around allowed); `def` when
  /// the key is absent or its text is not an integer in the range of int.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  /// An integer as a Boolean (0 false, any other true); `def` as ReadInteger.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  /// Written as "1" or "0".
  void WriteBool(const std::string& section, const std::string& key, bool value);
  /// Writes several keys of one section with a single rewrite of the file.
  /// Keys already present keep their place; new keys go to the end of the
  /// section in the order given; other keys of the section stay.
  void WriteSectionValues(const std::string& section, const TValues& values);

  /// True when the section holds at least one key.  A "[Section]" line
  /// without keys counts as absent, as with the platform's ini reader.
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  /// Names of the sections, in file order, each once.
  std::vector<std::string> ReadSections() const;
  /// Keys of the section, in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;
  /// Keys and values of the section, in file order.
  TValues ReadSectionValues(const std::string& section) const;

  /// Removes every "[Section]" of this name with all its lines.
  void EraseSection(const std::string& section);
  /// Removes the key (each line of it) from the section.
  void DeleteKey(const std::string& section, const std::string& key);

private:
  std::string FFileName;
};

}  // namespace ravo
