// The list of recently closed project files: section "RecentFile" of the
// settings file, keys "0" (most recent) to "9", each a full path.
#pragma once

#include <string>

#include "store/uIniFile.h"

namespace ravo::gui {

class TRecentFiles {
public:
  static constexpr const char* kSection = "RecentFile";
  static constexpr int kMaxEntries = 10;

  explicit TRecentFiles(std::string configFile) : FIni(std::move(configFile)) {}

  /// Key and path of every entry, in file order.
  TIniFile::TValues Entries() const { return FIni.ReadSectionValues(kSection); }
  /// Records `fileName` as the most recent file: key "0", then the older
  /// entries without it, renumbered, at most ten in all.  Nothing happens
  /// for an empty name.
  void Add(const std::string& fileName);
  /// Deletes every entry whose path is `fileName`; the other keys keep
  /// their numbers.
  void Remove(const std::string& fileName);

private:
  TIniFile FIni;
};

}  // namespace ravo::gui
