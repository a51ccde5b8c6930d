// The scenario view inside the main window: its navigation entry opens it,
// scenarios are added, renamed, changed and removed through the core's
// undoable edits (the tool bar's undo shows at once), refused names say
// why, 计算对比 shows the core's comparison without touching the inputs,
// a scenario naming a parameter the project no longer has says so, and the
// table exports to a workbook and prints through the preview.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gui_fixture.h"
#include "reports/test_preview_fixture.h"
#include "reports/uFrmPreview.h"
#include "risk/uFrmScenario.h"
#include "shell/uMain.h"
#include "shell/uProjectPage.h"
#include "store/uDatabase.h"
#include "store/uProjectInfo.h"
#include "../../shared/param_bits.h"
#include "risk_view_helpers.h"

using ravo::test::AllValues;
using ravo::test::KeepShot;
using ravo::test::Row;

using namespace ravo;
using namespace ravo::gui;

namespace {

bool Have(const char* tool) { return std::system((std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

class TestScenarioView : public QObject {
  Q_OBJECT
private slots:
  void editCompareUndoAndExport();
  void missingParameterIsNamed();
};

void TestScenarioView::editCompareUndoAndExport() {
  ravo::test::TAppFolder app;
  ravo::test::InstallReportTemplate(app);
  ravo::test::TRecordingSink sink;
  TFrmMain main;
  QVERIFY(main.OpenProject(QString::fromStdString(ravo::test::MakeProject(app.Project("a.ravo")))));
  QVERIFY(main.CalcAll());
  QAction* act = main.Action("ActScenario");
  QVERIFY(act);
  act->trigger();
  TProjectPage* page = main.ActivePage();
  TProject& project = *page->Project();
  TFrmScenario* view = page->Scenarios();
  QCOMPARE(page->CurrentView(), static_cast<QWidget*>(view));
  QCOMPARE(view->ScenarioList()->count(), 0);

  // Names: a new one is taken, a taken or empty one is refused with its reason.
  QVERIFY(view->AddScenario("低风速"));
  QVERIFY(!view->AddScenario("低风速"));
  QCOMPARE(sink.Last(), std::string("已有名为“低风速”的情景，请换一个名称！"));
  QVERIFY(!view->AddScenario(""));
  QCOMPARE(sink.Last(), std::string("情景名称不能为空！"));
  QCOMPARE(view->ScenarioList()->count(), 1);
  QCOMPARE(view->CurrentName(), QString("低风速"));

  // Changes: a parameter from the list of inputs, how, the value.
  view->AppendChangeRow({"年有效利用小时数", skScale, 0, 0.9});
  auto* param = static_cast<QComboBox*>(view->ChangeGrid()->cellWidget(0, 0));
  QVERIFY(param->currentText().contains("年有效利用小时数"));
  QVERIFY(param->findData("建设投资") >= 0);
  QCOMPARE(param->findData("项目总投资"), -1);  // a result is not offered
  QCOMPARE(param->findData("运营期"), -1);
  QVERIFY(view->SaveChanges());
  const std::vector<TScenarioChange> lowWind = {{"年有效利用小时数", skScale, 0, 0.9}};
  QVERIFY(LoadScenarios(project).at(0).Changes == lowWind);
  QVERIFY(view->AddScenario("高电价"));
  view->AppendChangeRow({"电价各年相同输入值", skValue, 0, 0.65});
  QVERIFY(view->SaveChanges());
  QVERIFY(!project.NeedCal());

  // The tool bar's undo takes the last edit back, and the view shows it.
  QVERIFY(main.Undo());
  QCOMPARE(view->CurrentName(), QString("高电价"));
  QCOMPARE(view->ChangeGrid()->rowCount(), 0);
  QVERIFY(main.Redo());
  QCOMPARE(view->ChangeGrid()->rowCount(), 1);

  // 计算对比: the core's table cell for cell, the inputs untouched.
  const std::vector<double> before = AllValues(*project.ParamManager());
  view->Compare();
  QCOMPARE(AllValues(*project.ParamManager()), before);
  QCOMPARE(view->Outcomes().size(), size_t(3));
  const TRiskTable table = ScenarioComparisonTable(view->Outcomes(), *project.ParamManager());
  const QAbstractItemModel& grid = *view->ComparisonGrid()->model();
  QCOMPARE(grid.rowCount(), kScenarioIndicatorCount);
  QCOMPARE(grid.headerData(2, Qt::Horizontal).toString(), QString("基本方案"));
  QCOMPARE(grid.headerData(4, Qt::Horizontal).toString(), QString("高电价"));
  for (int i = 0; i < kScenarioIndicatorCount; ++i) QCOMPARE(Row(grid, i), Row(table, size_t(i)));
  const QStringList tariffs = {"0.6000", "0.6000", "0.6500"};
  QCOMPARE(Row(grid, int(siAverageTariff)).mid(2), tariffs);

  // Renamed and removed; each an undoable edit.
  QVERIFY(view->RenameCurrent("电价上调"));
  QCOMPARE(view->ScenarioList()->item(1)->text(), QString("电价上调"));
  view->ScenarioList()->setCurrentRow(0);
  QVERIFY(view->RemoveCurrent());
  QCOMPARE(view->ScenarioList()->count(), 1);
  QVERIFY(main.Undo());
  QCOMPARE(view->ScenarioList()->count(), 2);

  // The workbook holds the table as shown.
  const std::string out = app.File("情景.xlsx");
  QCOMPARE(view->ExportTo(out), std::string());
  QVERIFY(QFileInfo(QString::fromStdString(out)).size() > 0);
  if (Have("/usr/bin/python3 -c 'import openpyxl'")) {
    const std::string dump = app.File("dump.txt");
    const std::string cmd = "/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                            "print('\\n'.join('|'.join('' if c is None else str(c) for c in r) for r in ws.iter_rows(values_only=True)))\" '" +
                            out + "' > '" + dump + "'";
    QCOMPARE(std::system(cmd.c_str()), 0);
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    const QString sheet = QString::fromStdString(text.str());
    QVERIFY2(sheet.contains("情景分析对比表"), qPrintable(sheet));
    QVERIFY2(sheet.contains("指标|单位|基本方案|低风速|高电价"), qPrintable(sheet));
    QVERIFY2(sheet.contains("经营期平均电价（含增值税）|元/kWh|0.6"), qPrintable(sheet));
  }

  // 打印预览 lays the table out on pages.
  int pages = 0;
  QVERIFY(ravo::test::DriveModal<TFrmPreview>([&] { view->Preview(); },
                                              [&](TFrmPreview* p) {
                                                pages = p->PageCount();
                                                p->close();
                                              }));
  QVERIFY(pages >= 1);
  QCOMPARE(view->PrintSource().Rows.size(), size_t(kScenarioIndicatorCount));

  main.resize(1400, 900);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QTest::qWait(50);
  KeepShot(&main, "scenario");
  QVERIFY(sink.Messages.size() == 2);  // the two refused names
}

void TestScenarioView::missingParameterIsNamed() {
  ravo::test::TAppFolder app;
  ravo::test::TRecordingSink sink;
  TFrmMain main;
  QVERIFY(main.OpenProject(QString::fromStdString(ravo::test::MakeProject(app.Project("b.ravo")))));
  TProject& project = *main.ActivePage()->Project();
  AddScenario(project, {"旧情景", {{"年有效利用小时数", skAdd, 0, -100}}});
  // A parameter an older catalogue had: kept in the scenario, named in the view.
  project.Connection().Exec("update ScenarioChange set Param='已删除的参数'");
  main.Action("ActScenario")->trigger();
  TFrmScenario* view = main.ActivePage()->Scenarios();
  auto* param = static_cast<QComboBox*>(view->ChangeGrid()->cellWidget(0, 0));
  QCOMPARE(param->currentText(), QString("（项目中已没有此输入参数）已删除的参数"));
  view->Compare();
  QCOMPARE(view->Outcomes().size(), size_t(2));
  QVERIFY(view->Outcomes()[0].Done);
  QVERIFY(!view->Outcomes()[1].Done);
  const QAbstractItemModel& grid = *view->ComparisonGrid()->model();
  QCOMPARE(grid.rowCount(), kScenarioIndicatorCount + 1);
  QCOMPARE(grid.index(kScenarioIndicatorCount, 3).data().toString(),
           QString("情景“旧情景”改变的参数“已删除的参数”在项目中已不存在！"));
}

RAVO_GUI_TEST(TestScenarioView);
#include "test_scenario_view.moc"
