/*
 * Keeps the recent-files section of the settings file: Add rewrites the whole section with the new
 * path first and the rest renumbered, while Remove deletes matching keys in place.
 */
#include "uRecentFiles.h"

namespace ravo::gui {

void TRecentFiles::Add(const std::string& fileName) {
  if (fileName.empty()) return;
  const TIniFile::TValues old = Entries();
  TIniFile::TValues fresh = {{"0", fileName}};
  for (const auto& [key, path] : old) {
    if (static_cast<int>(fresh.size()) >= kMaxEntries) break;
    if (path == fileName) continue;
    fresh.emplace_back(std::to_string(fresh.size()), path);
  }
  // Erasing first drops any key that the shorter renumbered list no longer uses.
  FIni.EraseSection(kSection);
  FIni.WriteSectionValues(kSection, fresh);
}

void TRecentFiles::Remove(const std::string& fileName) {
  for (const auto& [key, path] : Entries())
    if (path == fileName) FIni.DeleteKey(kSection, key);
}

}  // namespace ravo::gui
