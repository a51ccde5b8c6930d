// What the report and export tests share: a main window with one project
// of a given kind (calculated or not), the main window's action of each
// report, clicks on the check boxes of a list, and a workbook read back
// with openpyxl.
#pragma once

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <memory>

#include "engine/ProjectCalc.h"
#include "gui_fixture.h"
#include "reports/uFrmReport.h"
#include "reports/uReport.h"
#include "shell/uMain.h"
#include "shell/uProjectPage.h"
#include "store/uProjectInfo.h"

namespace ravo::test {

inline QString QS(const std::string& s) { return QString::fromStdString(s); }

/// The main window's action of a report or sensitivity table.
inline const char* ReportActionName(int id) {
  switch (id) {
    case 1: return "ActInvestment";
    case 2: return "ActCost";
    case 3: return "ActProfit";
    case 4: return "ActCredit";
    case 5: return "ActFinance";
    case 6: return "ActProInvest";
    case 7: return "ActProCash";
    case 8: return "ActSourceCash";
    case 9: return "ActBalanceSheet";
    case 10: return "ActIndexCollect";
    case 11: return "ActEVA";
    case 12: return "ActSensitiveMore";
    case 13: return "ActSensitiveSingle";
    case 14: return "ActSensitiveCoefficient";
    case 15: return "ActJoint";
    case 16: return "ActTargetValue";
    case 17: return "ActBeforePurchase";
    case 18: return "ActTargetFlow";
    default: return "";
  }
}

/// A program folder, a recording message sink and a shown main window with
/// one open project of the given kind.
class TReportFixture {
public:
  TAppFolder App;
  TRecordingSink Sink;
  std::unique_ptr<gui::TFrmMain> Main;
  TProject* Project = nullptr;

  explicit TReportFixture(TProjectSort sort = psSole, TProjectType type = ptWindPower, bool calculate = true) {
    const std::string file = MakeProject(App.Project("报表测试.ravo"), sort, type);
    Main = std::make_unique<gui::TFrmMain>();
    Main->resize(1200, 760);
    Main->show();
    if (!Main->OpenProject(QS(file))) throw std::runtime_error("open " + file);
    Project = Main->Projects().ActiveProject();
    if (calculate && !Main->CalcAll()) throw std::runtime_error("calculate " + file);
  }

  gui::TProjectPage* Page() const { return Main->ActivePage(); }
  gui::TFrmReport* View() const { return Page()->Report(); }
  /// Runs the main window's action of report `id`, as the navigator does.
  void Show(int id) const { Main->Action(ReportActionName(id))->trigger(); }
  /// The core's table of `id` with the main window's settings.
  TReportTable Core(int id) const {
    return BuildReport(*Project, id, TReportOptions::FromConfig(Main->Config()));
  }
  /// Clicks the tool-bar button of an action.
  void Click(QAction* action) const {
    auto* bar = Main->findChild<QToolBar*>("MainToolBar");
    QWidget* button = bar ? bar->widgetForAction(action) : nullptr;
    if (!button) throw std::runtime_error("no button for " + action->objectName().toStdString());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  /// Changes a scalar input the way an input frame does.
  bool Edit(const char* name, Extended value) const {
    TParamManager* pm = Project->ParamManager();
    return pm->SaveParam(UpdateClass<TParamUpdate>, pm->Param(name).ID(), value);
  }
};

/// Clicks the check box of item `row`, as a user does.
inline void ClickCheck(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  list->scrollToItem(item);
  QStyleOptionViewItem opt;
  opt.initFrom(list);
  opt.widget = list;
  opt.rect = list->visualItemRect(item);
  opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  opt.checkState = item->checkState();
  opt.text = item->text();
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

/// Every worksheet of an .xlsx file as openpyxl reads it: name, cell values
/// row by row, number formats, merged ranges and the frozen-pane cell.
/// Empty when the file cannot be read.
inline QJsonArray ReadWorkbook(const QString& file) {
  static const char* const kScript = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = [[c.value for c in row] for row in ws.iter_rows()]
    formats = [[c.number_format for c in row] for row in ws.iter_rows()]
    out.append({"name": ws.title, "rows": rows, "formats": formats,
                "merged": sorted(str(r) for r in ws.merged_cells.ranges),
                "freeze": ws.freeze_panes})
print(json.dumps(out, ensure_ascii=False))
)PY";
  QProcess py;
  py.start("/usr/bin/python3", {"-c", kScript, file});
  if (!py.waitForFinished(60000) || py.exitCode() != 0) {
    qWarning() << py.readAllStandardError();
    return {};
  }
  return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
}

inline QStringList SheetNames(const QJsonArray& book) {
  QStringList names;
  for (const auto& s : book) names << s.toObject()["name"].toString();
  return names;
}

}  // namespace ravo::test
