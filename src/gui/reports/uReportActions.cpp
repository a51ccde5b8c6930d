#include "uReportActions.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QTableView>
#include <exception>
#include <stdexcept>

#include "reports/uReport.h"
#include "reports/uXlsxExport.h"
#include "sensitivity/uSensitiveTables.h"
#include "sensitivity/uFrmSensitiveCoefficient.h"
#include "risk/uFrmRiskAnalysis.h"
#include "sensitivity/uFrmSensitiveMore.h"
#include "sensitivity/uFrmSensitiveSingle.h"
#include "shell/uMain.h"
#include "uExportGrid.h"
#include "uFrmReport.h"
#include "uFrmSelReports.h"

namespace ravo::gui {

namespace {

TExportFileChooser& Chooser() {
  static TExportFileChooser chooser;
  return chooser;
}

/// The folder the last export went to during this run.
QString& LastExportDir() {
  static QString dir;
  return dir;
}

/// Asks for the file, proposing `name`.xlsx in the folder of the last
/// export, else beside the project.
QString ChooseFile(TFrmMain& main, TProject& project, const std::string& name) {
  QString dir = LastExportDir();
  if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QFileInfo(Q(project.FileName())).absolutePath();
  const QString proposed = QDir(dir).filePath(Q(name) + ".xlsx");
  const QString file = Chooser() ? Chooser()(&main, proposed) : ChooseExportFile(&main, proposed);
  if (!file.isEmpty()) LastExportDir() = QFileInfo(file).absolutePath();
  return file;
}

/// Clears the status label however the export ends.
class THintClear {
public:
  explicit THintClear(TFrmMain& main) : FMain(main) {}
  ~THintClear() { FMain.lbHint()->clear(); }
  THintClear(const THintClear&) = delete;
  THintClear& operator=(const THintClear&) = delete;

private:
  TFrmMain& FMain;
};

/// A progress dialog, modal to the main window so nothing else can be
/// started while a workbook is written, and the busy cursor.
class TExportProgress {
public:
  TExportProgress(QWidget* parent, int steps) : FDialog(parent) {
    FDialog.setObjectName("dlgExportProgress");
    FDialog.setWindowTitle("导出");
    FDialog.setCancelButton(nullptr);
    FDialog.setRange(0, steps);
    FDialog.setAutoClose(false);
    FDialog.setAutoReset(false);
    FDialog.setMinimumDuration(0);
    FDialog.setWindowModality(Qt::WindowModal);
    FDialog.setMinimumWidth(360);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TExportProgress() {
    FDialog.close();
    QApplication::restoreOverrideCursor();
  }
  TExportProgress(const TExportProgress&) = delete;
  TExportProgress& operator=(const TExportProgress&) = delete;

  void Step(int done, const QString& text) {
    FDialog.setLabelText(text);
    FDialog.setValue(done);
    if (!FDialog.isVisible()) FDialog.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

private:
  QProgressDialog FDialog;
};

/// The sensitivity table of report 12, 13 or 14 on the page; nullptr for
/// another ID.
QWidget* SensitivityView(TProjectPage& page, int id) {
  switch (id) {
    case 12: return page.SensitiveMore();
    case 13: return page.SensitiveSingle();
    case 14: return page.SensitiveCoefficient();
    default: return nullptr;
  }
}

QTableView* SensitivityGrid(TProjectPage& page, int id) {
  switch (id) {
    case 12: return page.SensitiveMore() ? page.SensitiveMore()->Grid() : nullptr;
    case 13: return page.SensitiveSingle() ? page.SensitiveSingle()->Grid() : nullptr;
    case 14: return page.SensitiveCoefficient() ? page.SensitiveCoefficient()->Grid() : nullptr;
    default: return nullptr;
  }
}

/// Fills a sensitivity table from the stored analysis before it is written.
void LoadSensitivityTable(TProjectPage& page, int id) {
  Guarded([&] {
    switch (id) {
      case 12: page.SensitiveMore()->LoadData(); break;
      case 13: page.SensitiveSingle()->LoadData(); break;
      case 14: page.SensitiveCoefficient()->LoadData(); break;
      default: break;
    }
  });
}

/// Whether the stored analysis has results for sensitivity table `id`.
bool SensitivityAnalysed(TProject& project, int id) {
  const TSensitiveManager* model = project.SensitiveManager();
  if (!model) return false;
  return id == 12 ? HasMultiFactorResults(project, *model) : HasSingleFactorResults(project, *model);
}

}  // namespace

std::string ExportDoneMessage(const std::string& fileName) { return "导出到" + fileName + "成功！"; }

void SetExportFileChooser(TExportFileChooser chooser) { Chooser() = std::move(chooser); }

QString ChooseExportFile(QWidget* parent, const QString& proposedFile) {
  QFileDialog dlg(parent, "导出", proposedFile, "Excel文件 (*.xlsx)");
  dlg.setObjectName("dlgSaveXls");
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setDefaultSuffix("xlsx");
  dlg.selectFile(proposedFile);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  QString file = dlg.selectedFiles().first();
  if (!file.endsWith(".xlsx", Qt::CaseInsensitive)) file += ".xlsx";
  return file;
}

void ExportReport(TFrmMain& main) {
  TProject* project = main.Projects().ActiveProject();
  TProjectPage* page = main.ActivePage();
  if (!project || !page) return;
  const TModuleInfo module = project->CurModule();
  if (module != miReport && module != miSensitive) return;

  // What is shown: the report view's own report, or the sensitivity table
  // in front.
  int id = 0;
  QTableView* grid = nullptr;
  if (module == miReport) {
    if (!page->Report()) return;
    id = page->Report()->ReportID();
  } else if (page->Risk() && page->CurrentView() == page->Risk()) {
    // The risk analysis view exports its own tables.
    page->Risk()->Export();
    return;
  } else {
    for (int k : {12, 13, 14})
      if (page->CurrentView() && page->CurrentView() == SensitivityView(*page, k)) id = k;
    if (id == 0 && IsSensitivityReport(main.ReportID())) id = main.ReportID();
    grid = SensitivityGrid(*page, id);
    if (!grid) return;
  }
  const std::string title = GetReportTitle(id);

  THintClear clear(main);
  main.ShowHint(Q("正在导出【" + title + "】,请稍候..."));
  const QString chosen = ChooseFile(main, *project, title.empty() ? std::string("报表") : title);
  if (chosen.isEmpty()) return;
  const std::string file = S(chosen);

  std::string message;
  {
    TExportProgress progress(&main, 1);
    progress.Step(0, Q("正在导出【" + title + "】,请稍候..."));
    try {
      message = module == miReport ? ExportReportsToXlsx({page->Report()->Table()}, file)
                                   : ExportGrid(*grid, title, file);
    } catch (const std::exception&) {
      message = ExportFileOpenMessage(file);
    }
    progress.Step(1, QString());
  }
  main.lbHint()->clear();
  Common::MsgBox(message.empty() ? ExportDoneMessage(file) : message, mtInfo);
}

void ExportAllReports(TFrmMain& main) {
  TProject* project = main.Projects().ActiveProject();
  TProjectPage* page = main.ActivePage();
  if (!project || !page) return;

  std::vector<int> ids;
  {
    TFrmSelReports dlg(project->ProjectSort(), -1, &main);
    if (dlg.exec() != QDialog::Accepted) return;
    ids = dlg.SelectedReports();
  }
  if (ids.empty()) return;

  THintClear clear(main);
  const QString chosen = ChooseFile(main, *project, "全部报表");
  if (chosen.isEmpty()) return;
  const std::string file = S(chosen);

  // Every report is built on its own from the parameters, so the report
  // the user is looking at stays as it is.
  std::string message;
  {
    TExportProgress progress(&main, static_cast<int>(ids.size()) + 1);
    try {
      const TReportOptions options = TReportOptions::FromConfig(main.Config());
      std::vector<TReportTable> tables;
      std::vector<TExportSheet> sheets;
      bool fromGrids = false;
      for (size_t i = 0; i < ids.size() && message.empty(); ++i) {
        const int id = ids[i];
        const std::string title = GetReportTitle(id);
        const QString status = Q("正在导出【" + title + "】...");
        main.ShowHint(status);
        progress.Step(static_cast<int>(i), status);
        if (IsSensitivityReport(id)) {
          LoadSensitivityTable(*page, id);
          QTableView* grid = SensitivityGrid(*page, id);
          if (!grid) throw std::runtime_error("no grid");
          TExportSheet sheet = SheetFromGrid(*grid, title, title);
          // A table of an analysis never run is the empty template: the
          // workbook says so rather than pass it off as results.
          if (!SensitivityAnalysed(*project, id)) {
            sheet.Heading += "（" + std::string(kNotAnalysed) + "）";
            sheet.Note = kNotAnalysed;
          }
          sheets.push_back(std::move(sheet));
          fromGrids = true;
        } else {
          TReportTable table = BuildReport(*project, id, options);
          if (!table.Ok()) message = table.Error;
          sheets.push_back(SheetFromReport(table));
          tables.push_back(std::move(table));
        }
      }
      if (message.empty()) {
        progress.Step(static_cast<int>(ids.size()), Q("正在写入【" + file + "】..."));
        // Reports alone go through the report workbook writer; with a
        // sensitivity table among them every sheet is written from its
        // sheet description, in the same layout.
        message = fromGrids ? WriteWorkbook(sheets, file) : ExportReportsToXlsx(tables, file);
      }
    } catch (const std::exception&) {
      message = "全部报表导出失败！";
    }
  }
  main.lbHint()->clear();
  Common::MsgBox(message.empty() ? ExportDoneMessage(file) : message, mtInfo);
}

}  // namespace ravo::gui
