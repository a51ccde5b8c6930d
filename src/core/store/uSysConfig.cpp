#include "uSysConfig.h"

#include "uIniFile.h"
#include "uProjectKey.h"

namespace ravo {

namespace {

constexpr char kDecimalDigits[] = "DecimalDigits";
constexpr char kColorOption[] = "ColorOption";
constexpr char kReportLevel[] = "ReportLevel";
constexpr char kAutoShowForms[] = "AutoShowForms";
constexpr char kBackGroundFile[] = "BackGroundFile";
constexpr char kUnReDo[] = "UnReDo";
constexpr char kYearStyle[] = "YearStyle";
constexpr char kSecurity[] = "Security";

// Taken for a key of DecimalDigits that is missing from a section that
// exists (the ordinal 2 or 4, a step below the built-in default).
constexpr TFormatType kFallbackDigits = ftTwo;
constexpr TFormatType kFallbackDigitsFine = ftThree;

std::string Ordinal(TFormatType type) { return std::to_string(static_cast<int>(type)); }
std::string Text(int value) { return std::to_string(value); }
std::string Text(bool value) { return value ? "1" : "0"; }

/// A format stored by its ordinal; an ordinal outside ftOne..ftWan counts
/// as not stored.
TFormatType ReadFormat(const TIniFile& ini, const char* key, TFormatType fallback) {
  const int ordinal = ini.ReadInteger(kDecimalDigits, key, static_cast<int>(fallback));
  if (ordinal < static_cast<int>(ftOne) || ordinal > static_cast<int>(ftWan)) return fallback;
  return static_cast<TFormatType>(ordinal);
}

/// The keys of the four sections written on first start (and by
/// SaveSysConfig), in file order.
TIniFile::TValues DigitsValues(const TSysConfig& c) {
  return {{"DigitsFactor", Ordinal(c.DigitsFactor())},
          {"DigitsAmount", Ordinal(c.DigitsAmount())},
          {"DigitsPrice", Ordinal(c.DigitsPrice())},
          {"DigitsWaterPrice", Ordinal(c.DigitsWaterPrice())},
          {"DigitsSumPrice", Ordinal(c.DigitsSumPrice())}};
}

TIniFile::TValues ColorValues(const TSysConfig& c) {
  return {{"ColorQuota", Text(c.ColorQuota())},
          {"ColorReadOnly", Text(c.ColorReadOnly())},
          {"ColorSelected", Text(c.ColorSelected())},
          {"ColorFocusCell", Text(c.ColorFocusCell())}};
}

TIniFile::TValues LevelValues(const TSysConfig& c) {
  return {{"TotalBudget", Text(c.TotalLevel())},
          {"AssistBudget", Text(c.AssistLevel())},
          {"InstallBudget", Text(c.InstallLevel())},
          {"BuildBudget", Text(c.BuildLevel())},
          {"OtherBudget", Text(c.OtherLevel())}};
}

TIniFile::TValues AutoShowValues(const TSysConfig& c) {
  return {{"AutoShowConsumption", Text(c.AutoShowConsumption())},
          {"AutoShowBudgetDevice", Text(c.AutoShowBudgetDevice())}};
}

/// Writes a section of defaults on first start.  The settings file is a
/// convenience: a read-only program folder must not stop the program.
void WriteIfPossible(TIniFile& ini, const char* section, const TIniFile::TValues& values) {
  try {
    ini.WriteSectionValues(section, values);
  } catch (const EIniFileError&) {
  }
}

}  // namespace

TSysConfig::TSysConfig(std::string configFile) : FConfigFile(std::move(configFile)) {
  DefaultOption();
  LoadkSysConfig();
}

void TSysConfig::DefaultOption() {
  FDigitsFactor = kDefaultDigits;
  FDigitsAmount = kDefaultDigits;
  FDigitsPrice = kDefaultDigits;
  FDigitsWaterPrice = kDefaultDigitsFine;
  FDigitsSumPrice = kDefaultDigitsFine;
  FColorQuota = kDefaultColorQuota;
  FColorReadOnly = kDefaultColorReadOnly;
  FColorSelected = kDefaultColorSelected;
  FColorFocusCell = kDefaultColorFocusCell;
  FTotalLevel = kDefaultTotalLevel;
  FAssistLevel = kDefaultBudgetLevel;
  FInstallLevel = kDefaultBudgetLevel;
  FBuildLevel = kDefaultBudgetLevel;
  FOtherLevel = kDefaultBudgetLevel;
  FAutoShowConsumption = false;
  FAutoShowBudgetDevice = false;
  FBackGroundFile = Common::GetBackGroundFile();
  FMaxUndoRedoLimit = kDefaultMaxUndoRedoLimit;
  FYearStyle = kDefaultYearStyle;
  FDatabaseKey = kDefaultDatabaseKey;
  FRecoveryPassword.clear();
}

void TSysConfig::LoadkSysConfig() {
  TIniFile ini(FConfigFile);

  if (ini.SectionExists(kDecimalDigits)) {
    FDigitsFactor = ReadFormat(ini, "DigitsFactor", kFallbackDigits);
    FDigitsAmount = ReadFormat(ini, "DigitsAmount", kFallbackDigits);
    FDigitsPrice = ReadFormat(ini, "DigitsPrice", kFallbackDigits);
    FDigitsWaterPrice = ReadFormat(ini, "DigitsWaterPrice", kFallbackDigitsFine);
    FDigitsSumPrice = ReadFormat(ini, "DigitsSumPrice", kFallbackDigitsFine);
  } else {
    WriteIfPossible(ini, kDecimalDigits, DigitsValues(*this));
  }

  if (ini.SectionExists(kColorOption)) {
    FColorQuota = ini.ReadInteger(kColorOption, "ColorQuota", kDefaultColorQuota);
    FColorReadOnly = ini.ReadInteger(kColorOption, "ColorReadOnly", kDefaultColorReadOnly);
    FColorSelected = ini.ReadInteger(kColorOption, "ColorSelected", kDefaultColorSelected);
    FColorFocusCell = ini.ReadInteger(kColorOption, "ColorFocusCell", kDefaultColorFocusCell);
  } else {
    WriteIfPossible(ini, kColorOption, ColorValues(*this));
  }

  if (ini.SectionExists(kReportLevel)) {
    FTotalLevel = ini.ReadInteger(kReportLevel, "TotalBudget", kDefaultTotalLevel);
    FAssistLevel = ini.ReadInteger(kReportLevel, "AssistBudget", kDefaultBudgetLevel);
    FInstallLevel = ini.ReadInteger(kReportLevel, "InstallBudget", kDefaultBudgetLevel);
    FBuildLevel = ini.ReadInteger(kReportLevel, "BuildBudget", kDefaultBudgetLevel);
    FOtherLevel = ini.ReadInteger(kReportLevel, "OtherBudget", kDefaultBudgetLevel);
  } else {
    WriteIfPossible(ini, kReportLevel, LevelValues(*this));
  }

  if (ini.SectionExists(kAutoShowForms)) {
    FAutoShowConsumption = ini.ReadBool(kAutoShowForms, "AutoShowConsumption", false);
    FAutoShowBudgetDevice = ini.ReadBool(kAutoShowForms, "AutoShowBudgetDevice", false);
  } else {
    WriteIfPossible(ini, kAutoShowForms, AutoShowValues(*this));
  }

  FBackGroundFile = ini.ReadString(kBackGroundFile, "FilePath", FBackGroundFile);

  // The options dialog never writes a limit below 1; a hand-edited 0 or a
  // negative number is taken as 1, because an undo stack of no depth would
  // silently discard every edit's undo step.
  SetMaxUndoRedoLimit(ini.ReadInteger(kUnReDo, "MaxUndoRedoLimit", kDefaultMaxUndoRedoLimit));

  // Only the two known styles; anything else shows the default captions.
  const int yearStyle = ini.ReadInteger(kYearStyle, "YearStyle", kDefaultYearStyle);
  FYearStyle = yearStyle == ysCalendarYear ? ysCalendarYear : ysNthYear;

  // An empty key would open the project files unencrypted: it counts as
  // not set.  A recovery record that cannot be used (damaged, rounds out of
  // bounds) counts as none, so no file is protected for it.
  const std::string key = ini.ReadString(kSecurity, "DatabaseKey", {});
  FDatabaseKey = key.empty() ? std::string(kDefaultDatabaseKey) : key;
  const std::string recovery = ini.ReadString(kSecurity, "RecoveryPassword", {});
  FRecoveryPassword = TRecoveryRecord::FromText(recovery) ? recovery : std::string();
}

void TSysConfig::SaveSysConfig() const {
  TIniFile ini(FConfigFile);
  ini.WriteSectionValues(kDecimalDigits, DigitsValues(*this));
  ini.WriteSectionValues(kColorOption, ColorValues(*this));
  ini.WriteSectionValues(kReportLevel, LevelValues(*this));
  ini.WriteSectionValues(kAutoShowForms, AutoShowValues(*this));
  ini.WriteString(kBackGroundFile, "FilePath", FBackGroundFile);
  ini.WriteInteger(kUnReDo, "MaxUndoRedoLimit", FMaxUndoRedoLimit);
  ini.WriteInteger(kYearStyle, "YearStyle", FYearStyle);
  ini.WriteSectionValues(kSecurity, {{"DatabaseKey", FDatabaseKey}, {"RecoveryPassword", FRecoveryPassword}});
  // The master password of earlier versions opens nothing any more.
  if (ini.ValueExists(kSecurity, "MasterPassword")) ini.DeleteKey(kSecurity, "MasterPassword");
}

}  // namespace ravo
