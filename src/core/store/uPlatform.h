// What differs between the systems the program runs on, in one place: file
// names in UTF-8.  The program keeps every file name as UTF-8 text; on
// Windows a std::filesystem::path built from a plain char string would read
// it in the ANSI code page, so paths are built from UTF-8 (char8_t) only.
#pragma once

#include <filesystem>
#include <string>

namespace ravo {

/// The path of a UTF-8 file name, on every system.
inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

/// The UTF-8 text of a path, on every system.
inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace ravo
