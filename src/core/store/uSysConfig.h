// The program's settings, kept in "SysConfig.ini" in the program folder:
// number formats, grid colours, report levels, the welcome background, the
// undo limit, the year caption style and the keys of the project files.
#pragma once

#include <cstdint>
#include <string>

#include "uPubFunc.h"

namespace ravo {

/// A colour number as stored in the settings file: 0x00BBGGRR, or a
/// negative number for a system colour.
using TColor = std::int32_t;

inline constexpr TColor clBtnFace = -16777201;        ///< system colour: button face
inline constexpr TColor clMenuHighlight = -16777187;  ///< system colour: menu highlight

/// SQLCipher key of every project and template file unless the settings
/// file names another one.
inline constexpr char kDefaultDatabaseKey[] = "Ravo#Wind&Sun-16";
static_assert(sizeof kDefaultDatabaseKey == 16 + 1);

/// The settings object: created with the main window, read by everything
/// that formats numbers, colours grids, titles year columns or sizes the
/// undo stacks.  Properties are read with `Name()` and set with
/// `SetName()`; setters change the object only, SaveSysConfig writes.
class TSysConfig {
public:
  // Built-in defaults.
  static constexpr TFormatType kDefaultDigits = ftThree;
  static constexpr TFormatType kDefaultDigitsFine = ftFour;  ///< water price, sum price
  static constexpr TColor kDefaultColorQuota = 11068404;     ///< 0xA8E3F4
  static constexpr TColor kDefaultColorReadOnly = clBtnFace;
  static constexpr TColor kDefaultColorSelected = 16773335;  ///< 0xFFF0D7
  static constexpr TColor kDefaultColorFocusCell = clMenuHighlight;
  static constexpr int kDefaultTotalLevel = 2;
  static constexpr int kDefaultBudgetLevel = 4;  ///< assist, install, build, other
  static constexpr int kDefaultMaxUndoRedoLimit = 5;
  static constexpr int kDefaultYearStyle = 0;

  /// Year captions: "第N年" or the calendar year.
  static constexpr int ysNthYear = 0;
  static constexpr int ysCalendarYear = 1;

  /// DefaultOption, then LoadkSysConfig from `configFile`.
  explicit TSysConfig(std::string configFile = Common::GetConfigFile());

  const std::string& ConfigFile() const { return FConfigFile; }

  /// Sets every setting to its built-in default.
  void DefaultOption();
  /// Reads the settings file.  The sections DecimalDigits, ColorOption,
  /// ReportLevel and AutoShowForms are read key by key when they hold any
  /// key (a missing or non-numeric key takes its fallback value); when one
  /// holds none, the current values of all its keys are written into the
  /// file, if the file can be written.  BackGroundFile, UnReDo, YearStyle
  /// and Security are read with their defaults and never written here.
  /// Never throws for a missing, unreadable or unwritable file.
  void LoadkSysConfig();
  /// Writes every setting (not the recent files), section by section.
  /// Throws EIniFileError when the file cannot be written (the section
  /// being written is then unchanged) and std::invalid_argument when a text
  /// setting holds a line break.
  void SaveSysConfig() const;

  TFormatType DigitsFactor() const { return FDigitsFactor; }
  void SetDigitsFactor(TFormatType value) { FDigitsFactor = value; }
  TFormatType DigitsAmount() const { return FDigitsAmount; }
  void SetDigitsAmount(TFormatType value) { FDigitsAmount = value; }
  TFormatType DigitsPrice() const { return FDigitsPrice; }
  void SetDigitsPrice(TFormatType value) { FDigitsPrice = value; }
  TFormatType DigitsWaterPrice() const { return FDigitsWaterPrice; }
  void SetDigitsWaterPrice(TFormatType value) { FDigitsWaterPrice = value; }
  TFormatType DigitsSumPrice() const { return FDigitsSumPrice; }
  void SetDigitsSumPrice(TFormatType value) { FDigitsSumPrice = value; }

  TColor ColorQuota() const { return FColorQuota; }
  void SetColorQuota(TColor value) { FColorQuota = value; }
  TColor ColorReadOnly() const { return FColorReadOnly; }
  void SetColorReadOnly(TColor value) { FColorReadOnly = value; }
  TColor ColorSelected() const { return FColorSelected; }
  void SetColorSelected(TColor value) { FColorSelected = value; }
  TColor ColorFocusCell() const { return FColorFocusCell; }
  void SetColorFocusCell(TColor value) { FColorFocusCell = value; }

  int TotalLevel() const { return FTotalLevel; }
  void SetTotalLevel(int value) { FTotalLevel = value; }
  int AssistLevel() const { return FAssistLevel; }
  void SetAssistLevel(int value) { FAssistLevel = value; }
  int InstallLevel() const { return FInstallLevel; }
  void SetInstallLevel(int value) { FInstallLevel = value; }
  int BuildLevel() const { return FBuildLevel; }
  void SetBuildLevel(int value) { FBuildLevel = value; }
  int OtherLevel() const { return FOtherLevel; }
  void SetOtherLevel(int value) { FOtherLevel = value; }

  bool AutoShowConsumption() const { return FAutoShowConsumption; }
  void SetAutoShowConsumption(bool value) { FAutoShowConsumption = value; }
  bool AutoShowBudgetDevice() const { return FAutoShowBudgetDevice; }
  void SetAutoShowBudgetDevice(bool value) { FAutoShowBudgetDevice = value; }

  /// Picture of the welcome page; default program folder + "pic/background.jpg".
  const std::string& BackGroundFile() const { return FBackGroundFile; }
  void SetBackGroundFile(const std::string& value) { FBackGroundFile = value; }

  /// Depth of each project's undo and redo stacks; never below 1.
  int MaxUndoRedoLimit() const { return FMaxUndoRedoLimit; }
  void SetMaxUndoRedoLimit(int value) { FMaxUndoRedoLimit = value < 1 ? 1 : value; }

  /// ysNthYear or ysCalendarYear.
  int YearStyle() const { return FYearStyle; }
  void SetYearStyle(int value) { FYearStyle = value; }

  /// SQLCipher key of the project files.
  const std::string& DatabaseKey() const { return FDatabaseKey; }
  void SetDatabaseKey(const std::string& value) { FDatabaseKey = value; }
  /// The organisation's recovery password as a recovery record
  /// (TRecoveryRecord::ToText); empty when none is set.  Files protected
  /// while one is set also open with it.
  const std::string& RecoveryPassword() const { return FRecoveryPassword; }
  void SetRecoveryPassword(const std::string& record) { FRecoveryPassword = record; }

private:
  std::string FConfigFile;

  TFormatType FDigitsFactor = kDefaultDigits;
  TFormatType FDigitsAmount = kDefaultDigits;
  TFormatType FDigitsPrice = kDefaultDigits;
  TFormatType FDigitsWaterPrice = kDefaultDigitsFine;
  TFormatType FDigitsSumPrice = kDefaultDigitsFine;

  TColor FColorQuota = kDefaultColorQuota;
  TColor FColorReadOnly = kDefaultColorReadOnly;
  TColor FColorSelected = kDefaultColorSelected;
  TColor FColorFocusCell = kDefaultColorFocusCell;

  int FTotalLevel = kDefaultTotalLevel;
  int FAssistLevel = kDefaultBudgetLevel;
  int FInstallLevel = kDefaultBudgetLevel;
  int FBuildLevel = kDefaultBudgetLevel;
  int FOtherLevel = kDefaultBudgetLevel;

  bool FAutoShowConsumption = false;
  bool FAutoShowBudgetDevice = false;

  std::string FBackGroundFile;
  int FMaxUndoRedoLimit = kDefaultMaxUndoRedoLimit;
  int FYearStyle = kDefaultYearStyle;

  std::string FDatabaseKey;
  std::string FRecoveryPassword;
};

}  // namespace ravo
