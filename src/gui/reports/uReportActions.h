// What the main window's preview and export actions do.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace ravo::gui {

class TFrmMain;

/// "报表预览": the preview of the shown report or sensitivity table
/// (nothing while the input view or a chart is shown).
void PreviewReport(TFrmMain& main);
/// "导出": the shown report (or sensitivity table) to a spreadsheet file.
void ExportReport(TFrmMain& main);
/// "导出全部": the chosen reports into one spreadsheet file.  A sensitivity
/// table whose analysis was never run is written as its template, marked
/// kNotAnalysed in the heading and the note.
void ExportAllReports(TFrmMain& main);

inline constexpr const char* kNotAnalysed = "未进行分析";
/// What a finished export says: "导出到<file>成功！".
std::string ExportDoneMessage(const std::string& fileName);

/// Asks where to write a spreadsheet, proposing `proposedFile` (folder and
/// name ending in ".xlsx"); returns the chosen file, or empty when the
/// user cancels.
using TExportFileChooser = std::function<QString(QWidget* parent, const QString& proposedFile)>;
/// Replaces the save dialog of the export actions (an empty function
/// restores it).
void SetExportFileChooser(TExportFileChooser chooser);
/// The save dialog: "Excel文件 (*.xlsx)", the suffix added when missing.
QString ChooseExportFile(QWidget* parent, const QString& proposedFile);

}  // namespace ravo::gui
