#include "uReportActions.h"

#include "shell/uMain.h"

namespace ravo::gui {

void ExportReport(TFrmMain&) {}
void ExportAllReports(TFrmMain&) {}

}  // namespace ravo::gui
