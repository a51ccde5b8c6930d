// What the main window's preview and export actions do.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ravo::gui {

class TFrmMain;

/// "报表预览": the preview of the shown report or sensitivity table
/// (nothing while the input view or a chart is shown).
void PreviewReport(TFrmMain& main);
/// "导出": the shown report (or sensitivity table) to a spreadsheet file.
void ExportReport(TFrmMain& main);
/// "导出全部": the chosen reports into one spreadsheet file.
void ExportAllReports(TFrmMain& main);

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
