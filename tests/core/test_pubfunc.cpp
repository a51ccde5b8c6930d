// Shared helpers: number formats and decimal rounding, message boxes, paths,
// identifiers and the file helpers.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "store/uPubFunc.h"

namespace ravo {
namespace {

namespace fs = std::filesystem;

using TTempFolder = test::TTempDir;
using test::ReadText;
using test::WriteText;

/// The message of the std::invalid_argument `f` throws; fails when it
/// throws nothing.
template <class F>
std::string InvalidArgumentMessage(F f) {
  // Runs f inside a try that catches only std::invalid_argument, so any other exception escapes
  // and fails the test; a normal return falls through to the failure below.
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  // ADD_FAILURE records a non-fatal failure so the calling test keeps running; the empty string
  // returned then also makes the caller's find check fail.
  ADD_FAILURE() << "no std::invalid_argument thrown";
  return {};
}

// ---------------------------------------------------------------------------
// Formats and rounding

TEST(FormatByTypeTest, FormatsRoundingHalvesToEvenInDecimal) {
  // Kept in a variable so the table can test both INF and -INF.
  const Extended inf = std::numeric_limits<Extended>::infinity();
  struct TCase {
    TFormatType Type;
    Extended Value;
    const char* Expected;
  };
  // Each row pairs a format with an input and the exact text expected. Rows cover hiding zero,
  // half-to-even rounding judged on the decimal value, carries into a new digit, the sign of a
  // zero result, very small and very large magnitudes, and values that are not numbers.
  const TCase cases[] = {
      // zero: the plain formats show it, the others show nothing
      {ftOne, 0, "0.0"},
      {ftTwo, 0, "0.00"},
      {ftThree, 0, "0.000"},
      {ftFour, 0, "0.0000"},
      {ftOneNull, 0, ""},
      {ftTwoNull, 0, ""},
      {ftThreeNull, 0, ""},
      {ftFourNull, 0, ""},
      {ftPercent, 0, ""},
      {ftWan, 0, ""},
      {ftTwoNull, -0.0, ""},
      // the Null kinds use the full pattern for other values
      {ftTwoNull, 1.5, "1.50"},
      {ftOneNull, 2, "2.0"},
      {ftTwoNull, 0.004, "0.00"},
      {ftPercent, 0.125, "0.12"},
      {ftWan, 12.345678, "12.3457"},
      // exact decimal halves go to the even neighbour ...
      {ftTwo, 0.125, "0.12"},
      {ftTwo, 0.375, "0.38"},
      {ftTwo, 0.005, "0.00"},
      {ftTwo, 0.015, "0.02"},
      {ftOne, 0.25, "0.2"},
      {ftOne, 0.35, "0.4"},
      {ftOne, -0.25, "-0.2"},
      {ftOne, -0.35, "-0.4"},
      {ftFour, 0.00005, "0.0000"},
      {ftFour, 0.00015, "0.0002"},
      {ftThree, 1234567.8915, "1234567.892"},
      {ftTwo, 123456789012.345, "123456789012.34"},
      // ... even where the binary value lies just below the half
      {ftTwo, 2.675, "2.68"},
      {ftTwo, 1.015, "1.02"},
      {ftTwo, -1.005, "-1.00"},
      // a product computed by the engine: 1.05 * 1.5 is 1.5750000000000002
      {ftTwo, 1.05 * 1.5, "1.58"},
      // not a half
      {ftTwo, 0.0051, "0.01"},
      {ftTwo, 0.125000001, "0.13"},
      {ftTwo, 0.1 + 0.2, "0.30"},
      // carries
      {ftTwo, 9.995, "10.00"},
      {ftTwo, 99.999, "100.00"},
      {ftOne, 9.96, "10.0"},
      // no minus sign on a zero result
      {ftTwo, -0.0, "0.00"},
      {ftTwo, -0.004, "0.00"},
      {ftOne, -0.05, "0.0"},
      // magnitudes
      {ftTwo, 1.23e-7, "0.00"},
      {ftTwo, 1e20, "100000000000000000000.00"},
      {ftFour, -12345.6789, "-12345.6789"},
      // not numbers
      {ftTwo, std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
      {ftTwo, inf, "INF"},
      {ftTwoNull, -inf, "-INF"},
  };
  for (const TCase& c : cases) {
    // The value is cast to double only for printing, so a failing row can be found in the table
    // from the trace.
    SCOPED_TRACE(testing::Message() << "type " << int(c.Type) << ", value " << double(c.Value));
    EXPECT_EQ(FormatByType(c.Type, c.Value), c.Expected);
  }
}

TEST(FormatByTypeTest, TheLargestNumberKeepsAllItsDigits) {
  // The largest finite value is an integer of 309 digits: shown in full,
  // never as an exponent, and rounding leaves it as it is.
  const double largest = std::numeric_limits<double>::max();
  const std::string shown = FormatByType(ftOne, largest);
  // For ftOne a 309-digit integer part plus the point and one decimal gives 311 characters, so
  // substr(309) is exactly the ".0" tail.
  ASSERT_EQ(shown.size(), 309u + 2u);
  // The first 17 digits are those of 1.7976931348623157e308, the largest finite double.
  EXPECT_EQ(shown.substr(0, 17), "17976931348623157");
  EXPECT_EQ(shown.substr(309), ".0");
  // Checks that rounding returns this huge integer unchanged, on the negative side as well.
  EXPECT_EQ(RoundByType(ftOne, -largest), -largest);
}

// RoundByType must return the number FormatByType shows. For example, 2.675 gives 2.68 even though
// the nearest double lies just below 2.675, and 0.125 gives 0.12 by half-to-even.
TEST(RoundByTypeTest, GivesTheNumberThatIsShown) {
  struct TCase {
    TFormatType Type;
    Extended Value;
    Extended Expected;
  };
  // The rows with 0 show that the Null kinds, ftPercent and ftWan, which format zero as empty
  // text, still round zero to the number 0.
  const TCase cases[] = {
      {ftTwo, 0.125, 0.12},
      {ftTwo, 2.675, 2.68},
      {ftTwo, 0.1 + 0.2, 0.3},  // the double nearest 0.3, not the sum
      {ftOne, 2.25, 2.2},
      {ftWan, 12.345678, 12.3457},
      {ftFourNull, -7.00005, -7.0},
      {ftTwoNull, 0, 0},
      {ftPercent, 0, 0},
      {ftWan, 0, 0},
      {ftTwo, 1234.5, 1234.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.Type) << ", value " << double(c.Value));
    EXPECT_EQ(RoundByType(c.Type, c.Value), c.Expected);
  }
  // -0.04 rounds to one decimal as zero. The result must be +0, not -0, to match the unsigned
  // "0.0" that FormatByType shows.
  EXPECT_FALSE(std::signbit(RoundByType(ftOne, -0.04)));
  // NaN passes through rounding as NaN rather than turning into a number.
  EXPECT_TRUE(std::isnan(RoundByType(ftTwo, std::numeric_limits<Extended>::quiet_NaN())));
}

// RoundTo(value, digit) rounds to a multiple of 10^digit. A negative digit keeps decimals, and a
// positive one rounds left of the point. For example, 1250 at digit 2 is a tie between 1200 and
// 1300 and goes to 1200 because 12 is even, while 1350 goes to 1400.
TEST(RoundToTest, RoundsToAPowerOfTenWithHalvesToEven) {
  struct TCase {
    Extended Value;
    int Digit;
    Extended Expected;
  };
  // The edge rows use the limits ±20. 123 at 10^20 becomes 0, 5e19 is exactly half of 1e20 and
  // goes to the even 0, and 1.5e20 goes to 2e20. At 10^-20, 7 and 0.1 come back unchanged.
  const TCase cases[] = {
      {1.235, -2, 1.24},  {1.245, -2, 1.24},    {2.675, -2, 2.68},     {2.5, 0, 2},
      {3.5, 0, 4},         {-2.5, 0, -2},         {0.5, 0, 0},            {-0.004, -2, 0},
      {1250, 2, 1200},      {1350, 2, 1400},        {1234.5678, 1, 1230},   {1234.5678, -3, 1234.568},
      {7, -20, 7},          {123, 20, 0},           {5e19, 20, 0},          {1.5e20, 20, 2e20},
      {0.1, -20, 0.1},    {1.05 * 1.5, -2, 1.58},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << double(c.Value) << " to 10^" << c.Digit);
    EXPECT_EQ(RoundTo(c.Value, c.Digit), c.Expected);
  }
}

TEST(RoundToTest, DigitOutsideTheRangeIsRefusedWithItsValue) {
  // Digits 21 and -21 lie just outside the accepted range, and the message must name the rejected
  // digit in parentheses.
  EXPECT_NE(InvalidArgumentMessage([] { RoundTo(1, 21); }).find("(21)"), std::string::npos);
  EXPECT_NE(InvalidArgumentMessage([] { RoundTo(1, -21); }).find("(-21)"), std::string::npos);
}

// FormatFixed uses the same half-to-even rule: 2.5 and 1234.5 with no decimals give "2" and
// "1234", and -0.4 gives "0" with no sign.
TEST(FormatFixedTest, FormatsWithTheGivenNumberOfDecimals) {
  struct TCase {
    Extended Value;
    int Decimals;
    const char* Expected;
  };
  const TCase cases[] = {
      {3.14159, 3, "3.142"},
      {2.5, 0, "2"},
      {1234.5, 0, "1234"},
      {-0.4, 0, "0"},
      {0.001, 2, "0.00"},
      {-12.5, 1, "-12.5"},
      // the shortest text of 0.1, not the binary expansion 0.1000000000000000055...
      {0.1, 20, "0.10000000000000000000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << double(c.Value) << " with " << c.Decimals);
    EXPECT_EQ(FormatFixed(c.Value, c.Decimals), c.Expected);
  }
  // The accepted decimal counts run from 0 to 20, so -1 and 21 are the first values refused, each
  // named in the message.
  EXPECT_NE(InvalidArgumentMessage([] { FormatFixed(1, -1); }).find("(-1)"), std::string::npos);
  EXPECT_NE(InvalidArgumentMessage([] { FormatFixed(1, 21); }).find("(21)"), std::string::npos);
}

// GetFormatStr has two forms. The out-parameter form overwrites fmt for every type except ftWan,
// where the caller's pattern is kept. The returning form gives an empty string for ftWan.
TEST(GetFormatStrTest, GivesTheGridFormatAndLeavesItAloneForWan) {
  const std::pair<TFormatType, const char*> cases[] = {
      {ftOne, "0.0"},     {ftOneNull, "0.#"},     {ftTwo, "0.00"},    {ftTwoNull, "0.##"},
      {ftThree, "0.000"}, {ftThreeNull, "0.###"}, {ftFour, "0.0000"}, {ftFourNull, "0.####"},
      {ftPercent, "0.00"},
  };
  for (const auto& [type, expected] : cases) {
    SCOPED_TRACE(int(type));
    // Starting from a non-empty value proves the pattern replaces fmt rather than being appended
    // to it.
    std::string fmt = "previous";
    Common::GetFormatStr(type, fmt);
    EXPECT_EQ(fmt, expected);
    EXPECT_EQ(Common::GetFormatStr(type), expected);
  }
  // A grouped pattern the caller already holds must survive the ftWan call untouched.
  std::string fmt = "#,##0.0000";
  Common::GetFormatStr(ftWan, fmt);
  EXPECT_EQ(fmt, "#,##0.0000");
  EXPECT_EQ(Common::GetFormatStr(ftWan), "");
}

// ---------------------------------------------------------------------------
// Message boxes

class TRecordingSink : public IMessageSink {
public:
  // Records every call, then answers from the queue in order. Once the queue is empty it answers
  // -1, so an unplanned call shows up as a wrong result.
  int MsgBox(const std::string& text, TMsgType type) override {
    Calls.emplace_back(text, type);
    const int answer = Answers.empty() ? -1 : Answers.front();
    if (!Answers.empty()) Answers.pop_front();
    return answer;
  }
  std::deque<int> Answers;
  std::vector<std::pair<std::string, TMsgType>> Calls;
};

class MsgBoxTest : public ::testing::Test {
protected:
  // Detaches the sink after each test so no later test calls into a sink object that has already
  // been destroyed.
  void TearDown() override { Common::SetMessageSink(nullptr); }
};

// mrYes and mrNo are expected to equal 6 and 7. mtAbortRetryIgnore never reaches the sink: it
// returns 0 and consumes no queued answer, so the fourth answer, mrRetry, goes to the
// mtRetryCancel call.
TEST_F(MsgBoxTest, SinkAnswersEveryKindButAbortRetryIgnore) {
  TRecordingSink sink;
  sink.Answers = {mrYes, mrNo, mrCancel, mrRetry};
  Common::SetMessageSink(&sink);
  EXPECT_EQ(Common::MsgBox("保存修改吗？", mtQuery), 6);
  EXPECT_EQ(Common::MsgBox("保存修改吗？", mtQuery), 7);
  EXPECT_EQ(Common::MsgBox("关闭项目？", mtQueryCancel), mrCancel);
  EXPECT_EQ(Common::MsgBox("ignored", mtAbortRetryIgnore), 0);
  EXPECT_EQ(Common::MsgBox("文件被占用", mtRetryCancel), mrRetry);
  // Only four calls are recorded for five MsgBox calls, because the abort-retry-ignore call was
  // never passed on.
  EXPECT_EQ(sink.Calls, (std::vector<std::pair<std::string, TMsgType>>{{"保存修改吗？", mtQuery},
                                                                        {"保存修改吗？", mtQuery},
                                                                        {"关闭项目？", mtQueryCancel},
                                                                        {"文件被占用", mtRetryCancel}}));
}

// Without a sink, MsgBox writes "[label] text" and a newline to stderr and returns the type's
// default button, and MsgDefaultResult must give the same number. mtRetryCancel prints the warning
// label and returns 4; mtAbortRetryIgnore prints nothing and returns 0.
TEST_F(MsgBoxTest, WithoutASinkPrintsAndTakesTheDefaultButton) {
  struct TCase {
    TMsgType Type;
    const char* Printed;
    int Result;
  };
  const TCase cases[] = {
      {mtInfo, "[提示] 计算完成\n", 1},     {mtWarning, "[警告] 计算完成\n", 1},
      {mtError, "[出错] 计算完成\n", 1},    {mtQuery, "[确认] 计算完成\n", 6},
      {mtQueryCancel, "[确认] 计算完成\n", 6}, {mtRetryCancel, "[警告] 计算完成\n", 4},
      {mtAbortRetryIgnore, "", 0},
  };
  TRecordingSink sink;
  Common::SetMessageSink(&sink);
  // Installing and then clearing a sink checks that nullptr really detaches it; the final check
  // confirms the sink got no calls.
  Common::SetMessageSink(nullptr);  // a sink that was removed gets nothing
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Type));
    // Captures stderr separately for each row so each printed line is compared on its own.
    testing::internal::CaptureStderr();
    const int result = Common::MsgBox("计算完成", c.Type);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Printed);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(Common::MsgDefaultResult(c.Type), c.Result);
  }
  EXPECT_TRUE(sink.Calls.empty());
}

// ---------------------------------------------------------------------------
// Program folder and paths

class AppDirTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Saves RAVO_APP_DIR because a later test changes it. The optional tells an unset variable
    // apart from an empty one.
    if (const char* env = std::getenv("RAVO_APP_DIR")) FSavedEnv = env;
  }
  void TearDown() override {
    // Clears the override so the next test resolves the program folder afresh.
    Common::SetAppDir("");
    if (FSavedEnv)
      ::setenv("RAVO_APP_DIR", FSavedEnv->c_str(), 1);
    else
      ::unsetenv("RAVO_APP_DIR");
  }
  std::optional<std::string> FSavedEnv;
};

// The portable folder holds DataTemplate and is used as the data folder itself. usr/bin has no
// DataTemplate, so share/ravo beside bin is expected even though it was never created. A trailing
// slash on the input changes nothing, and in each case the result ends with '/'.
TEST_F(AppDirTest, ReadOnlyDataComesFromTheProgramFolderOrTheInstalledDataFolder) {
  TTempFolder temp;
  const std::string root = temp.Path().string();
  // A build tree or an unpacked program: the data beside the executable.
  fs::create_directories(temp.Path() / "portable" / "DataTemplate");
  // An installation: bin/ and share/ravo/ below one prefix.
  fs::create_directories(temp.Path() / "usr" / "bin");
  struct {
    std::string AppDir, DataDir;
  } cases[] = {
      {root + "/portable", root + "/portable/"},
      {root + "/portable/", root + "/portable/"},
      {root + "/usr/bin", root + "/usr/share/ravo/"},
      {root + "/usr/bin/", root + "/usr/share/ravo/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.AppDir);
    Common::SetAppDir(c.AppDir);
    EXPECT_EQ(Common::GetDataDir(), c.DataDir);
    // Both the psSole and psJoint kinds are expected to use the same ElecProject.vte template.
    EXPECT_EQ(Common::GetStandProjectFileName(psSole), c.DataDir + "DataTemplate/ElecProject.vte");
    EXPECT_EQ(Common::GetStandProjectFileName(psJoint), c.DataDir + "DataTemplate/ElecProject.vte");
    EXPECT_EQ(Common::GetStandProjectFileName(psPurchase), c.DataDir + "DataTemplate/AcquireProject.db");
    EXPECT_EQ(Common::GetSampleProjectPath(), c.DataDir + "Projects/");
    // The only file read beside the program itself: the preset settings.
    EXPECT_EQ(Common::GetPresetConfigFile(), Common::GetAppDir() + "SysConfig.ini");
  }
}

/// Sets or removes environment variables for the life of the object.
class TScopedEnv {
public:
  void Set(const char* name, const char* value) {
    // Only the first Set for a name saves the original value, so later Sets of the same name still
    // restore what was there before the object existed.
    if (!FSaved.count(name)) {
      const char* old = std::getenv(name);
      // nullopt marks a variable that was unset, so the destructor unsets it instead of setting it
      // to an empty string.
      FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Restores every variable touched, in the map's order.
  ~TScopedEnv() {
    for (const auto& [name, value] : FSaved)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

private:
  std::map<std::string, std::optional<std::string>> FSaved;
};

// An unset XDG_CONFIG_HOME and an empty XDG_CACHE_HOME both fall back to folders under HOME. The
// project folder goes under HOME/Documents even though the program folder is set to /opt/ravo.
TEST(UserPlacesTest, DefaultsFollowTheEnvironmentAndNeverTheProgramFolder) {
  TScopedEnv env;
  Common::SetAppDir("/opt/ravo");
  env.Set("HOME", "/home/张三");
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("XDG_CACHE_HOME", "");
  EXPECT_EQ(Common::GetConfigFile(), "/home/张三/.config/Ravo/SysConfig.ini");
  EXPECT_EQ(Common::GetTempPath(), "/home/张三/.cache/Ravo/");
  EXPECT_EQ(Common::GetProjectPath(), "/home/张三/Documents/Ravo/");
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Set("XDG_CACHE_HOME", "/var/cache/u");
  EXPECT_EQ(Common::GetConfigFile(), "/cfg/Ravo/SysConfig.ini");
  EXPECT_EQ(Common::GetTempPath(), "/var/cache/u/Ravo/");

  // What the desktop says overrides field by field; an empty field keeps
  // the default.
  Common::SetUserPlaces({"/d/config", "", "/d/文档/Ravo"});
  EXPECT_EQ(Common::GetConfigFile(), "/d/config/SysConfig.ini");
  // The empty second field keeps the cache path taken from XDG_CACHE_HOME above.
  EXPECT_EQ(Common::GetTempPath(), "/var/cache/u/Ravo/");
  EXPECT_EQ(Common::GetProjectPath(), "/d/文档/Ravo/");
  // Below puts settings, Temp and Projects all under one root.
  Common::SetUserPlaces(TUserPlaces::Below("/portable"));
  EXPECT_EQ(Common::GetConfigFile(), "/portable/SysConfig.ini");
  EXPECT_EQ(Common::GetTempPath(), "/portable/Temp/");
  EXPECT_EQ(Common::GetProjectPath(), "/portable/Projects/");
  // Clearing both overrides brings back the environment defaults, which the last check confirms.
  Common::SetUserPlaces({});
  Common::SetAppDir("");
  EXPECT_EQ(Common::GetConfigFile(), "/cfg/Ravo/SysConfig.ini");
}

class PrepareUserPlacesTest : public ::testing::Test {
protected:
  // Points all three user places into the temporary folder so PrepareUserPlaces never touches the
  // real home folder.
  void SetUp() override {
    fs::create_directories(FProgram / "Projects");
    fs::create_directories(FProgram / "DataTemplate");
    Common::SetAppDir(FProgram.string());
    Common::SetUserPlaces({(FTemp.Path() / "config").string(), (FTemp.Path() / "cache").string(),
                           (FTemp.Path() / "文档" / "Ravo").string()});
  }
  void TearDown() override {
    Common::SetAppDir("");
    Common::SetUserPlaces({});
  }
  // FTemp must be declared before FProgram and FUserProjects: members initialize in declaration
  // order, and both paths call FTemp.Path().
  TTempFolder FTemp;
  fs::path FProgram = FTemp.Path() / "program";
  fs::path FUserProjects = FTemp.Path() / "文档" / "Ravo";
};

// With false, the preset settings are copied only while the user has no settings file, and no user
// project folder is made.
TEST_F(PrepareUserPlacesTest, PresetSettingsAreTheDefaultsOfANewUserOnly) {
  WriteText((FProgram / "SysConfig.ini").string(), "[DecimalDigits]\nDigitsPrice=1\n");
  Common::PrepareUserPlaces(false);
  EXPECT_EQ(ReadText(Common::GetConfigFile()), "[DecimalDigits]\nDigitsPrice=1\n");
  // The user's own settings win from then on; the preset is never written.
  WriteText(Common::GetConfigFile(), "[DecimalDigits]\nDigitsPrice=2\n");
  WriteText((FProgram / "SysConfig.ini").string(), "[DecimalDigits]\nDigitsPrice=3\n");
  Common::PrepareUserPlaces(false);
  EXPECT_EQ(ReadText(Common::GetConfigFile()), "[DecimalDigits]\nDigitsPrice=2\n");
  EXPECT_EQ(ReadText((FProgram / "SysConfig.ini").string()), "[DecimalDigits]\nDigitsPrice=3\n");
  EXPECT_FALSE(fs::exists(FUserProjects));
}

// With true, only .ravo files from the program's Projects folder are copied; notes.txt is skipped.
// The source is made read-only so the test can show that the copy gains owner write permission.
TEST_F(PrepareUserPlacesTest, SamplesAreCopiedOnceAsWritableFiles) {
  WriteText((FProgram / "Projects" / "示例风电项目.ravo").string(), "wind");
  WriteText((FProgram / "Projects" / "notes.txt").string(), "not a project");
  fs::permissions(FProgram / "Projects" / "示例风电项目.ravo", fs::perms::owner_read | fs::perms::group_read);
  Common::PrepareUserPlaces(true);
  // No preset: the settings folder is made, no settings file is invented.
  EXPECT_TRUE(fs::is_directory(FTemp.Path() / "config"));
  EXPECT_FALSE(fs::exists(Common::GetConfigFile()));
  const fs::path copy = FUserProjects / "示例风电项目.ravo";
  EXPECT_EQ(ReadText(copy.string()), "wind");
  EXPECT_FALSE(fs::exists(FUserProjects / "notes.txt"));
  EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none);
  // A sample the user deleted stays deleted on the next start.
  fs::remove(FUserProjects / "示例风电项目.ravo");
  WriteText((FUserProjects / "mine.ravo").string(), "mine");
  // The second run must not bring back the deleted sample and must leave the user's own file in
  // place.
  Common::PrepareUserPlaces(true);
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(FUserProjects / "mine.ravo"));
}

// The order is SetAppDir, then RAVO_APP_DIR, then the folder of the executable read from
// /proc/self/exe. An empty RAVO_APP_DIR counts as unset, and the result always ends with a slash.
TEST_F(AppDirTest, OverrideThenEnvironmentThenExecutableFolder) {
  ::setenv("RAVO_APP_DIR", "/srv/from-env", 1);
  Common::SetAppDir("/opt/override");
  EXPECT_EQ(Common::GetAppDir(), "/opt/override/");
  Common::SetAppDir("");
  EXPECT_EQ(Common::GetAppDir(), "/srv/from-env/");
  ::setenv("RAVO_APP_DIR", "", 1);
  const std::string exeDir = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(Common::GetAppDir(), exeDir);
  ::unsetenv("RAVO_APP_DIR");
  EXPECT_EQ(Common::GetAppDir(), exeDir);
}

// ---------------------------------------------------------------------------
// Names and identifiers

TEST(GetFileNameWithoutExtTest, DropsFolderAndEveryOccurrenceOfTheExtension) {
  // Folder parts are dropped even when they contain dots. Every ".ravo" occurrence is removed, so
  // "x.ravo.backup.ravo" becomes "x.backup", while other names lose only their last extension.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/Projects/风电场.ravo", "风电场"},
      {"a/b/Project.v2.ravo", "Project.v2"},
      {"x.ravo.backup.ravo", "x.backup"},
      {"report.xlsx", "report"},
      {"/dir.with.dots/file", "file"},
      {"noext", "noext"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Common::GetFileNameWithoutExt(path), expected);
  }
}

// Expects 32 upper-case hex digits without dashes, in the version 4 layout: index 12 is the
// version digit '4' and index 16 is one of 8, 9, A or B. A thousand calls must give no duplicate.
TEST(GetGuidTest, VersionFourInUpperCaseHexAndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string guid = Common::GetGuid();
    ASSERT_EQ(guid.size(), 32u) << guid;
    ASSERT_EQ(guid.find_first_not_of("0123456789ABCDEF"), std::string::npos) << guid;
    ASSERT_EQ(guid[12], '4') << guid;
    ASSERT_NE(std::string("89AB").find(guid[16]), std::string::npos) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(GetComputerNameTest, IsTheHostName) {
  const std::string name = Common::GetComputerName();
  // The test checks only that the name is non-empty and carries no embedded NUL.
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(name.find('\0'), std::string::npos);
}

// ---------------------------------------------------------------------------
// File lock and copy

class FileHelperTest : public ::testing::Test {
protected:
  TTempFolder FTemp;
  // Relies on FTemp being declared first, for the same initialization-order reason as the fixture
  // above.
  std::string FFile = FTemp.File("项目.ravo");
  void SetUp() override { WriteText(FFile, "project"); }
};

TEST_F(FileHelperTest, LockHeldInThisProcessMakesTheFileInUse) {
  // A missing file, even one in a missing folder, counts as not in use rather than as an error.
  EXPECT_FALSE(IsFileInUse(FTemp.File("missing.ravo")));
  EXPECT_FALSE(IsFileInUse(FTemp.File("missing/deeper.ravo")));
  EXPECT_FALSE(IsFileInUse(FFile));
  // Probing twice shows that a probe takes no lock of its own.
  EXPECT_FALSE(IsFileInUse(FFile));  // probing leaves no lock behind

  TFileLock missing;
  EXPECT_FALSE(missing.Acquire(FTemp.File("missing.ravo")));
  EXPECT_FALSE(missing.IsLocked());

  TFileLock lock;
  ASSERT_TRUE(lock.Acquire(FFile));
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_EQ(lock.Path(), FFile);
  EXPECT_TRUE(IsFileInUse(FFile));
  EXPECT_TRUE(IsFileInUse(FFile));  // a probe does not break the lock
  TFileLock second;
  // A second lock object in the same process is refused, so the lock is held per object, not per
  // process.
  EXPECT_FALSE(second.Acquire(FFile));

  lock.Release();
  EXPECT_FALSE(lock.IsLocked());
  // Release also clears the path, and the freed file can then be locked by another object.
  EXPECT_EQ(lock.Path(), "");
  EXPECT_FALSE(IsFileInUse(FFile));
  EXPECT_TRUE(second.Acquire(FFile));
}

TEST_F(FileHelperTest, LockFollowsItsOwner) {
  {
    TFileLock lock;
    ASSERT_TRUE(lock.Acquire(FFile));
    // Moving transfers the lock and leaves the source unlocked, so the file is released exactly
    // once.
    TFileLock moved(std::move(lock));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(moved.IsLocked());
    EXPECT_TRUE(IsFileInUse(FFile));

    // Acquiring another file gives the first one up.
    const std::string other = FTemp.File("other.ravo");
    WriteText(other, "x");
    ASSERT_TRUE(moved.Acquire(other));
    EXPECT_FALSE(IsFileInUse(FFile));
    EXPECT_TRUE(IsFileInUse(other));

    TFileLock assigned;
    ASSERT_TRUE(assigned.Acquire(FFile));
    // Move assignment first drops the lock the target already holds, then takes over the source's
    // lock.
    assigned = std::move(moved);  // drops FFile, takes over other
    EXPECT_FALSE(IsFileInUse(FFile));
    EXPECT_TRUE(IsFileInUse(other));
  }
  // Leaving the scope destroys all three objects and releases whatever they still held.
  EXPECT_FALSE(IsFileInUse(FFile));
  EXPECT_FALSE(IsFileInUse(FTemp.File("other.ravo")));
}

TEST_F(FileHelperTest, LockIsSeenByAnotherProcess) {
  TFileLock lock;
  ASSERT_TRUE(lock.Acquire(FFile));
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // The child probes the file and reports through its exit status. _exit skips atexit handlers and
  // stdio flushing, so the child does not run the test framework's shutdown a second time.
  if (child == 0) _exit(IsFileInUse(FFile) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileHelperTest, CopyFileToCopiesBytesAndHonoursFailIfExists) {
  // The length is given explicitly because the literal contains a NUL. The NUL, 0xFF, CR LF and
  // 0x80 show that the copy is byte for byte, with no text translation.
  const std::string bytes("a\0b\xFF\r\n\x80 end", 11);
  WriteText(FFile, bytes);
  const std::string target = FTemp.File("copy.ravo");

  EXPECT_TRUE(CopyFileTo(FFile, target, true));
  EXPECT_EQ(ReadText(target), bytes);

  WriteText(target, "old");
  // With failIfExists true, an existing target makes the copy fail and leaves the target's content
  // as it was.
  EXPECT_FALSE(CopyFileTo(FFile, target, true));
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_TRUE(CopyFileTo(FFile, target, false));
  EXPECT_EQ(ReadText(target), bytes);
}

// Each case must return false. Afterwards the source is unchanged, so a copy onto itself does not
// truncate it, and no partial target file is left behind.
TEST_F(FileHelperTest, CopyFileToFailsWithoutHarm) {
  struct TCase {
    const char* What;
    std::string Source;
    std::string Target;
  };
  const TCase cases[] = {
      {"missing source", FTemp.File("missing.ravo"), FTemp.File("t1.ravo")},
      {"source is a folder", FTemp.Path().string(), FTemp.File("t2.ravo")},
      {"target folder missing", FFile, FTemp.File("missing/t3.ravo")},
      {"onto itself", FFile, FFile},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_FALSE(CopyFileTo(c.Source, c.Target, false));
  }
  EXPECT_EQ(ReadText(FFile), "project");
  EXPECT_FALSE(fs::exists(FTemp.File("t1.ravo")));
  EXPECT_FALSE(fs::exists(FTemp.File("t2.ravo")));
}

}  // namespace
}  // namespace ravo
