// What the main window's preview and export actions do.
#pragma once

namespace ravo::gui {

class TFrmMain;

/// "报表预览": the preview of the shown report or sensitivity table
/// (nothing while the input view or a chart is shown).
void PreviewReport(TFrmMain& main);
/// "导出": the shown report (or sensitivity table) to a spreadsheet file.
void ExportReport(TFrmMain& main);
/// "导出全部": the chosen reports into one spreadsheet file.
void ExportAllReports(TFrmMain& main);

}  // namespace ravo::gui
