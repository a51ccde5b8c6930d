// The ini file reader/writer and the settings object on top of it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "store/uIniFile.h"
#include "fixture.h"
#include "store/uProjectKey.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;

using TTempFolder = test::TTempDir;
using test::ReadText;
using test::WriteText;

// Collects the bare names of a folder's direct entries in the order the directory iterator yields
// them, which is unspecified; callers that compare more than one entry sort the result first.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// ---------------------------------------------------------------------------
// TIniFile

class IniFileTest : public ::testing::Test {
protected:
  // FTemp must stay declared before FPath: members are built in declaration order, and FPath's
  // initializer calls FTemp.File, so swapping the two would use a folder that does not exist yet.
  TTempFolder FTemp;
  std::string FPath = FTemp.File("test.ini");
};

// On an absent file every read returns its default or an empty list, and erasing a section or
// deleting a key must not create the file, as the final exists check shows.
TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsNotCreatedByReadsOrRemovals) {
  TIniFile ini(FPath);
  EXPECT_EQ(ini.ReadString("A", "k", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("A", "k", 17), 17);
  EXPECT_TRUE(ini.ReadBool("A", "k", true));
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_FALSE(ini.ValueExists("A", "k"));
  EXPECT_TRUE(ini.ReadSection("A").empty());
  EXPECT_TRUE(ini.ReadSectionValues("A").empty());
  EXPECT_TRUE(ini.ReadSections().empty());
  ini.EraseSection("A");
  ini.DeleteKey("A", "k");
  EXPECT_FALSE(fs::exists(FPath));
}

// Runs once with LF endings and once with CRLF plus a byte-order mark. Writes must keep hand
// comments, an orphan key before any section, lines that are not keys, spacing inside untouched
// lines, the line ending and the mark.
TEST_F(IniFileTest, RewriteKeepsEverythingItDoesNotChange) {
  struct TCase {
    const char* Eol;
    bool Bom;
  };
  for (const TCase& c : {TCase{"\n", false}, TCase{"\r\n", true}}) {
    SCOPED_TRACE(c.Bom ? "CRLF with BOM" : "LF");
    // The mark goes only at the start of the whole text, since lines() prepends it once before
    // joining.
    const std::string bom = c.Bom ? "\xEF\xBB\xBF" : "";
    auto lines = [&](std::initializer_list<const char*> list) {
      std::string text = bom;
      for (const char* line : list) text += std::string(line) + c.Eol;
      return text;
    };
    WriteText(FPath, lines({"; written by hand", "orphan=before any section", "[Alpha]", "# comment",
                            "b=2", "a = 1", "not a key line", "", "[Unknown]", "x = some value ",
                            "[Beta]", "k=v"}));
    TIniFile ini(FPath);
    ini.WriteString("ALPHA", "A", "10");  // names compare without case
    ini.WriteString("Alpha", "c", "3");
    ini.WriteString("Gamma", "g", "7");
    // Where each write lands: the existing key keeps its spelling "a" and header "Alpha" and only
    // its value changes. The new key c goes after the section's last non-blank line, ahead of the
    // blank line before [Unknown]. The new section [Gamma] is appended after one blank line.
    EXPECT_EQ(ReadText(FPath),
              lines({"; written by hand", "orphan=before any section", "[Alpha]", "# comment", "b=2",
                     "a=10", "not a key line", "c=3", "", "[Unknown]", "x = some value ", "[Beta]", "k=v",
                     "", "[Gamma]", "g=7"}));
    // The spaces around the value stay in the file but are trimmed when read.
    EXPECT_EQ(ini.ReadString("Unknown", "x", ""), "some value");
    EXPECT_EQ(ini.ReadString("Beta", "k", ""), "v");  // no '\r' left on the value
  }
}

// Names compare without case. Within a section only the first occurrence of a key counts, and a
// later section with the same name is not read at all, so "late" stays absent and the first zeta
// wins.
TEST_F(IniFileTest, ReadsKeysInFileOrderAndTheFirstOccurrenceWins) {
  WriteText(FPath,
            "[S]\nzeta=1\nAlpha=2\nmid = three  \nalpha=shadowed\n"
            "[Other]\nq=1\n"
            "[s]\nzeta=from second section\nlate=1\n");
  TIniFile ini(FPath);
  // Keys come in file order with the file's own spelling; alpha, a case-insensitive duplicate of
  // Alpha, is left out.
  EXPECT_EQ(ini.ReadSection("S"), (std::vector<std::string>{"zeta", "Alpha", "mid"}));
  EXPECT_EQ(ini.ReadSectionValues("s"),
            (TIniFile::TValues{{"zeta", "1"}, {"Alpha", "2"}, {"mid", "three"}}));
  EXPECT_EQ(ini.ReadString("S", "ALPHA", ""), "2");
  EXPECT_EQ(ini.ReadString("S", "late", "absent"), "absent");
  // The second [s] does not show as a separate section name.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S", "Other"}));
}

// A value counts only as an optional sign, then decimal digits, with surrounding spaces, and it
// must fit in int. Hex forms, fractions, trailing text, a lone sign, a space after the sign and
// values one past either int limit all give the default -99.
TEST_F(IniFileTest, ReadIntegerAcceptsOnlyDecimalIntegers) {
  struct TCase {
    const char* Text;
    int Expected;  // -99 is the default
  };
  const TCase cases[] = {
      {"42", 42},           {" 7 ", 7},         {"+5", 5},           {"-16777201", -16777201},
      {"2147483647", std::numeric_limits<int>::max()},               {"2147483648", -99},
      {"-2147483649", -99}, {"abc", -99},       {"12abc", -99},      {"1.5", -99},
      {"0x10", -99},        {"$FF", -99},       {"", -99},           {"- 3", -99},
      {"+", -99},
  };
  // One object serves every case while WriteText replaces the file underneath, so each ReadInteger
  // must see the file's current content rather than anything read earlier.
  TIniFile ini(FPath);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("value \"") + c.Text + "\"");
    WriteText(FPath, std::string("[N]\nk=") + c.Text + "\n");
    EXPECT_EQ(ini.ReadInteger("N", "k", -99), c.Expected);
  }
}

// ReadBool parses like ReadInteger and returns true for any non-zero number, negative included.
// Text that is not a number, such as yes or true, returns the caller's default, as the two yes
// cases show.
TEST_F(IniFileTest, ReadBoolIsAnIntegerTest) {
  struct TCase {
    const char* Text;
    bool Def;
    bool Expected;
  };
  const TCase cases[] = {{"1", false, true},  {"0", true, false},   {"2", false, true}, {"-1", false, true},
                         {"yes", false, false}, {"yes", true, true}, {"true", false, false}};
  TIniFile ini(FPath);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("value \"") + c.Text + "\"");
    WriteText(FPath, std::string("[B]\nk=") + c.Text + "\n");
    EXPECT_EQ(ini.ReadBool("B", "k", c.Def), c.Expected);
  }
}

// The first write creates the file and section. Booleans are stored as 1 and 0, and UTF-8 text in
// the value passes through unchanged.
TEST_F(IniFileTest, WrittenValuesReadBack) {
  TIniFile ini(FPath);
  ini.WriteInteger("Main", "Int", -16777187);
  ini.WriteBool("Main", "On", true);
  ini.WriteBool("Main", "Off", false);
  ini.WriteString("Main", "Path", "/home/用户/项目 1/风电场.ravo");
  ini.WriteString("Main", "Empty", "");
  // The second write keeps Int at the top of the section instead of moving it after Empty.
  ini.WriteInteger("Main", "Int", 12);  // replaced in place

  EXPECT_EQ(ReadText(FPath),
            "[Main]\nInt=12\nOn=1\nOff=0\nPath=/home/用户/项目 1/风电场.ravo\nEmpty=\n");
  EXPECT_EQ(ini.ReadInteger("Main", "Int", 0), 12);
  EXPECT_TRUE(ini.ReadBool("Main", "On", false));
  EXPECT_FALSE(ini.ReadBool("Main", "Off", true));
  EXPECT_EQ(ini.ReadString("Main", "Path", ""), "/home/用户/项目 1/风电场.ravo");
  // A key with nothing after '=' exists and reads as empty, not as the default.
  EXPECT_TRUE(ini.ValueExists("Main", "Empty"));
  EXPECT_EQ(ini.ReadString("Main", "Empty", "def"), "");
  // An empty value is not a number, so ReadInteger falls back to 3 even though the key exists.
  EXPECT_EQ(ini.ReadInteger("Main", "Empty", 3), 3);
}

// b already exists and is updated where it stands. a and c are new and are appended in the order
// given after the section's last key, before the blank line that precedes [T].
TEST_F(IniFileTest, WriteSectionValuesUpdatesInPlaceAndAppendsInOrder) {
  WriteText(FPath, "[S]\nb=old\nkeep=1\n\n[T]\nt=1\n");
  TIniFile ini(FPath);
  ini.WriteSectionValues("S", {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  EXPECT_EQ(ReadText(FPath), "[S]\nb=2\nkeep=1\na=1\nc=3\n\n[T]\nt=1\n");
}

// A header followed only by comments counts as an absent section. Writing to it still reuses that
// header instead of appending a second [Empty].
TEST_F(IniFileTest, SectionWithoutKeysCountsAsAbsentAndItsHeaderIsReused) {
  WriteText(FPath, "[Empty]\n; nothing yet\n[Other]\nk=1\n");
  TIniFile ini(FPath);
  EXPECT_FALSE(ini.SectionExists("Empty"));
  EXPECT_TRUE(ini.SectionExists("other"));
  ini.WriteString("Empty", "a", "1");
  EXPECT_EQ(ReadText(FPath), "[Empty]\n; nothing yet\na=1\n[Other]\nk=1\n");
  EXPECT_TRUE(ini.SectionExists("Empty"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  // The text holds a repeated key b in [B] and a second section [a] that matches [A] without case.
  const std::string original = "[A]\na=1\n\n[B]\nb=1\nb=2\nc=3\n\n[a]\nagain=1\n";
  WriteText(FPath, original);
  TIniFile ini(FPath);

  // Removing names that are not there must leave the file byte for byte.
  ini.EraseSection("Nowhere");
  ini.DeleteKey("B", "nowhere");
  ini.DeleteKey("Nowhere", "b");
  EXPECT_EQ(ReadText(FPath), original);

  // The case-insensitive match applies to removals too: section "b" finds [B] and key "B" finds
  // both b lines.
  ini.DeleteKey("b", "B");  // every line of the key goes
  EXPECT_EQ(ReadText(FPath), "[A]\na=1\n\n[B]\nc=3\n\n[a]\nagain=1\n");
  EXPECT_FALSE(ini.ValueExists("B", "b"));

  // Each matching section goes with its header, its keys and its trailing blank line, leaving [B]
  // first in the file.
  ini.EraseSection("A");  // both sections of that name go
  EXPECT_EQ(ReadText(FPath), "[B]\nc=3\n");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.ReadString("A", "again", "gone"), "gone");

  // Erasing the last section leaves an empty file, not a deleted one.
  ini.EraseSection("B");
  EXPECT_EQ(ReadText(FPath), "");
}

// Interleaved writes from two objects all survive and an erase by one is seen by the other, so
// neither object keeps a private copy of the content between calls.
TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
  TIniFile first(FPath);
  TIniFile second(FPath);
  first.WriteString("S", "a", "1");
  second.WriteString("S", "b", "2");
  first.WriteString("S", "c", "3");
  EXPECT_EQ(second.ReadSection("S"), (std::vector<std::string>{"a", "b", "c"}));
  second.EraseSection("S");
  EXPECT_FALSE(first.SectionExists("S"));
}

// Five rewrites must leave test.ini as the only entry in the folder, with the 0640 mode set
// beforehand still in place after them.
TEST_F(IniFileTest, WritesLeaveNoTemporaryFilesAndKeepPermissions) {
  WriteText(FPath, "[S]\nk=1\n");
  ASSERT_EQ(::chmod(FPath.c_str(), 0640), 0);
  TIniFile ini(FPath);
  for (int i = 0; i < 5; ++i) ini.WriteInteger("S", "k", i);
  EXPECT_EQ(FolderEntries(FTemp.Path()), (std::vector<std::string>{"test.ini"}));
  EXPECT_EQ(fs::status(FPath).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Covers three kinds of unusable path. Every write throws EIniFileError and leaves the disk as it
// was.
TEST_F(IniFileTest, FailedWriteThrowsAndChangesNothing) {
  // A folder that does not exist.
  TIniFile nowhere(FTemp.File("missing/test.ini"));
  EXPECT_THROW(nowhere.WriteString("S", "k", "v"), EIniFileError);
  // The failed write must not create the missing folder on the way.
  EXPECT_FALSE(fs::exists(FTemp.File("missing")));

  // Paths that cannot be read: reads see an empty file, writes refuse to
  // replace what they could not read.
  fs::create_directory(FPath);  // a folder
  const std::string loop = FTemp.File("loop.ini");
  // A link that points at itself never resolves, so opening it fails.
  fs::create_symlink(loop, loop);  // a link to itself
  // Reads on these paths fall back to defaults. WriteString and EraseSection throw rather than
  // replace content they could not read with a file built from nothing.
  for (const std::string& path : {FPath, loop}) {
    SCOPED_TRACE(path);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
    EXPECT_THROW(ini.WriteString("S", "k", "v"), EIniFileError);
    EXPECT_THROW(ini.EraseSection("S"), EIniFileError);
  }
  EXPECT_TRUE(fs::is_directory(FPath));
  EXPECT_TRUE(fs::is_symlink(loop));

  // A file without read permission; a privileged user reads it anyway.
  const std::string locked = FTemp.File("locked.ini");
  WriteText(locked, "[S]\nk=1\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  // Runs only when access confirms the file is unreadable; for a user whom the mode does not stop,
  // the read would succeed and these expectations would not hold.
  if (::access(locked.c_str(), R_OK) != 0) {
    TIniFile ini(locked);
    EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
    EXPECT_THROW(ini.WriteString("S", "other", "v"), EIniFileError);
    // Read permission comes back before the content is read, to show the failed write left the
    // file unchanged.
    ASSERT_EQ(::chmod(locked.c_str(), 0600), 0);
    EXPECT_EQ(ReadText(locked), "[S]\nk=1\n");
  }
  // Sorted because directory order is unspecified. Exactly these three names proves that no failed
  // write left a leftover file beside them.
  std::vector<std::string> entries = FolderEntries(FTemp.Path());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"locked.ini", "loop.ini", "test.ini"}));
}

// A write through a symbolic link changes the target's content and leaves the link itself a link
// rather than a regular file.
TEST_F(IniFileTest, WritingThroughASymbolicLinkKeepsTheLink) {
  const std::string target = FTemp.File("real.ini");
  WriteText(target, "[S]\nk=1\n");
  fs::create_symlink(target, FPath);
  TIniFile(FPath).WriteString("S", "k", "2");
  EXPECT_TRUE(fs::is_symlink(FPath));
  EXPECT_EQ(ReadText(target), "[S]\nk=2\n");
}

// Each case would give a line that breaks the file or reads back differently: empty or bracketed
// section names; keys containing '=' or starting with '[', ';' or '#'; spaces at either end; line
// breaks anywhere; a carriage return in a value. All throw std::invalid_argument.
TEST_F(IniFileTest, RejectsNamesAndValuesThatWouldBreakTheFile) {
  struct TCase {
    const char* Section;
    const char* Key;
    const char* Value;
  };
  const TCase cases[] = {
      {"", "k", "v"},        {"a]b", "k", "v"},  {"a\nb", "k", "v"}, {" S", "k", "v"},
      {"S", "", "v"},        {"S", "a=b", "v"},  {"S", "a\nb", "v"}, {"S", "[k", "v"},
      {"S", ";k", "v"},      {"S", "#k", "v"},   {"S", " k", "v"},   {"S", "k ", "v"},
      {"S", "k", "line\nbreak"}, {"S", "k", "cr\r"},
  };
  TIniFile ini(FPath);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("[") + c.Section + "] " + c.Key + "=" + c.Value);
    EXPECT_THROW(ini.WriteString(c.Section, c.Key, c.Value), std::invalid_argument);
  }
  // No case created the file, so every name and value is checked before the file is touched.
  EXPECT_FALSE(fs::exists(FPath));
}

// ---------------------------------------------------------------------------
// TSysConfig

class SysConfigTest : public ::testing::Test {
protected:
  // A TSysConfig built without a path finds its file through the user places, so they point into
  // the temporary folder. TearDown clears them so later tests do not inherit that folder.
  void SetUp() override { Common::SetUserPlaces(TUserPlaces::Below(FTemp.Path().string())); }
  void TearDown() override { Common::SetUserPlaces({}); }

  TTempFolder FTemp;
  std::string FPath = FTemp.File("SysConfig.ini");
};

/// One key of the settings file, with the getter that shows it as a number.
struct TSettingKey {
  const char* Section;
  const char* Key;
  // Each getter's value, whether a digit format, a color, a level or a flag, is turned into int,
  // so one table can hold both the file text and the getter result.
  std::function<int(const TSysConfig&)> Get;
};

// Lists the keys in the order a first start writes them. The first-start check compares this order
// with the file, and the save check reuses the same table to compare a saved object with a
// reloaded one.
const std::vector<TSettingKey>& FirstStartKeys() {
  static const std::vector<TSettingKey> keys = {
      {"DecimalDigits", "DigitsFactor", [](const TSysConfig& c) { return int(c.DigitsFactor()); }},
      {"DecimalDigits", "DigitsAmount", [](const TSysConfig& c) { return int(c.DigitsAmount()); }},
      {"DecimalDigits", "DigitsPrice", [](const TSysConfig& c) { return int(c.DigitsPrice()); }},
      {"DecimalDigits", "DigitsWaterPrice", [](const TSysConfig& c) { return int(c.DigitsWaterPrice()); }},
      {"DecimalDigits", "DigitsSumPrice", [](const TSysConfig& c) { return int(c.DigitsSumPrice()); }},
      {"ColorOption", "ColorQuota", [](const TSysConfig& c) { return c.ColorQuota(); }},
      {"ColorOption", "ColorReadOnly", [](const TSysConfig& c) { return c.ColorReadOnly(); }},
      {"ColorOption", "ColorSelected", [](const TSysConfig& c) { return c.ColorSelected(); }},
      {"ColorOption", "ColorFocusCell", [](const TSysConfig& c) { return c.ColorFocusCell(); }},
      {"ReportLevel", "TotalBudget", [](const TSysConfig& c) { return c.TotalLevel(); }},
      {"ReportLevel", "AssistBudget", [](const TSysConfig& c) { return c.AssistLevel(); }},
      {"ReportLevel", "InstallBudget", [](const TSysConfig& c) { return c.InstallLevel(); }},
      {"ReportLevel", "BuildBudget", [](const TSysConfig& c) { return c.BuildLevel(); }},
      {"ReportLevel", "OtherBudget", [](const TSysConfig& c) { return c.OtherLevel(); }},
      {"AutoShowForms", "AutoShowConsumption", [](const TSysConfig& c) { return int(c.AutoShowConsumption()); }},
      {"AutoShowForms", "AutoShowBudgetDevice", [](const TSysConfig& c) { return int(c.AutoShowBudgetDevice()); }},
  };
  return keys;
}

// With no file present, the default constructor writes four sections holding sixteen keys in table
// order, and every getter returns exactly the value written.
TEST_F(SysConfigTest, FirstStartWritesTheFourSectionsWithTheBuiltInDefaults) {
  const TSysConfig config;  // the program folder's SysConfig.ini
  ASSERT_EQ(config.ConfigFile(), FPath);

  const TIniFile ini(FPath);
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"DecimalDigits", "ColorOption", "ReportLevel", "AutoShowForms"}));
  // Index-aligned with FirstStartKeys; the digit formats appear as their integer values.
  const std::vector<int> expected = {4, 4, 4, 6, 6, 11068404, -16777201, 16773335, -16777187,
                                     2, 4, 4, 4, 4, 0, 0};
  std::vector<std::string> keysInFile;
  for (const char* section : {"DecimalDigits", "ColorOption", "ReportLevel", "AutoShowForms"})
    for (const auto& key : ini.ReadSection(section)) keysInFile.push_back(key);
  // Comparing the total key count first shows the four sections hold no key outside the table
  // before each key is checked by position.
  ASSERT_EQ(keysInFile.size(), FirstStartKeys().size());
  for (std::size_t i = 0; i < FirstStartKeys().size(); ++i) {
    const TSettingKey& k = FirstStartKeys()[i];
    SCOPED_TRACE(std::string(k.Section) + "/" + k.Key);
    EXPECT_EQ(keysInFile[i], k.Key);
    EXPECT_EQ(ini.ReadString(k.Section, k.Key, ""), std::to_string(expected[i]));
    EXPECT_EQ(k.Get(config), expected[i]);
  }

  // No picture is installed: the welcome page is plain.
  EXPECT_EQ(config.BackGroundFile(), "");
  EXPECT_EQ(config.MaxUndoRedoLimit(), 5);
  EXPECT_EQ(config.YearStyle(), TSysConfig::ysNthYear);
  EXPECT_EQ(config.DatabaseKey(), "Ravo#Wind&Sun-16");
  EXPECT_EQ(config.RecoveryPassword(), "");  // no password is built in
}

// A file that already has every section is only read: keys it lacks take fallbacks but are not
// added, as the final comparison of the text shows.
TEST_F(SysConfigTest, ExistingSectionsAreReadNotCompleted) {
  const std::string text =
      "[DecimalDigits]\nDigitsPrice=3\n"
      "[ColorOption]\nColorQuota=255\n"
      "[ReportLevel]\nAssistBudget=1\n"
      "[AutoShowForms]\nAutoShowBudgetDevice=1\n"
      "[BackGroundFile]\nFilePath=/srv/bg.png\n"
      "[UnReDo]\nMaxUndoRedoLimit=8\n"
      "[YearStyle]\nYearStyle=1\n"
      "[RecentFile]\n0=/p/a.ravo\n";
  WriteText(FPath, text);
  const TSysConfig config(FPath);

  // Keys missing from an existing DecimalDigits section take 2 or 4, not
  // the built-in 4 or 6.
  EXPECT_EQ(config.DigitsFactor(), ftTwo);
  EXPECT_EQ(config.DigitsAmount(), ftTwo);
  EXPECT_EQ(config.DigitsPrice(), ftTwoNull);
  EXPECT_EQ(config.DigitsWaterPrice(), ftThree);
  EXPECT_EQ(config.DigitsSumPrice(), ftThree);
  // The other sections take the built-in defaults for missing keys.
  EXPECT_EQ(config.ColorQuota(), 255);
  EXPECT_EQ(config.ColorReadOnly(), clBtnFace);
  EXPECT_EQ(config.ColorSelected(), 16773335);
  EXPECT_EQ(config.ColorFocusCell(), clMenuHighlight);
  EXPECT_EQ(config.TotalLevel(), 2);
  EXPECT_EQ(config.AssistLevel(), 1);
  EXPECT_EQ(config.OtherLevel(), 4);
  EXPECT_FALSE(config.AutoShowConsumption());
  EXPECT_TRUE(config.AutoShowBudgetDevice());
  EXPECT_EQ(config.BackGroundFile(), "/srv/bg.png");
  EXPECT_EQ(config.MaxUndoRedoLimit(), 8);
  EXPECT_EQ(config.YearStyle(), TSysConfig::ysCalendarYear);

  EXPECT_EQ(ReadText(FPath), text);  // loading wrote nothing
}

// Each case writes a file with one key. A value that is not a decimal integer or names no known
// format falls back. MaxUndoRedoLimit below 1 is raised to 1 while unreadable text gives 5, and
// YearStyle outside its known values gives 0.
TEST_F(SysConfigTest, UnusableValuesFallBack) {
  struct TCase {
    const char* Section;
    const char* Key;
    const char* Text;
    std::function<int(const TSysConfig&)> Get;
    int Expected;
  };
  auto factor = [](const TSysConfig& c) { return int(c.DigitsFactor()); };
  auto sumPrice = [](const TSysConfig& c) { return int(c.DigitsSumPrice()); };
  auto undo = [](const TSysConfig& c) { return c.MaxUndoRedoLimit(); };
  auto yearStyle = [](const TSysConfig& c) { return c.YearStyle(); };
  const TCase cases[] = {
      {"DecimalDigits", "DigitsFactor", "abc", factor, 2},
      {"DecimalDigits", "DigitsFactor", "10", factor, 2},  // no such format
      {"DecimalDigits", "DigitsFactor", "-1", factor, 2},
      {"DecimalDigits", "DigitsFactor", "9", factor, 9},
      {"DecimalDigits", "DigitsSumPrice", "4.0", sumPrice, 4},
      {"ColorOption", "ColorQuota", "red", [](const TSysConfig& c) { return c.ColorQuota(); }, 11068404},
      {"ColorOption", "ColorReadOnly", "", [](const TSysConfig& c) { return c.ColorReadOnly(); }, -16777201},
      {"ReportLevel", "TotalBudget", "two", [](const TSysConfig& c) { return c.TotalLevel(); }, 2},
      {"AutoShowForms", "AutoShowConsumption", "yes",
       [](const TSysConfig& c) { return int(c.AutoShowConsumption()); }, 0},
      {"UnReDo", "MaxUndoRedoLimit", "many", undo, 5},
      {"UnReDo", "MaxUndoRedoLimit", "0", undo, 1},
      {"UnReDo", "MaxUndoRedoLimit", "-3", undo, 1},
      {"UnReDo", "MaxUndoRedoLimit", "1", undo, 1},
      {"YearStyle", "YearStyle", "2", yearStyle, 0},
      {"YearStyle", "YearStyle", "x", yearStyle, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + "/" + c.Key + "=" + c.Text);
    WriteText(FPath, std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Text + "\n");
    // A new object per case reads the file just written.
    EXPECT_EQ(c.Get(TSysConfig(FPath)), c.Expected);
  }
}

// In the Security section, the database key and the recovery record fall back when empty or
// unusable, and loading never adds, repairs or removes a key there.
TEST_F(SysConfigTest, SecurityKeysAreReadWithDefaultsAndNeverWrittenOnLoad) {
  const std::string record = TRecoveryRecord::Make("org-recovery").ToText();
  std::string damaged = record;
  // Changes the last character and then drops it, so the record is one hex digit short.
  damaged.back() = damaged.back() == '0' ? '1' : '0';
  damaged.pop_back();  // one hex digit short
  std::string tooManyRounds = record;
  // Swaps the round count field for a far larger one, and the case below expects the loader to
  // reject that record.
  tooManyRounds.replace(tooManyRounds.find("$600000$"), 8, "$2000000000$");
  struct TCase {
    std::string Text;  // the file
    const char* Key;
    std::string Recovery;
    // How many keys the Security section still holds after loading; it always equals the number in
    // the written text.
    size_t Keys;
  };
  const TCase cases[] = {
      {"", "Ravo#Wind&Sun-16", "", 0},
      {"[Security]\nDatabaseKey=Other key 123\nRecoveryPassword=" + record + "\n", "Other key 123", record, 2},
      // Empty texts count as not set: an empty key would mean "not encrypted".
      {"[Security]\nDatabaseKey=\nRecoveryPassword=\n", "Ravo#Wind&Sun-16", "", 2},
      // A record that cannot be used protects nothing; the master password of
      // earlier versions is no longer read.
      {"[Security]\nRecoveryPassword=" + damaged + "\n", "Ravo#Wind&Sun-16", "", 1},
      {"[Security]\nRecoveryPassword=" + tooManyRounds + "\n", "Ravo#Wind&Sun-16", "", 1},
      {"[Security]\nMasterPassword=pbkdf2-sha256$1000$aa$bb\n", "Ravo#Wind&Sun-16", "", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Removing the file first lets the empty-text case start with no file, and its count of 0
    // shows a first start writes no Security section.
    fs::remove(FPath);
    if (!c.Text.empty()) WriteText(FPath, c.Text);
    const TSysConfig config(FPath);
    EXPECT_EQ(config.DatabaseKey(), c.Key);
    EXPECT_EQ(config.RecoveryPassword(), c.Recovery);
    EXPECT_EQ(TIniFile(FPath).ReadSectionValues("Security").size(), c.Keys);
  }
}

// Every setter gets a value other than its default, and a new object must read all of them back.
// RecentFile, which no setter touches, keeps its keys and its place.
TEST_F(SysConfigTest, SaveWritesEverySettingAndLoadReadsItBack) {
  WriteText(FPath, "[RecentFile]\n0=/p/a.ravo\n1=/p/b.ravo\n");
  TSysConfig saved(FPath);
  saved.SetDigitsFactor(ftOne);
  saved.SetDigitsAmount(ftOneNull);
  saved.SetDigitsPrice(ftFourNull);
  saved.SetDigitsWaterPrice(ftPercent);
  saved.SetDigitsSumPrice(ftWan);
  saved.SetColorQuota(1);
  saved.SetColorReadOnly(-16777211);
  saved.SetColorSelected(0xFFFFFF);
  saved.SetColorFocusCell(0);
  saved.SetTotalLevel(1);
  saved.SetAssistLevel(2);
  saved.SetInstallLevel(3);
  saved.SetBuildLevel(5);
  saved.SetOtherLevel(6);
  saved.SetAutoShowConsumption(true);
  saved.SetAutoShowBudgetDevice(true);
  saved.SetBackGroundFile("/home/用户/图片/背景 1.png");
  saved.SetMaxUndoRedoLimit(20);
  saved.SetYearStyle(TSysConfig::ysCalendarYear);
  saved.SetDatabaseKey("another-key");
  const std::string record = TRecoveryRecord::Make("org-recovery").ToText();
  saved.SetRecoveryPassword(record);
  {
    // TIniFile writes reach the disk at once, so this legacy key is in the file when SaveSysConfig
    // runs, and the later check shows the save removes it.
    TIniFile ini(FPath);
    ini.WriteString("Security", "MasterPassword", "pbkdf2-sha256$100000$aa$bb");
  }
  saved.SaveSysConfig();

  const TSysConfig loaded(FPath);
  // The shared table compares every key by getter, with no second list of expected values.
  for (const TSettingKey& k : FirstStartKeys()) {
    SCOPED_TRACE(k.Key);
    EXPECT_EQ(k.Get(loaded), k.Get(saved));
  }
  EXPECT_EQ(loaded.BackGroundFile(), saved.BackGroundFile());
  EXPECT_EQ(loaded.MaxUndoRedoLimit(), 20);
  EXPECT_EQ(loaded.YearStyle(), TSysConfig::ysCalendarYear);
  EXPECT_EQ(loaded.DatabaseKey(), "another-key");
  EXPECT_EQ(loaded.RecoveryPassword(), record);

  const TIniFile ini(FPath);
  // Constructing wrote the four missing default sections after RecentFile, then the direct write
  // appended Security. The save updates those in place and appends the last three.
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"RecentFile", "DecimalDigits", "ColorOption", "ReportLevel",
                                      "AutoShowForms", "Security", "BackGroundFile", "UnReDo",
                                      "YearStyle"}));  // "Security" was there before the save
  // Saving drops the master password of earlier versions.
  EXPECT_EQ(ini.ReadSectionValues("Security"),
            (TIniFile::TValues{{"DatabaseKey", "another-key"}, {"RecoveryPassword", record}}));
  EXPECT_EQ(ini.ReadSectionValues("RecentFile"),
            (TIniFile::TValues{{"0", "/p/a.ravo"}, {"1", "/p/b.ravo"}}));
}

// Neither a path under a missing folder nor a path that is a folder can hold the file.
// Construction still must not throw, getters give their defaults, and only SaveSysConfig reports
// the failure.
TEST_F(SysConfigTest, UnwritableSettingsFileGivesDefaults) {
  for (const std::string& path : {FTemp.File("missing/SysConfig.ini"), FTemp.Path().string()}) {
    SCOPED_TRACE(path);
    std::unique_ptr<TSysConfig> config;
    ASSERT_NO_THROW(config = std::make_unique<TSysConfig>(path));
    EXPECT_EQ(config->DigitsFactor(), ftThree);
    EXPECT_EQ(config->DigitsSumPrice(), ftFour);
    EXPECT_EQ(config->ColorReadOnly(), clBtnFace);
    EXPECT_EQ(config->MaxUndoRedoLimit(), 5);
    EXPECT_THROW(config->SaveSysConfig(), EIniFileError);
  }
  // Neither the constructors nor the failed saves created the missing folder.
  EXPECT_FALSE(fs::exists(FTemp.File("missing")));
}

}  // namespace
}  // namespace ravo
