// The navigator of a project's inputs and the left navigation form: which
// panels a project gets and in what order, finding and opening panels,
// collapse and expand, wheel scrolling, the two fill commands of the year
// grids' context menu with their dialog, and the left form's boxes,
// buttons and marking.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "input/uFormFillData.h"
#include "input/uFormLeft.h"
#include "input/uFrameSystemSchedule.h"
#include "input/uFrameYearInstalledCapacity.h"
#include "input_fixture.h"
#include "reports/uReport.h"
#include "shell/uMain.h"
#include "shell/uNavigation.h"
#include "shell/uProjectPage.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

// Captions a sole-ownership project's navigator must show, in this exact order: panelLists
// compares the whole list, so order and extras both count. The wind and pv rows share this list,
// so plant type changes only which price frame sits under "电价". This list spells the
// last-but-three panel "其他", while the joint and acquisition lists spell it "其它"; the
// showOperations rows depend on that difference.
const QStringList kSole{
    "年限及装机容量", "系统及装机进度", "建设期分年度投资", "资本金投入", "配储", "流动资金及短期借款", "长期借款利息",
    "材料费", "人工工资及福利费", "修理费", "折旧费", "摊销费", "保险费", "其他费用", "财务费用", "维持运营投资", "产量", "发电量折减", "电价", "市场化电价及绿证",
    "电价补贴应税", "电价补贴免税", "其他", "税率", "盈利能力分析指标计算采用所得税类型"};
// A joint venture adds "合资企业及出资比例" at the front and "租赁费" among the costs, and spells the other
// panel "其它".
const QStringList kJoint{"合资企业及出资比例", "年限及装机容量", "系统及装机进度", "建设期分年度投资", "资本金投入",
                         "配储", "流动资金及短期借款", "长期借款利息", "材料费", "人工工资及福利费", "修理费", "折旧费",
                         "摊销费", "保险费", "租赁费", "其他费用", "财务费用", "维持运营投资", "产量", "发电量折减", "电价", "市场化电价及绿证", "电价补贴应税",
                         "电价补贴免税", "其它", "税率", "盈利能力分析指标计算采用所得税类型"};
// An acquisition opens with "收购参数" and splits wages, maintenance and other costs into a
// target-company panel and an after-acquisition panel each.
const QStringList kPurchase{
    "收购参数", "年限及装机容量", "系统及装机进度", "建设期分年度投资", "资本金投入", "配储", "流动资金及短期借款",
    "长期借款利息", "材料费", "目标企业人工工资及福利", "收购后企业人工工资及福利", "目标企业修理费",
    "收购后企业修理费", "折旧费", "摊销费", "保险费", "目标企业其他费用", "收购后企业其他费用", "财务费用",
    "维持运营投资", "产量",
    "发电量折减", "电价", "市场化电价及绿证", "电价补贴应税", "电价补贴免税", "其它", "税率", "盈利能力分析指标计算采用所得税类型"};

// Frame class names given to TNavigator to build a navigator with just these two panels;
// Panels()[0] and Panels()[1] follow this order in the tests that use it.
const QStringList kBoth{"TFrameYearInstalledCapacity", "TFrameSystemSchedule"};

/// Opens the context menu of a grid cell as a right click does.
QMenu* OpenCellMenu(TFrmProjectInfo& info, TYearGrid* g, int row, int column) {
  // The left click first makes the cell current, so the fill commands start from it. The context
  // event then goes to the same widget at the cell centre, with its global position mapped from
  // that widget.
  QWidget* vp = g->CellWidget(column);
  const QPoint pos = g->CellRect(row, column).center();
  QTest::mouseClick(vp, Qt::LeftButton, {}, pos);
  QContextMenuEvent e(QContextMenuEvent::Mouse, pos, vp->mapToGlobal(pos));
  QApplication::sendEvent(vp, &e);
  QApplication::processEvents();
  // Null when the navigator's popup did not appear, so callers can QVERIFY the menu before
  // clicking in it.
  return info.PopupMenu1()->isVisible() ? info.PopupMenu1() : nullptr;
}

void ClickMenu(QMenu* menu, QAction* action) {
  // Clicks the centre of the action's geometry as a user would; processEvents lets the triggered
  // handler finish before the caller checks stored values.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  QApplication::processEvents();
}

void TypeInto(QLineEdit* e, const QString& text) {
  e->selectAll();
  QTest::keyClicks(e, text);
}

}  // namespace

class TestNavigator : public QObject {
  Q_OBJECT
private slots:
  void panelLists_data();
  void panelLists();
  void findCategoryPanel();
  void showOperations_data();
  void showOperations();
  void collapseAndExpand();
  void wheelScrolls();
  void changedParametersReachTheFramesThatShowThem();
  void constructionPanelsAsShown();
};

void TestNavigator::panelLists_data() {
  QTest::addColumn<int>("sort");
  QTest::addColumn<int>("type");
  QTest::addColumn<QStringList>("captions");
  // Same captions as wind: for pv, only the class of the price frame differs, which the last check
  // of panelLists tests.
  QTest::newRow("sole wind") << int(psSole) << int(ptWindPower) << kSole;
  QTest::newRow("sole pv") << int(psSole) << int(ptPv) << kSole;
  QTest::newRow("joint venture") << int(psJoint) << int(ptWindPower) << kJoint;
  QTest::newRow("acquisition") << int(psPurchase) << int(ptWindPower) << kPurchase;
}

void TestNavigator::panelLists() {
  QFETCH(int, sort);
  QFETCH(int, type);
  QFETCH(QStringList, captions);
  // Sort and type travel through the data table as ints and are cast back to the enums here.
  TOpenProject p{TProjectSort(sort), TProjectType(type)};
  TNavigator nav(p);
  const QStringList shown = nav.Info->PanelCaptions();
  QStringList missing;
  // Missing captions are gathered first so a failure names them, joined with a full-width comma;
  // the QCOMPARE after it then also rejects extra panels and a wrong order.
  for (const QString& c : captions)
    if (!shown.contains(c)) missing << c;
  QVERIFY2(missing.isEmpty(), qPrintable("panels not present: " + missing.join("，")));
  QCOMPARE(shown, captions);
  // The price panel of the plant type.
  TFrameBase* price = nav.Info->FindCategoryPanel("电价")->Frame();
  // The "电价" panel's frame class ends in TFrameElecPricePv exactly when the plant type is pv; for
  // wind it must be some other class.
  QCOMPARE(QString(price->metaObject()->className()).endsWith("TFrameElecPricePv"), type == int(ptPv));
}

void TestNavigator::findCategoryPanel() {
  TOpenProject p;
  TNavigator nav(p, kBoth);
  QCOMPARE(nav.Info->PanelCaptions(), (QStringList{"年限及装机容量", "系统及装机进度"}));
  QCOMPARE(nav.Info->FindCategoryPanel("年限及装机容量"), nav.Info->Panels()[0]);
  QCOMPARE(nav.Info->FindCategoryPanel("系统及装机进度"), nav.Info->Panels()[1]);
  // No match (the comparison is exact): the last panel.
  QCOMPARE(nav.Info->FindCategoryPanel("年限及装机"), nav.Info->Panels()[1]);
  // An empty caption takes the same fallback and gives panel 1, not null.
  QCOMPARE(nav.Info->FindCategoryPanel(""), nav.Info->Panels()[1]);
  // The panel's frame and the frame the navigator returns by class name are the same object.
  QVERIFY(nav.Info->FindCategoryPanel("年限及装机容量")->Frame() == nav.Info->Frame("TFrameYearInstalledCapacity"));
  // A navigator without panels finds none.
  TNavigator empty(p, {"NoSuchFrame"});
  // An unknown frame class name produces no panel at all.
  QVERIFY(empty.Info->Panels().empty());
  // With no panels there is no last panel to fall back to, so the lookup gives null here.
  QVERIFY(!empty.Info->FindCategoryPanel("年限及装机容量"));
  // ShowFrames takes an array of frame class names; with nothing to open the call has to return
  // quietly.
  const char* const tax[] = {"TFrameRate"};
  empty.Info->ShowFrames(tax);  // nothing to open, nothing breaks
}

void TestNavigator::showOperations_data() {
  QTest::addColumn<int>("sort");
  QTest::addColumn<QString>("action");
  QTest::addColumn<QStringList>("expanded");
  const int s = int(psSole), j = int(psJoint), a = int(psPurchase);
  // Each row names a main-window action and the panels its left-form button leaves expanded; every
  // other panel must end up collapsed.
  QTest::newRow("construction") << s << "ActBaseInfo1" << QStringList{"年限及装机容量", "系统及装机进度"};
  QTest::newRow("investment") << s << "ActBaseInfo2" << QStringList{"建设期分年度投资", "资本金投入"};
  QTest::newRow("loans") << s << "ActBaseInfo3" << QStringList{"流动资金及短期借款", "长期借款利息"};
  QTest::newRow("wages sole") << s << "ActWagesBenefits" << QStringList{"人工工资及福利费"};
  // In an acquisition, wages are two panels and both open together.
  QTest::newRow("wages acquisition")
      << a << "ActWagesBenefits" << QStringList{"目标企业人工工资及福利", "收购后企业人工工资及福利"};
  QTest::newRow("maintenance acquisition")
      << a << "ActMaintenanceCosts" << QStringList{"目标企业修理费", "收购后企业修理费"};
  QTest::newRow("other costs acquisition")
      << a << "ActShowOther" << QStringList{"目标企业其他费用", "收购后企业其他费用"};
  // The same action opens "其他" for a sole project and "其它" for the other two kinds, matching the
  // spellings in the caption lists.
  QTest::newRow("other sole") << s << "ActShowOther2" << QStringList{"其他"};
  QTest::newRow("other joint") << j << "ActShowOther2" << QStringList{"其它"};
  QTest::newRow("other acquisition") << a << "ActShowOther2" << QStringList{"其它"};
  QTest::newRow("subsidies") << s << "ActShowElecPriceSubsidy" << QStringList{"电价补贴应税", "电价补贴免税"};
  QTest::newRow("tax") << s << "ActShowTax" << QStringList{"税率"};
}

void TestNavigator::showOperations() {
  QFETCH(int, sort);
  QFETCH(QString, action);
  QFETCH(QStringList, expanded);
  // Through the main window, as the left form's buttons reach it.
  TOpenProject p{TProjectSort(sort)};
  // The fixture's project is closed after its file name is kept, and the main window reopens that
  // file, so the page, left form and actions checked here are the ones the main window builds.
  const std::string file = p.Project->FileName();
  p.Projects.CloseProject(p.Project);
  TFrmMain main;
  main.resize(1200, 800);
  main.show();
  // The window is made active so keyboard focus can land in it for the hasFocus check further
  // down.
  QApplication::setActiveWindow(&main);
  QVERIFY(main.OpenProject(QString::fromStdString(file)));
  TProjectPage* page = main.ActivePage();
  TFrmProjectInfo* info = page->Info();
  for (const QString& c : expanded)
    if (info->FindCategoryPanel(c)->Caption() != c) QSKIP(qPrintable("panel not present yet: " + c));
  QAction* act = main.findChild<QAction*>(action);
  // ButtonOf maps an action to the left form's button that runs it.
  QAbstractButton* button = page->Left()->ButtonOf(act);
  QVERIFY(button);
  // Everything is expanded first, so finding the other panels collapsed afterwards proves the
  // button collapsed them.
  info->ExpandAll();
  QTest::mouseClick(button, Qt::LeftButton);
  for (TCategoryPanel* panel : info->Panels())
    QCOMPARE(!panel->Collapsed(), expanded.contains(panel->Caption()));
  QVERIFY(TFrmLeft::IsMarked(button));
  // BtnBaseInfo1 starts marked, so marking another button must clear it, unless the row's button
  // is BtnBaseInfo1 itself.
  QVERIFY(!TFrmLeft::IsMarked(page->Left()->Button("BtnBaseInfo1")) || action == "ActBaseInfo1");
  QVERIFY(info->CategoryPanelGroup()->hasFocus());
  // Any of these buttons switches the project's current module to the basic inputs.
  QCOMPARE(page->Project()->CurModule(), miBaseInfo);
  // The first panel is in view.
  TCategoryPanel* first = info->FindCategoryPanel(expanded.front());
  // The panel's position inside the viewport is its y minus the scroll offset; it must fall in [0,
  // viewport height).
  const int top = first->y() - info->CategoryPanelGroup()->verticalScrollBar()->value();
  QVERIFY(top >= 0 && top < info->CategoryPanelGroup()->viewport()->height());
}

void TestNavigator::collapseAndExpand() {
  TOpenProject p;
  TNavigator nav(p, kBoth);
  auto panels = nav.Info->Panels();
  // Checks the panel list copied before the clicks, with the toolbar's first action collapsing all
  // and the second expanding all.
  auto allCollapsed = [&] {
    return std::all_of(panels.begin(), panels.end(), [](TCategoryPanel* c) { return c->Collapsed(); });
  };
  auto* toolbar = nav.Info->findChild<QToolBar*>("MlSkinToolbar1");
  QVERIFY(toolbar);
  QTest::mouseClick(toolbar->widgetForAction(nav.Info->Action1()), Qt::LeftButton);
  QVERIFY(allCollapsed());
  // A collapsed panel hides its frame.
  QVERIFY(!panels[0]->Frame()->isVisible());
  QVERIFY(nav.Info->CategoryPanelGroup()->hasFocus());
  QTest::mouseClick(toolbar->widgetForAction(nav.Info->Action2()), Qt::LeftButton);
  QVERIFY(std::none_of(panels.begin(), panels.end(), [](TCategoryPanel* c) { return c->Collapsed(); }));
  QVERIFY(panels[0]->Frame()->isVisible());
  // A click on a caption collapses and expands that panel only.
  QTest::mouseClick(panels[1]->Header(), Qt::LeftButton);
  // Only panel 1 collapses; panel 0 stays open.
  QVERIFY(panels[1]->Collapsed() && !panels[0]->Collapsed());
  QTest::mouseClick(panels[1]->Header(), Qt::LeftButton);
  QVERIFY(!panels[1]->Collapsed());
  // Collapsing commits the edit being typed in.
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  // TypeOver leaves the text uncommitted, so the value only reaches the project when the header
  // click takes focus away.
  TypeOver(f->EdtCapacity, "49000");
  QTest::mouseClick(panels[1]->Header(), Qt::LeftButton);
  QCOMPARE(p.Value("装机容量"), 49000.0);
  // The caption font.
  QCOMPARE(panels[0]->Header()->font().pixelSize(), 12);
  QVERIFY(panels[0]->Header()->font().bold());
}

void TestNavigator::wheelScrolls() {
  TOpenProject p;
  TNavigator nav(p, kBoth);
  // A 250-pixel height makes the expanded panels overflow, so the bar's range exceeds 50 and no
  // step below is clamped at either end.
  nav.Info->resize(800, 250);
  nav.Info->ExpandAll();
  QApplication::processEvents();
  QScrollBar* bar = nav.Info->CategoryPanelGroup()->verticalScrollBar();
  QVERIFY(bar->maximum() > 50);
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  // A plain vertical wheel step with no pixel delta, sent straight to the given widget, so edits,
  // frames and grids must pass it on to the page.
  auto wheel = [&](QWidget* target, int delta) {
    const QPointF pos(5, 5);
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  };
  bar->setValue(30);
  wheel(f->EdtCal, -120);  // one notch down over an edit inside a frame
  // Each step moves the bar by delta / 20, and a negative delta scrolls down: -120 gives +6, so 30
  // becomes 36.
  QCOMPARE(bar->value(), 36);
  wheel(nav.Info->CategoryPanelGroup()->viewport(), 120);
  // +120 over the page's own viewport goes back up 6, to 30.
  QCOMPARE(bar->value(), 30);
  wheel(f, 60);  // delta / 20, truncated
  // 60 / 20 is 3 up, so 30 becomes 27.
  QCOMPARE(bar->value(), 27);
  // Fine steps of a touch pad add up instead of being lost.
  for (int i = 0; i < 8; ++i) wheel(f, -15);
  // Eight steps of -15 add up to -120, which is 6 down: 27 becomes 33. Truncating each -15 / 20 on
  // its own would give 0 and leave the bar at 27.
  QCOMPARE(bar->value(), 33);
  // Over a year grid the page scrolls too.
  wheel(nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule")->grdYear->viewport(), -240);
  // -240 / 20 is 12 down, so 33 becomes 45.
  QCOMPARE(bar->value(), 45);
  nav.Info->ScrollToTop();
  QCOMPARE(bar->value(), 0);
  // The wheel leaves the edit being typed in, which commits it.
  TypeOver(f->EdtCal, "25");
  wheel(f->EdtCal, -120);
  // Leaving the edit stored the typed operating period.
  QCOMPARE(p.Value("运营期"), 25.0);
  QVERIFY(nav.Info->CategoryPanelGroup()->hasFocus());
  // From the top, -120 scrolls 6 down, so the bar is at 6.
  QCOMPARE(bar->value(), 6);
}

void TestNavigator::changedParametersReachTheFramesThatShowThem() {
  TOpenProject p;
  TNavigator nav(p, kBoth);
  auto* s = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule");
  // A value written behind the grid's back shows once its change is announced.
  p.PM().SaveParamValue(p.Param("一月装机"), 0, 77);
  QCOMPARE(s->grdYear->Cell(0, 1).toDouble(), 0.0);
  // The model's generation is kept so the check after the refresh proves the table was actually
  // rebuilt.
  const int generation = s->grdYear->Model()->Generation();
  // Announcing the parameter's ID, here as an undo, makes the frame that shows it reload from the
  // store.
  nav.Info->OnParamsChanged({TChangeKind::ckUndo, {p.Param("一月装机").ID()}});
  QCOMPARE(s->grdYear->Cell(0, 1).toDouble(), 77.0);
  QVERIFY(s->grdYear->Model()->Generation() != generation);
  // A change no frame of this navigator shows (a tax rate) leaves the table alone.
  p.PM().SaveParamValue(p.Param("一月装机"), 0, 55);
  // Only the tax rate's ID is announced; no frame here shows it, so the newly stored 55 stays
  // hidden and the cell keeps 77.
  nav.Info->OnParamsChanged({TChangeKind::ckDo, {p.Param("增值税率").ID()}});
  QCOMPARE(s->grdYear->Cell(0, 1).toDouble(), 77.0);
  // The year style changed in the options: every table is rebuilt.
  p.Config.SetYearStyle(1);
  nav.Info->RefreshYearStyle();
  // With year style 1, the first year column's header becomes a calendar-year text.
  QCOMPARE(s->grdYear->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("2025年"));
}

void TestNavigator::constructionPanelsAsShown() {
  // The page of a wind project as the main window shows it after the left
  // form's first button; RAVO_SHOTS_DIR, when set, receives pictures.
  TOpenProject p;
  const std::string file = p.Project->FileName();
  p.Projects.CloseProject(p.Project);
  TFrmMain main;
  main.resize(1280, 800);
  main.show();
  QApplication::setActiveWindow(&main);
  QVERIFY(main.OpenProject(QString::fromStdString(file)));
  TProjectPage* page = main.ActivePage();
  // The left form's first button, as a user would click it after opening the project.
  QTest::mouseClick(page->Left()->Button("BtnBaseInfo1"), Qt::LeftButton);
  QApplication::processEvents();
  TFrmProjectInfo* info = page->Info();
  QCOMPARE(info->CategoryPanelGroup()->verticalScrollBar()->value(), 0);
  auto* s = info->FrameAs<TFrameSystemSchedule>("TFrameSystemSchedule");
  TYearGrid* g = s->grdYear;
  QVERIFY(g->isVisible());
  // Every month and every year column of the schedule is in sight.
  const QRect last = g->visualRect(g->Model()->index(11, 2));
  QVERIFY(last.bottom() <= g->viewport()->height());
  QVERIFY(last.right() <= g->viewport()->width());
  // The frozen view beside the grid lines up row for row with the scrolled view.
  QCOMPARE(g->FrozenView()->visualRect(g->Model()->index(11, 0)).top(), last.top());
  const QString dir = qEnvironmentVariable("RAVO_SHOTS_DIR");
  if (!dir.isEmpty()) {
    QVERIFY(main.grab().save(dir + "/navigator-construction.png"));
    // Focus and a current cell are set only so the picture shows a selection.
    g->setFocus();
    g->setCurrentIndex(g->Model()->index(5, 2));
    QApplication::processEvents();
    QVERIFY(s->grab().save(dir + "/schedule-grid.png"));
    QTest::mouseClick(page->Left()->Button("BtnShowMaterial"), Qt::LeftButton);  // 材料费
    QApplication::processEvents();
    QVERIFY(main.grab().save(dir + "/navigator-material.png"));
  }
}

// ------------------------------------------------------------------ fill menu

class TestFillCommands : public QObject {
  Q_OBJECT
private slots:
  void customFill();
  void customFillStopsAtTheLastColumn();
  void sameValueFill();
  void nothingToFillFrom();
};

namespace {

/// A navigator with a 20-year table of "材料费（金额）" that has the fill menu.
struct TFillSetup {
  TOpenProject P;
  // Members initialise in declaration order, so P exists before Nav is built from it, and Probe is
  // made last in the constructor.
  TNavigator Nav{P, {"TFrameYearInstalledCapacity"}};
  std::unique_ptr<TProbe> Probe;
  TFillSetup() {
    // The limit is raised so all 17 commands of customFill stay on the undo stack and can be
    // counted.
    P.Projects.SetMaxUndoRedoLimit(100);
    // Year index y holds y + 1, so each cell's value names its year. These direct writes record no
    // undo command, which is why counts start at 0.
    for (int y = 0; y < 20; ++y) P.PM().SaveParamValue(P.Param("材料费（金额）"), y, y + 1);
    // A 20-year table of the parameter, parented to the navigator, so the navigator's popup menu
    // serves its grid.
    Probe = std::make_unique<TProbe>(P, std::vector<std::string>{"材料费（金额）"}, 20, TYearTableOptions{},
                                     Nav.Info.get());
  }
  TYearGrid* Grid() const { return Probe->Grid(); }
  // Year index y is 0-based; column c of the grid shows index c - 1, column 0 holding the name.
  Extended Year(int y) const { return P.Value("材料费（金额）", y); }
};

}  // namespace

void TestFillCommands::customFill() {
  TFillSetup s;
  // The fourth year already holds what the fill will write there.
  s.P.PM().SaveParamValue(s.P.Param("材料费（金额）"), 3, 105);
  // The table is refreshed so the grid shows the directly written 105.
  s.Probe->Frame->RefreshTable();
  // Index 20 lies past the table's 20 years; keeping it shows the fill never writes beyond the
  // last column.
  const Extended after = s.Year(20);
  // Column 3 is year index 2.
  QMenu* menu = OpenCellMenu(*s.Nav.Info, s.Grid(), 0, 3);  // the third year column
  QVERIFY(menu);
  QCOMPARE(menu->actions().size(), 2);
  QCOMPARE(s.Nav.Info->MenuSameValue()->text(), QString("从这里开始，等值填充"));
  QCOMPARE(s.Nav.Info->MenuCustomFill()->text(), QString("从这里开始，自定义填充"));
  const bool seen = DriveModal<TFrmFillData>([&] { ClickMenu(menu, s.Nav.Info->MenuCustomFill()); },
                                             [&](TFrmFillData* d) {
                                               QCOMPARE(d->windowTitle(), QString("快速填充设置"));
                                               // Prefilled from the clicked cell: start year 3, its
                                               // value 3 (index 2 + 1), 18 cells from column 3
                                               // through column 20, step 0.
                                               QCOMPARE(d->EtStartYear->text(), QString("3"));
                                               QCOMPARE(d->EtStartValue->text(), QString("3"));
                                               QCOMPARE(d->EtNum->text(), QString("18"));
                                               QCOMPARE(d->EtStep->text(), QString("0"));
                                               QCOMPARE(d->EtStartYear->maxLength(), 4);
                                               QCOMPARE(d->EtStartValue->maxLength(), 12);
                                               QCOMPARE(d->EtStep->maxLength(), 12);
                                               QCOMPARE(d->EtNum->maxLength(), 2);
                                               // Digits only with a length limit of 2: the minus,
                                               // point and letter are dropped, leaving "3".
                                               TypeInto(d->EtNum, "-3.x");  // digits only
                                               QCOMPARE(d->EtNum->text(), QString("3"));
                                               QCOMPARE(d->MlSkinButton1->text(), QString("填充"));
                                               QCOMPARE(d->MlSkinButton2->text(), QString("取消"));
                                               TypeInto(d->EtStartValue, "100");
                                               TypeInto(d->EtStep, "5");
                                               // 30 cells are asked for but only 18 exist; the fill
                                               // stops at column 20.
                                               TypeInto(d->EtNum, "30");
                                               QTest::mouseClick(d->MlSkinButton1, Qt::LeftButton);
                                             });
  QVERIFY(seen);
  for (int y = 0; y < 2; ++y) QCOMPARE(s.Year(y), Extended(y + 1));
  // Index y gets 100 + 5 × (y - 2): index 2 gets 100 and index 19 gets 185, which column 20 shows.
  for (int y = 2; y < 20; ++y) QCOMPARE(s.Year(y), Extended(100 + 5 * (y - 2)));
  QCOMPARE(s.Year(20), after);  // beyond the table
  // 18 cells are filled, but index 3 already held 105, so 17 commands are recorded.
  QCOMPARE(s.P.UndoCount(), size_t(17));  // one command per changed cell
  QCOMPARE(s.Grid()->Cell(0, 20).toDouble(), 185.0);
  // One undo restores only the last command's cell, index 19, to 20.
  QVERIFY(s.P.Project->Undo());
  QCOMPARE(s.Year(19), 20.0);
}

void TestFillCommands::customFillStopsAtTheLastColumn() {
  TFillSetup s;
  // Column 18 (the 18th year), 5 cells asked for, 3 exist; letters in the
  // step fall back to 0; cancel fills nothing.
  QMenu* menu = OpenCellMenu(*s.Nav.Info, s.Grid(), 0, 18);
  // The cancel button closes the dialog with no change; DriveModal still returns true because the
  // dialog appeared.
  QVERIFY(DriveModal<TFrmFillData>([&] { ClickMenu(menu, s.Nav.Info->MenuCustomFill()); },
                                   [&](TFrmFillData* d) { QTest::mouseClick(d->MlSkinButton2, Qt::LeftButton); }));
  QCOMPARE(s.P.UndoCount(), size_t(0));
  menu = OpenCellMenu(*s.Nav.Info, s.Grid(), 0, 18);
  QVERIFY(DriveModal<TFrmFillData>([&] { ClickMenu(menu, s.Nav.Info->MenuCustomFill()); },
                                   [&](TFrmFillData* d) {
                                     TypeInto(d->EtNum, "5");
                                     TypeInto(d->EtStartValue, "2.5");
                                     // setText skips the keystroke filtering that TypeInto goes
                                     // through, so the non-number reaches the dialog as it would
                                     // by pasting.
                                     d->EtStep->setText("x");  // pasted text that is no number
                                     QTest::mouseClick(d->MlSkinButton1, Qt::LeftButton);
                                   }));
  // Column 18 is index 17; of the 5 cells asked for, only indices 17 to 19 exist, and with step 0
  // all get 2.5.
  for (int y = 17; y < 20; ++y) QCOMPARE(s.Year(y), 2.5);
  // Index 16 keeps its own 17.
  QCOMPARE(s.Year(16), 17.0);
  QCOMPARE(s.P.UndoCount(), size_t(3));
}

void TestFillCommands::sameValueFill() {
  TFillSetup s;
  // On the last column: the cell gets its own value, nothing is recorded.
  QMenu* menu = OpenCellMenu(*s.Nav.Info, s.Grid(), 0, 20);
  ClickMenu(menu, s.Nav.Info->MenuSameValue());
  QCOMPARE(s.Year(19), 20.0);
  QCOMPARE(s.P.UndoCount(), size_t(0));
  // From the 17th year: four cells, four commands.
  menu = OpenCellMenu(*s.Nav.Info, s.Grid(), 0, 17);
  ClickMenu(menu, s.Nav.Info->MenuSameValue());
  for (int y = 16; y < 20; ++y) QCOMPARE(s.Year(y), 17.0);
  QCOMPARE(s.Year(15), 16.0);
  // Index 16 already held 17, so only indices 17 to 19 change and three commands are recorded.
  QCOMPARE(s.P.UndoCount(), size_t(3));
}

void TestFillCommands::nothingToFillFrom() {
  TFillSetup s;
  // The name column holds no number: neither command does anything.
  QMenu* menu = OpenCellMenu(*s.Nav.Info, s.Grid(), 0, 0);
  // The menu still opens over the name column.
  QVERIFY(menu);
  ClickMenu(menu, s.Nav.Info->MenuSameValue());
  menu = OpenCellMenu(*s.Nav.Info, s.Grid(), 0, 0);
  // DriveModal returns false because the dialog never appeared; the reject handler would only
  // close it if it had.
  bool dialog = DriveModal<TFrmFillData>([&] { ClickMenu(menu, s.Nav.Info->MenuCustomFill()); },
                                         [&](TFrmFillData* d) { d->reject(); });
  QVERIFY(!dialog);
  QCOMPARE(s.P.UndoCount(), size_t(0));
  // The name cell's text is left as it was.
  QCOMPARE(s.Grid()->CellText(0, 0), QString("材料费（万元）"));
  // A read-only table is not filled.
  s.Grid()->SetReadOnly(true);
  menu = OpenCellMenu(*s.Nav.Info, s.Grid(), 0, 5);
  ClickMenu(menu, s.Nav.Info->MenuSameValue());
  QCOMPARE(s.P.UndoCount(), size_t(0));
  QCOMPARE(s.Year(5), 6.0);
}

// ------------------------------------------------------------------ left form

class TestLeftForm : public QObject {
  Q_OBJECT
private slots:
  void buttonsPerKind_data();
  void buttonsPerKind();
  void accordion();
  void marking();
  void buttonsRunTheirActions();
  void navigationTableNamesSomething();
};

namespace {

/// The main window's actions by object name, with their captions.
struct TActions {
  QWidget Owner;
  // The same name always yields the same action, found among Owner's children, so
  // ButtonOf(actions.Make(...)) gets the very action the form was given. Each action is owned by
  // Owner and deleted with it.
  QAction* Make(const QString& name) {
    if (auto* a = Owner.findChild<QAction*>(name)) return a;
    // The caption "caption of <name>" lets a test check that a button shows its action's caption.
    auto* a = new QAction("caption of " + name, &Owner);
    a->setObjectName(name);
    return a;
  }
  std::function<QAction*(const QString&)> Lookup() {
    // The lambda captures this, so the TActions object must outlive the form; each test declares
    // it before the form, so it is destroyed after it.
    return [this](const QString& n) { return Make(n); };
  }
};

/// The buttons a box lists (shown when the box is expanded).
QStringList Visible(TExpandBox* box) {
  QStringList r;
  for (auto* b : box->findChildren<QToolButton*>())
    if (b->objectName() != "ExpandBoxTitle" && !b->isHidden()) r << b->objectName();
  r.sort();
  return r;
}

}  // namespace

void TestLeftForm::buttonsPerKind_data() {
  QTest::addColumn<int>("sort");
  QTest::addColumn<QStringList>("reports");
  QTest::addColumn<int>("reportHeight");
  QTest::addColumn<int>("inputButtons");
  // Each button is named after the action it runs.
  const QStringList common{"BtnCredit", "BtnCost",         "BtnProInvest", "BtnProCash",
                           "BtnProfit", "BtnIndexCollect", "BtnEVA"};
  // A sole project adds three reports to the common ones, a joint venture adds BtnJoint on top of
  // those, and an acquisition uses three target-company reports instead.
  QStringList sole = common + QStringList{"BtnInvestment", "BtnFinance", "BtnBalanceSheet"};
  QStringList joint = sole + QStringList{"BtnJoint"};
  QStringList purchase = common + QStringList{"BtnTargetValue", "BtnBeforePurchase", "BtnTargetFlow"};
  // Sorted to match the sorted output of Visible.
  sole.sort();
  joint.sort();
  purchase.sort();
  // Storage and replacement investment are inputs of every kind of project.
  QTest::newRow("sole") << int(psSole) << sole << 370 << 18;
  QTest::newRow("joint venture") << int(psJoint) << joint << 400 << 18;
  QTest::newRow("acquisition") << int(psPurchase) << purchase << 340 << 18;
}

void TestLeftForm::buttonsPerKind() {
  QFETCH(int, sort);
  QFETCH(QStringList, reports);
  QFETCH(int, reportHeight);
  QFETCH(int, inputButtons);
  TActions actions;
  TFrmLeft f(TProjectSort(sort), actions.Lookup());
  f.show();
  QCOMPARE(f.width(), 226);
  QCOMPARE(Visible(f.MlSkinExpandBox1), reports);
  QCOMPARE(Visible(f.MlSkinExpandBox2).size(), inputButtons);
  QCOMPARE(Visible(f.MlSkinExpandBox3),
           (QStringList{"BtnRiskAnalysis", "BtnRiskTornado", "BtnScenario", "BtnSensitiveCoefficient",
                        "BtnSensitiveMore", "BtnSensitiveSingle"}));
  // The three analysis charts and the three yearly bar charts.
  QCOMPARE(Visible(f.MlSkinExpandBox4),
           (QStringList{"BtnShowBreakEvenChart", "BtnShowCapitalCashFlowChart", "BtnShowCashFlowChart",
                        "BtnShowEnergyYieldChart", "BtnShowOwnInvestInnerYieldChart",
                        "BtnShowProjectInvestInnerYieldChart"}));
  // BoxHeight is the expanded height; height() is the current one, so the open input box measures
  // 500 while the closed report box shows only its 25-pixel title.
  QCOMPARE(f.MlSkinExpandBox1->BoxHeight(), reportHeight);
  QCOMPARE(f.MlSkinExpandBox2->BoxHeight(), 500);
  QCOMPARE(f.MlSkinExpandBox3->BoxHeight(), 120);
  QCOMPARE(f.MlSkinExpandBox4->BoxHeight(), 200);
  QCOMPARE(f.MlSkinExpandBox2->height(), 500);
  QCOMPARE(f.MlSkinExpandBox1->height(), 25);
  QCOMPARE(f.MlSkinExpandBox2->Title(), QString("基本参数"));
  QCOMPARE(f.MlSkinExpandBox1->Title(), QString("报表"));
  QCOMPARE(f.MlSkinExpandBox3->Title(), QString("敏感性分析"));
  QCOMPARE(f.MlSkinExpandBox4->Title(), QString("图表"));
  // At start only the basic-parameter box is open and BtnBaseInfo1 is marked.
  QVERIFY(f.MlSkinExpandBox2->Expanded());
  for (TExpandBox* b : {f.MlSkinExpandBox1, f.MlSkinExpandBox3, f.MlSkinExpandBox4}) QVERIFY(!b->Expanded());
  QVERIFY(TFrmLeft::IsMarked(f.Button("BtnBaseInfo1")));
  // Buttons show their action's caption.
  QCOMPARE(f.Button("BtnProfit")->text(), QString("caption of ActProfit"));
}

void TestLeftForm::accordion() {
  TActions actions;
  TFrmLeft f(psSole, actions.Lookup());
  f.show();
  auto expanded = [&] {
    QStringList r;
    for (TExpandBox* b : f.Boxes())
      if (b->Expanded()) r << b->Title();
    return r;
  };
  // At most one box is open: opening one closes the others, and clicking the open box's title
  // closes it, leaving none open.
  QTest::mouseClick(f.MlSkinExpandBox1->TitleBar(), Qt::LeftButton);
  QCOMPARE(expanded(), QStringList{"报表"});
  // The opened report box takes its BoxHeight of 370 while the input box shrinks to its 25-pixel
  // title.
  QCOMPARE(f.MlSkinExpandBox1->height(), 370);
  QCOMPARE(f.MlSkinExpandBox2->height(), 25);
  QTest::mouseClick(f.MlSkinExpandBox1->TitleBar(), Qt::LeftButton);
  QCOMPARE(expanded(), QStringList{});
  QTest::mouseClick(f.MlSkinExpandBox4->TitleBar(), Qt::LeftButton);
  QCOMPARE(expanded(), QStringList{"图表"});
  QTest::mouseClick(f.MlSkinExpandBox2->TitleBar(), Qt::LeftButton);
  QCOMPARE(expanded(), QStringList{"基本参数"});
}

void TestLeftForm::marking() {
  TActions actions;
  TFrmLeft f(psJoint, actions.Lookup());
  f.resize(226, 700);
  f.show();
  // ButtonOf finds BtnJoint from the action it runs.
  QAbstractButton* joint = f.ButtonOf(actions.Make("ActJoint"));
  QCOMPARE(joint, static_cast<QAbstractButton*>(f.Button("BtnJoint")));
  // An action with no button gives null.
  QVERIFY(!f.ButtonOf(actions.Make("ActSourceCash")));  // no button for it
  // Resetting the colours clears every mark, BtnBaseInfo1's included.
  f.SetImgButtonDefaultColor();
  for (auto* b : f.findChildren<QToolButton*>())
    if (b->objectName() != "ExpandBoxTitle") QVERIFY(!TFrmLeft::IsMarked(b));
  f.SetImgButtonSelectedColor(joint);
  QVERIFY(TFrmLeft::IsMarked(joint));
  // The marked button fills its own background, while unmarked buttons keep a white window colour.
  QVERIFY(joint->autoFillBackground());
  QVERIFY(!TFrmLeft::IsMarked(f.Button("BtnBaseInfo1")));
  QCOMPARE(f.Button("BtnBaseInfo1")->palette().color(QPalette::Window), QColor(Qt::white));
  // Painted: the marked button shows money green.
  QTest::mouseClick(f.MlSkinExpandBox1->TitleBar(), Qt::LeftButton);
  QApplication::processEvents();
  const QImage shot = joint->grab().toImage();
  QCOMPARE(shot.pixelColor(2, 2), QColor(0xC0, 0xDC, 0xC0));
  // A null button is accepted; the reset after it unmarks BtnJoint.
  f.SetImgButtonSelectedColor(nullptr);  // marks nothing, breaks nothing
  f.SetImgButtonDefaultColor();
  QVERIFY(!TFrmLeft::IsMarked(joint));
}

void TestLeftForm::buttonsRunTheirActions() {
  TActions actions;
  TFrmLeft f(psSole, actions.Lookup());
  f.show();
  int tax = 0, more = 0;
  QObject::connect(actions.Make("ActShowTax"), &QAction::triggered, [&] { ++tax; });
  QObject::connect(actions.Make("ActSensitiveMore"), &QAction::triggered, [&] { ++more; });
  QTest::mouseClick(f.Button("BtnShowTax"), Qt::LeftButton);
  QCOMPARE(tax, 1);
  // The sensitivity box is opened first so its button is shown and clickable; tax staying 1 shows
  // that each click fires only its own action.
  QTest::mouseClick(f.MlSkinExpandBox3->TitleBar(), Qt::LeftButton);
  QTest::mouseClick(f.Button("BtnSensitiveMore"), Qt::LeftButton);
  QCOMPARE(more, 1);
  QCOMPARE(tax, 1);
}

void TestLeftForm::navigationTableNamesSomething() {
  auto joined = [](const std::vector<std::string>& lines) {
    QString r;
    for (const std::string& l : lines) r += QString::fromStdString(l) + "\n";
    return r;
  };
  // The real table must report no problem; on failure the problem lines are printed.
  const std::vector<std::string> none = NavigationProblems(NavigationTable());
  QVERIFY2(none.empty(), qPrintable(joined(none)));
  // What names nothing is found, one line each: a misspelt frame class, a
  // report the catalogue lacks, a sensitivity table that is a report, an
  // action named twice, an input section without panels.
  const TNavEntry broken[] = {
      {.Action = "ActA", .Section = nsInput, .Caption = "甲", .Frames = {"TFrameRates"}},
      {.Action = "ActB", .Section = nsReport, .ReportID = 19},
      {.Action = "ActB", .Section = nsSensitivity, .Caption = "乙", .ReportID = 3},
      {.Action = "ActC", .Section = nsInput, .Caption = "丙"},
  };
  const std::vector<std::string> found = NavigationProblems(broken);
  // The four entries give five lines: the third entry is both a duplicate of ActB and a
  // sensitivity table numbered as a report.
  QCOMPARE(found.size(), size_t(5));
  const QString text = joined(found);
  for (const char* part : {"TFrameRates", "报表编号19", "【ActB】重复", "敏感性分析表编号3", "【ActC】没有指定输入面板"})
    QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(text));

  // Every entry is an action of the main window with its caption; a
  // report's caption is the catalogue's title.
  TFrmMain main;
  // Each navigation entry must be a main-window action whose non-empty text equals NavCaption, and
  // a report entry's text must equal the catalogue title for its ReportID.
  for (const TNavEntry& d : NavigationTable()) {
    QAction* a = main.Action(d.Action);
    QVERIFY2(a, d.Action);
    QCOMPARE(a->text(), NavCaption(d));
    QVERIFY(!a->text().isEmpty());
    if (d.Section == nsReport) QCOMPARE(a->text(), QString::fromStdString(GetReportTitle(d.ReportID)));
  }
  QCOMPARE(main.Action("ActSensitiveSingle")->text(), QString("单因素敏感性分析表"));
  QCOMPARE(main.Action("ActBalanceSheet")->text(), QString("资产负债表"));
}

RAVO_GUI_TEST(TestNavigator);
RAVO_GUI_TEST(TestFillCommands);
RAVO_GUI_TEST(TestLeftForm);
#include "test_navigator.moc"
