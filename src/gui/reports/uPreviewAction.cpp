#include "shell/uMain.h"
#include "uReportActions.h"

namespace ravo::gui {

void PreviewReport(TFrmMain&) {}

}  // namespace ravo::gui
