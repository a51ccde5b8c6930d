#include "shell/uMain.h"
#include "uFrmPreview.h"
#include "uReportActions.h"

namespace ravo::gui {

void PreviewReport(TFrmMain& main) {
  TProjectPage* page = main.ActivePage();
  TProject* project = page ? page->Project() : nullptr;
  if (!project || (project->CurModule() != miReport && project->CurModule() != miSensitive)) return;
  // One preview window for the whole run, made on first use.
  auto* preview = main.findChild<TFrmPreview*>("FrmPreview", Qt::FindDirectChildrenOnly);
  if (!preview) preview = new TFrmPreview(&main);
  preview->SetProject(project, &main.Config());
  preview->SetReportID(main.ReportID());
  preview->exec();
  // The project may be closed later; the window must not keep it.
  preview->SetProject(nullptr, nullptr);
}

}  // namespace ravo::gui
