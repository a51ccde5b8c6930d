#include "uReportActions.h"

#include "shell/uMain.h"

namespace ravo::gui {

void PreviewReport(TFrmMain&) {}
void ExportReport(TFrmMain&) {}
void ExportAllReports(TFrmMain&) {}

}  // namespace ravo::gui
