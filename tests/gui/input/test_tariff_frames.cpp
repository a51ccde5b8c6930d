// The output and tariff frames as a user drives them: the utilisation
// hours and the two output methods with their tables, the wind tariff with
// its methods, yearly prices and two stages, and the photovoltaic tariff
// with its system categories, connection modes and time-of-use prices.
// Undo and redo bring the buttons, the panels and the edits back to what
// is stored.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>

#include "input/uFrameElecPrice.h"
#include "input/uFrameElecPricePv.h"
#include "input/uFrameYield.h"
#include "input_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

/// The names among `names` of the frame's children that a user sees.
QStringList Shown(QWidget* frame, const QStringList& names) {
  // Names are kept in the order of names, not of the widgets, so the expected strings in the data
  // rows list panels in the order of kWindPanels or kPvPanels.
  QStringList r;
  for (const QString& n : names) {
    auto* w = frame->findChild<QWidget*>(n);
    // A missing child gives a one-item list naming it, so the comparison fails with that name in
    // its output instead of skipping the panel.
    if (!w) return {"no widget " + n};
    // Visibility is judged relative to the frame, so the result does not depend on whether the
    // test window itself is on screen.
    if (w->isVisibleTo(frame)) r << n;
  }
  return r;
}

// Empty parts are skipped, so a prefix ending in a space, such as top and dist below, joins the
// following names without adding an empty entry.
QStringList Split(const QString& s) { return s.split(' ', Qt::SkipEmptyParts); }

template <class T>
std::shared_ptr<T> LastCommand(TOpenProject& p) {
  // Returns the command on top of the undo stack, or null when that command is not a T.
  return std::dynamic_pointer_cast<T>(p.Project->UndoCmds().Peek());
}

// Panels whose visibility the wind-tariff tests compare, in the order in which Shown reports them.
const QStringList kWindPanels{"pnlelecprice", "pnlIsTwo", "pnlfocus", "pnlElecPrice2", "pnlxmtz", "pnlzbj"};
// The same list for the PV tariff frame; the expected layouts below are written in this order.
const QStringList kPvPanels{"pnlsys",  "pnlelecprice", "pnlfocus", "PnlDistribution", "MlSkinPanel6", "pnlZC",
                            "pnlBDDJ", "pnlFGFS",      "pnlQBSW",  "pnlxmtz",         "pnlzbj"};

}  // namespace

// ----------------------------------------------------------------------- yield

class TestYieldFrame : public QObject {
  Q_OBJECT
private slots:
  void controlsShowTheParameters();
  void methodSwitchAndItsUndo();
  void yearCellsRecordAndUndoShowsTheStoredValue();
  void periodChangeRebuildsBothTables();
};

void TestYieldFrame::controlsShowTheParameters() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameYield"});
  auto* f = nav.Frame<TFrameYield>("TFrameYield");
  QVERIFY(f);
  // Checks the template's hours and the 12-character limit that the frame's numeric edits share;
  // the Tag property holds the ID of the parameter the edit saves to.
  QCOMPARE(f->EdtHours->text(), QString("2000"));
  QCOMPARE(f->EdtHours->maxLength(), 12);
  QCOMPARE(f->EdtHours->property("Tag").toInt(), p.Param("年有效利用小时数").ID());
  QCOMPARE(f->Rb1->text(), QString("发电量系数"));
  QCOMPARE(f->Rb2->text(), QString("发电量"));
  QVERIFY(f->Rb1->isChecked());
  QCOMPARE(f->pnlTables->currentWidget(), static_cast<QWidget*>(f->grdYear));
  // Both year tables are checked alike; only the width of the year columns differs, 80 for the
  // coefficients and 100 for the entered output.
  struct {
    TYearGrid* Grid;
    const char* Param;
    int Width;
  } const grids[] = {{f->grdYear, "折减后发电系数", 80}, {f->grdYear2, "上网电量（输入）", 100}};
  for (auto& g : grids) {
    const TParameter& param = p.Param(g.Param);
    QCOMPARE(g.Grid->Model()->rowCount(), 1);
    QCOMPARE(g.Grid->Model()->Rows()[0].ID, param.ID());
    QCOMPARE(g.Grid->CellText(0, 0), QString::fromStdString(param.ShowName()));
    // The 22 years fill columns 1 to 22 after the 200-wide name column. Column c shows value index
    // c − 1, so column 22 must equal value 21.
    QCOMPARE(g.Grid->YearCount(), 22);
    QCOMPARE(g.Grid->columnWidth(0), 200);
    QCOMPARE(g.Grid->columnWidth(1), g.Width);
    QCOMPARE(g.Grid->columnWidth(22), g.Width);
    // The name cell is not editable; only the year cells take input.
    QVERIFY(!(g.Grid->Model()->flags(g.Grid->Model()->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(g.Grid->HasFillMenu());
    QCOMPARE(g.Grid->Cell(0, 22).toDouble(), double(param.GetParamValues(21)));
  }
  // Template values: a coefficient of 1 in column 5 and an entered output of 45000000 in column 2.
  QCOMPARE(f->grdYear->Cell(0, 5).toDouble(), 1.0);
  QCOMPARE(f->grdYear2->Cell(0, 2).toDouble(), 45000000.0);

  // Return commits the typed hours as a single command.
  TypeOver(f->EdtHours, "2150.5");
  QTest::keyClick(f->EdtHours, Qt::Key_Return);
  QCOMPARE(p.Value("年有效利用小时数"), 2150.5);
  QCOMPARE(p.UndoCount(), size_t(1));
  // Undo shows the stored hours again, so that leaving the edit later
  // cannot record the undone value a second time.
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->EdtHours->text(), QString("2000"));
  nav.Info->OccurOnExit();
  QCOMPARE(p.Value("年有效利用小时数"), 2000.0);
  QCOMPARE(p.UndoCount(), size_t(0));
  // Redo brings the typed text back into the edit as well as the stored value.
  QVERIFY(p.Project->Redo());
  QCOMPARE(f->EdtHours->text(), QString("2150.5"));
}

void TestYieldFrame::methodSwitchAndItsUndo() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameYield"});
  auto* f = nav.Frame<TFrameYield>("TFrameYield");
  // The second button stores 1 for the output method and raises the entered-output table in the
  // stacked widget, which hides the coefficient table.
  Click(f->Rb2);
  QCOMPARE(p.Value("上网电量计算方式"), 1.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  QCOMPARE(f->pnlTables->currentWidget(), static_cast<QWidget*>(f->grdYear2));
  QVERIFY(f->grdYear2->isVisibleTo(f) && !f->grdYear->isVisibleTo(f));
  // Undo and Redo both move the checked button and the table shown, and checking the button from
  // the stored value records no further command.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("上网电量计算方式"), 0.0);
  QVERIFY(f->Rb1->isChecked());
  QCOMPARE(f->pnlTables->currentWidget(), static_cast<QWidget*>(f->grdYear));
  QVERIFY(p.Project->Redo());
  QCOMPARE(p.Value("上网电量计算方式"), 1.0);
  QVERIFY(f->Rb2->isChecked());
  QCOMPARE(f->pnlTables->currentWidget(), static_cast<QWidget*>(f->grdYear2));
  QCOMPARE(p.UndoCount(), size_t(1));  // reloading the buttons recorded nothing
  // The frame built again from the file shows the same.
  TNavigator again(p, {"TFrameYield"});
  auto* g = again.Frame<TFrameYield>("TFrameYield");
  QVERIFY(g->Rb2->isChecked());
  QCOMPARE(g->pnlTables->currentWidget(), static_cast<QWidget*>(g->grdYear2));
}

void TestYieldFrame::yearCellsRecordAndUndoShowsTheStoredValue() {
  TOpenProject p;
  // The preset is written before the navigator is built, so the frame opens on the entered-output
  // table.
  Preset(p.PM(), "上网电量计算方式", 1);
  TNavigator nav(p, {"TFrameYield"});
  auto* f = nav.Frame<TFrameYield>("TFrameYield");
  TYearGrid* g = f->grdYear2;
  // Column 4 is value index 3. The command on top of the stack keeps that index and the template's
  // 1e8 as the old value.
  EditCell(g, 0, 4, "98000000");
  QCOMPARE(p.Value("上网电量（输入）", 3), 98000000.0);
  auto cmd = LastCommand<TParamValueUpdate>(p);
  QVERIFY(cmd);
  QCOMPARE(cmd->FValueID, 3);
  QCOMPARE(double(VarToNumber(cmd->FOldValue)), 1e8);
  // A cell that does not parse as a number is refused: the stored value stays and no second
  // command is recorded.
  EditCell(g, 0, 4, "abc");  // refused: the cell keeps its value
  QCOMPARE(p.Value("上网电量（输入）", 3), 98000000.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  // Undo writes 1e8 back into both the parameter and the cell.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("上网电量（输入）", 3), 1e8);
  QCOMPARE(g->Cell(0, 4).toDouble(), 1e8);
  // The coefficient table records its own parameter.
  EditCell(f->grdYear, 0, 3, "0.95");
  QCOMPARE(double(p.Value("折减后发电系数", 2)), 0.95);
  QCOMPARE(p.Value("上网电量（输入）", 2), 1e8);
}

void TestYieldFrame::periodChangeRebuildsBothTables() {
  TOpenProject p;
  // The installed-capacity frame is built as well because it holds the calculation-period edit
  // EdtCal.
  TNavigator nav(p, {"TFrameYearInstalledCapacity", "TFrameYield"});
  auto* y = nav.Frame<TFrameYield>("TFrameYield");
  auto* edit = nav.Info->findChild<QLineEdit*>("EdtCal");
  QVERIFY(edit);
  // Leaving the frame commits 25. The stored period is 27, two more than typed, and both tables
  // grow to 27 year columns.
  TypeOver(edit, "25");
  nav.Info->OccurOnExit();
  QCOMPARE(p.Value("计算期"), 27.0);
  QCOMPARE(y->grdYear->YearCount(), 27);
  QCOMPARE(y->grdYear2->YearCount(), 27);
  // The new last year column keeps the entered-output table's width of 100.
  QCOMPARE(y->grdYear2->columnWidth(27), 100);
  QCOMPARE(y->grdYear->Cell(0, 27).toDouble(), 1.0);  // new years of the coefficient start at 1
}

// ------------------------------------------------------------------ wind tariff

class TestElecPriceFrame : public QObject {
  Q_OBJECT
private slots:
  void controlsShowTheParameters();
  void panelsOfEachMode_data();
  void panelsOfEachMode();
  void solvedMethodUntiksTwoStagesFirst();
  void twoStageBoxAndItsUndo();
  void sameOrYearlyPrices();
  void editsRecordAndUndoShowsTheStoredText_data();
  void editsRecordAndUndoShowsTheStoredText();
};

void TestElecPriceFrame::controlsShowTheParameters() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameElecPrice"});
  auto* f = nav.Frame<TFrameElecPrice>("TFrameElecPrice");
  QVERIFY(f);
  QCOMPARE(f->RbEle1->text(), QString("输入电价"));
  QCOMPARE(f->RbEle2->text(), QString("项目投资财务内部收益率计算电价"));
  QCOMPARE(f->RbEle3->text(), QString("资本金财务内部收益率计算电价"));
  QCOMPARE(f->chkCbIsTwo->text(), QString("两阶段电价"));
  // Each row gives an edit's template text, parameter and caption; a caption counts only when its
  // QLabel has that edit as buddy.
  struct {
    QLineEdit* Edit;
    const char* Param;
    const char* Text;
    const char* Label;
  } const edits[] = {
      {f->Edt1, "电价各年相同输入值", "0.6", "电价（含增值税）（元/kWh）："},
      {f->Edtxmtz, "试算电价项目投资财务内部收益率", "0.08", "项目投资财务内部收益率："},
      {f->EdtZBJ, "试算电价资本金财务内部收益率", "0.1", "资本金财务内部收益率："},
      {f->EdtHours, "第一阶段小时数", "30000", "第一阶段小时数："},
      {f->Edt1stPrice, "第一阶段电价", "0.6", "第一阶段电价（含增值税）（元/kWh）："},
      {f->Edt2ndElec, "第二阶段电价", "0.4", "第二阶段电价（含增值税）（元/kWh）："},
  };
  for (auto& e : edits) {
    QCOMPARE(e.Edit->text(), QString(e.Text));
    QCOMPARE(e.Edit->maxLength(), 12);
    QCOMPARE(e.Edit->property("Tag").toInt(), p.Param(e.Param).ID());
    bool labelled = false;
    // Any label of the frame may be the caption, so all labels are scanned for one whose buddy is
    // the edit and whose text matches.
    for (auto* l : f->findChildren<QLabel*>())
      labelled = labelled || (l->buddy() == e.Edit && l->text() == e.Label);
    QVERIFY2(labelled, e.Label);
  }
  // The yearly table records the per-year price parameter and has a column for each of the 22
  // years.
  QCOMPARE(f->grdYear->Model()->Rows()[0].ID, p.Param("电价各年不同输入值").ID());
  QCOMPARE(f->grdYear->YearCount(), 22);
  QVERIFY(f->grdYear->HasFillMenu());
  // The key filter of a signed decimal.
  TypeOver(f->Edt1, "-0.5.-3");
  QCOMPARE(f->Edt1->text(), QString("-0.53"));
  QCOMPARE(p.UndoCount(), size_t(0));
  // A click on the background of a panel commits the edit.
  TypeOver(f->Edt1, "0.58");
  // A click 4 pixels inside the panel's top-right corner lands on its background. The commit then
  // leaves focus on the category panel group.
  QTest::mouseClick(f->pnlfocus, Qt::LeftButton, {}, QPoint(f->pnlfocus->width() - 4, 4));
  QCOMPARE(double(p.Value("电价各年相同输入值")), 0.58);
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(nav.Info->CategoryPanelGroup()->hasFocus());
}

// Loading a project in each mode lays out the panels of that mode.
void TestElecPriceFrame::panelsOfEachMode_data() {
  // method is the index of the checked tariff button (0 entered, 1 project IRR, 2 equity IRR);
  // twoStage and yearly are 0 or 1; shown lists the visible panels in kWindPanels order.
  QTest::addColumn<int>("method");
  QTest::addColumn<int>("twoStage");
  QTest::addColumn<int>("yearly");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("priceEditEnabled");
  QTest::newRow("entered, same price") << 0 << 0 << 0 << "pnlelecprice pnlIsTwo pnlfocus" << true;
  QTest::newRow("entered, yearly prices") << 0 << 0 << 1 << "pnlelecprice pnlIsTwo pnlfocus" << false;
  // Two stages replace the focus panel with the second-stage panel. A solved method hides both
  // panels and the two-stage box, showing only the panel of its own target rate.
  QTest::newRow("entered, two stages") << 0 << 1 << 0 << "pnlelecprice pnlIsTwo pnlElecPrice2" << true;
  QTest::newRow("solved from the project IRR") << 1 << 0 << 0 << "pnlelecprice pnlxmtz" << true;
  // With yearly prices the single price edit is disabled, here under the equity-IRR method.
  QTest::newRow("solved from the equity IRR") << 2 << 0 << 1 << "pnlelecprice pnlzbj" << false;
}

void TestElecPriceFrame::panelsOfEachMode() {
  QFETCH(int, method);
  QFETCH(int, twoStage);
  QFETCH(int, yearly);
  QFETCH(QString, shown);
  QFETCH(bool, priceEditEnabled);
  TOpenProject p;
  // The presets write the stored values before the frame exists, so what follows checks how the
  // frame lays itself out on load.
  Preset(p.PM(), "电价输入方式", method);
  Preset(p.PM(), "两阶段电价", twoStage);
  Preset(p.PM(), "电价各年是否相同", yearly);
  TNavigator nav(p, {"TFrameElecPrice"});
  auto* f = nav.Frame<TFrameElecPrice>("TFrameElecPrice");
  QCOMPARE(Shown(f, kWindPanels), Split(shown));
  // The method value indexes the three buttons in order.
  QAbstractButton* methods[] = {f->RbEle1, f->RbEle2, f->RbEle3};
  QVERIFY(methods[method]->isChecked());
  QCOMPARE(f->chkCbIsTwo->isChecked(), twoStage != 0);
  QCOMPARE(yearly ? f->Rb2->isChecked() : f->Rb1->isChecked(), true);
  QCOMPARE(f->Edt1->isEnabled(), priceEditEnabled);
  // The year table is read-only exactly when the single price edit is enabled.
  QCOMPARE(f->grdYear->IsReadOnly(), priceEditEnabled);
  QCOMPARE(p.UndoCount(), size_t(0));  // loading records nothing
}

void TestElecPriceFrame::solvedMethodUntiksTwoStagesFirst() {
  TOpenProject p;
  Preset(p.PM(), "两阶段电价", 1);
  TNavigator nav(p, {"TFrameElecPrice"});
  auto* f = nav.Frame<TFrameElecPrice>("TFrameElecPrice");
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlIsTwo pnlElecPrice2"));
  // Choosing a solved method while two stages are ticked records two commands, the unticking first
  // and the method second, so undo reverses them one at a time.
  Click(f->RbEle3);
  QCOMPARE(p.Value("两阶段电价"), 0.0);
  QCOMPARE(p.Value("电价输入方式"), 2.0);
  // Items lists the recorded commands, with the unticking at index 0; each is identified by its
  // parameter name.
  const auto& done = p.Project->UndoCmds().Items();
  QCOMPARE(done.size(), size_t(2));
  QCOMPARE(std::dynamic_pointer_cast<TParamUpdate>(done[0])->FParam->Name(), std::string("两阶段电价"));
  QCOMPARE(std::dynamic_pointer_cast<TParamUpdate>(done[1])->FParam->Name(), std::string("电价输入方式"));
  QVERIFY(!f->chkCbIsTwo->isChecked());
  QVERIFY(f->RbEle3->isChecked());
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlzbj"));

  // Undo the method: entered tariff, the box still unticked.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("电价输入方式"), 0.0);
  QVERIFY(f->RbEle1->isChecked());
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlIsTwo pnlfocus"));
  // Undo the unticking: two stages again.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("两阶段电价"), 1.0);
  QVERIFY(f->chkCbIsTwo->isChecked());
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlIsTwo pnlElecPrice2"));
  // Two redos repeat both commands, leaving the count at 2.
  QVERIFY(p.Project->Redo());
  QVERIFY(p.Project->Redo());
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlzbj"));
  QVERIFY(f->RbEle3->isChecked() && !f->chkCbIsTwo->isChecked());
  QCOMPARE(p.UndoCount(), size_t(2));

  // Without two stages a solved method is one command.
  Click(f->RbEle2);
  QCOMPARE(p.Value("电价输入方式"), 1.0);
  QCOMPARE(p.UndoCount(), size_t(3));
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlxmtz"));
}

void TestElecPriceFrame::twoStageBoxAndItsUndo() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameElecPrice"});
  auto* f = nav.Frame<TFrameElecPrice>("TFrameElecPrice");
  // Ticking records the two-stage parameter and shows the second-stage panel in place of the focus
  // panel.
  Click(f->chkCbIsTwo);
  QCOMPARE(p.Value("两阶段电价"), 1.0);
  QCOMPARE(LastRecordedParam(p), std::string("两阶段电价"));
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlIsTwo pnlElecPrice2"));
  // Leaving the frame commits the second-stage price as the second command; unticking the box is
  // the third.
  TypeOver(f->Edt2ndElec, "0.35");
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value("第二阶段电价")), 0.35);
  Click(f->chkCbIsTwo);
  QCOMPARE(p.Value("两阶段电价"), 0.0);
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlIsTwo pnlfocus"));
  QCOMPARE(p.UndoCount(), size_t(3));
  // Undoing the unticking shows the second-stage panel again.
  QVERIFY(p.Project->Undo());
  QVERIFY(f->chkCbIsTwo->isChecked());
  QCOMPARE(Shown(f, kWindPanels), Split("pnlelecprice pnlIsTwo pnlElecPrice2"));
  QCOMPARE(p.UndoCount(), size_t(2));  // ticking the box back recorded nothing
}

void TestElecPriceFrame::sameOrYearlyPrices() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameElecPrice"});
  auto* f = nav.Frame<TFrameElecPrice>("TFrameElecPrice");
  TYearGrid* g = f->grdYear;
  // One price for every year: the table takes no typing.
  QVERIFY(f->Edt1->isEnabled());
  QVERIFY(!CellTakesTyping(g, 3));
  QCOMPARE(p.UndoCount(), size_t(0));
  // Choosing yearly prices stores 1, disables the single price edit and lets the table take
  // typing.
  Click(f->Rb2);
  QCOMPARE(p.Value("电价各年是否相同"), 1.0);
  QCOMPARE(LastRecordedParam(p), std::string("电价各年是否相同"));
  QVERIFY(!f->Edt1->isEnabled());
  QVERIFY(!g->IsReadOnly());
  // Columns 3 and 4 are value indexes 2 and 3; together with the switch, this makes three
  // commands.
  EditCell(g, 0, 3, "0.55");
  EditCell(g, 0, 4, "0.52");
  QCOMPARE(double(p.Value("电价各年不同输入值", 2)), 0.55);
  QCOMPARE(double(p.Value("电价各年不同输入值", 3)), 0.52);
  QCOMPARE(p.UndoCount(), size_t(3));
  // The first Undo reverts only the later cell: column 4 goes back to the template's 0.6, while
  // column 3 keeps 0.55.
  QVERIFY(p.Project->Undo());
  QCOMPARE(g->Cell(0, 4).toDouble(), 0.6);  // the undone price is not shown any more
  QCOMPARE(g->Cell(0, 3).toDouble(), 0.55);
  QVERIFY(p.Project->Undo());
  QVERIFY(p.Project->Undo());  // back to one price
  QCOMPARE(p.Value("电价各年是否相同"), 0.0);
  QVERIFY(f->Rb1->isChecked());
  QVERIFY(f->Edt1->isEnabled());
  QVERIFY(g->IsReadOnly());
  QVERIFY(!CellTakesTyping(g, 3));
}

// Each edit of the frame records its parameter; undo shows the stored
// text again.  Panels are preset so that the edit is on screen.
void TestElecPriceFrame::editsRecordAndUndoShowsTheStoredText_data() {
  QTest::addColumn<int>("method");
  QTest::addColumn<int>("twoStage");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("param");
  // method and twoStage put the edit's panel on screen: the IRR targets need method 1 or 2, and
  // the stage edits need two stages ticked.
  QTest::newRow("price") << 0 << 0 << "Edt1" << "0.45" << "电价各年相同输入值";
  QTest::newRow("target project IRR") << 1 << 0 << "Edtxmtz" << "0.075" << "试算电价项目投资财务内部收益率";
  QTest::newRow("target equity IRR") << 2 << 0 << "EdtZBJ" << "0.12" << "试算电价资本金财务内部收益率";
  QTest::newRow("first-stage hours") << 0 << 1 << "EdtHours" << "28000" << "第一阶段小时数";
  QTest::newRow("first-stage price") << 0 << 1 << "Edt1stPrice" << "0.61" << "第一阶段电价";
  QTest::newRow("second-stage price") << 0 << 1 << "Edt2ndElec" << "0.38" << "第二阶段电价";
}

void TestElecPriceFrame::editsRecordAndUndoShowsTheStoredText() {
  QFETCH(int, method);
  QFETCH(int, twoStage);
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(QString, param);
  TOpenProject p;
  Preset(p.PM(), "电价输入方式", method);
  Preset(p.PM(), "两阶段电价", twoStage);
  TNavigator nav(p, {"TFrameElecPrice"});
  auto* f = nav.Frame<TFrameElecPrice>("TFrameElecPrice");
  auto* e = f->findChild<QLineEdit*>(edit);
  QVERIFY(e && e->isVisibleTo(f));
  const QString before = e->text();
  const std::string name = param.toStdString();
  // Both Return and leaving the frame commit, yet only one command is recorded, so a second commit
  // of the same text adds nothing.
  TypeOver(e, typed);
  QTest::keyClick(e, Qt::Key_Return);
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value(name.c_str())), typed.toDouble());
  QCOMPARE(p.UndoCount(), size_t(1));
  // Undo restores the text shown before typing and Redo restores the typed text. The sink must
  // hold no message, so none of these values was refused.
  QVERIFY(p.Project->Undo());
  QCOMPARE(e->text(), before);
  QVERIFY(p.Project->Redo());
  QCOMPARE(e->text(), typed);
  QVERIFY(p.Sink.Messages.empty());
}

// --------------------------------------------------------------- PV tariff

class TestElecPricePvFrame : public QObject {
  Q_OBJECT
private slots:
  void controlsShowTheParameters();
  void panelsOfEachMode_data();
  void panelsOfEachMode();
  void distributedSwitchesAndTheirUndo();
  void oneParameterInSeveralPanels();
};

void TestElecPricePvFrame::controlsShowTheParameters() {
  // The project is opened as a sole PV project, whose frame carries the system-category,
  // connection-mode and time-of-use controls.
  TOpenProject p(psSole, ptPv);
  TNavigator nav(p, {"TFrameElecPricePv"});
  auto* f = nav.Frame<TFrameElecPricePv>("TFrameElecPricePv");
  QVERIFY(f);
  QCOMPARE(f->RbEle2->text(), QString("项目投资财务内部收益率计电价"));
  QCOMPARE(f->RbSys1->text(), QString("集中式并网发电系统"));
  QCOMPARE(f->RbSys2->text(), QString("分布式并网发电系统"));
  QCOMPARE(f->rbbw2->text(), QString("自发自用余量上网"));
  QCOMPARE(f->rbbw3->text(), QString("全部上网"));
  QCOMPARE(f->rbzc1->text(), QString("统一电价"));
  QCOMPARE(f->rbzc2->text(), QString("峰谷电价"));
  // The same-or-yearly buttons carry the method label too.
  int methodLabels = 0;
  for (auto* l : f->findChildren<QLabel*>()) methodLabels += l->text() == "电价计算方式：";
  QCOMPARE(methodLabels, 2);
  // One parameter may back several edits: the purchase price has three and each share has two, all
  // of them carrying the same Tag ID.
  struct {
    QLineEdit* Edit;
    const char* Param;
    const char* Text;
  } const edits[] = {
      {f->EdtBddj, "本地电价（含增值税）", "0.8"},         {f->Edttlrmsgdj1, "脱硫燃煤收购电价（含增值税）", "0.4"},
      {f->Edttlrmsgdj2, "脱硫燃煤收购电价（含增值税）", "0.4"}, {f->Edttlrmsgdj3, "脱硫燃煤收购电价（含增值税）", "0.4"},
      {f->EdtZfzybl1, "自发自用比例", "0.7"},                {f->EdtZfzybl2, "自发自用比例", "0.7"},
      {f->EdtSwbl1, "上网比例", "0.3"},                      {f->EdtSwbl2, "上网比例", "0.3"},
      {f->EdtJF, "尖峰小时数", "150"},                       {f->EdtJFDJ, "尖峰电价（含增值税）", "1.2"},
      {f->EdtGF, "高峰小时数", "450"},                       {f->EdtGFDJ, "高峰电价（含增值税）", "1"},
      {f->EdtPD, "平段小时数", "450"},                       {f->EdtPDDJ, "平段电价（含增值税）", "0.65"},
      {f->EdtDG, "低谷小时数", "150"},                       {f->EdtDGDJ, "低谷电价（含增值税）", "0.3"},
      {f->Edt1, "电价各年相同输入值", "0.95"},  // a new PV project's tariff
  };
  for (auto& e : edits) {
    QCOMPARE(e.Edit->text(), QString(e.Text));
    QCOMPARE(e.Edit->maxLength(), 12);
    QCOMPARE(e.Edit->property("Tag").toInt(), p.Param(e.Param).ID());
  }
}

void TestElecPricePvFrame::panelsOfEachMode_data() {
  // Five space-separated values, in the order of the params array in panelsOfEachMode.
  QTest::addColumn<QString>("preset");  // system method mode policy yearly
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("priceEditEnabled");
  // Both of these panels are shown in every row; top ends in a space so that Split can join it to
  // the rest.
  const QString top = "pnlsys pnlelecprice ";
  QTest::newRow("centralised, one price") << "0 0 0 0 0" << top + "pnlfocus" << true;
  QTest::newRow("centralised, yearly prices") << "0 0 0 0 1" << top + "pnlfocus" << false;
  QTest::newRow("centralised, project IRR") << "0 1 0 0 0" << top + "pnlxmtz" << true;
  QTest::newRow("centralised, equity IRR") << "0 2 1 1 0" << top + "pnlzbj" << true;
  // In distributed mode with own use, the policy panel is shown, followed by the local-price panel
  // for a uniform price or the time-of-use panel for peak-valley prices.
  QTest::newRow("distributed, own use, uniform")
      << "1 0 0 0 0" << top + "PnlDistribution MlSkinPanel6 pnlZC pnlBDDJ" << true;
  QTest::newRow("distributed, own use, time of use")
      << "1 0 0 1 1" << top + "PnlDistribution MlSkinPanel6 pnlZC pnlFGFS" << false;
  // Feeding everything in replaces the policy panel with the all-fed-in panel.
  QTest::newRow("distributed, all fed in") << "1 0 1 1 0" << top + "PnlDistribution MlSkinPanel6 pnlQBSW" << true;
  // A solved method shows only its rate panel, in distributed mode as well.
  QTest::newRow("distributed, project IRR") << "1 1 0 1 0" << top + "pnlxmtz" << true;
  QTest::newRow("distributed, equity IRR") << "1 2 1 0 0" << top + "pnlzbj" << true;
}

void TestElecPricePvFrame::panelsOfEachMode() {
  QFETCH(QString, preset);
  QFETCH(QString, shown);
  QFETCH(bool, priceEditEnabled);
  TOpenProject p(psSole, ptPv);
  const QStringList v = Split(preset);
  const char* params[] = {"并网光伏发电系统类别", "电价输入方式", "并网模式", "电价政策", "电价各年是否相同"};
  // Each preset value goes to the parameter at the same index.
  for (int i = 0; i < 5; ++i) Preset(p.PM(), params[i], v[i].toInt());
  TNavigator nav(p, {"TFrameElecPricePv"});
  auto* f = nav.Frame<TFrameElecPricePv>("TFrameElecPricePv");
  QCOMPARE(Shown(f, kPvPanels), Split(shown));
  QCOMPARE(f->Edt1->isEnabled(), priceEditEnabled);
  QCOMPARE(f->grdYear->IsReadOnly(), priceEditEnabled);
  QCOMPARE(p.UndoCount(), size_t(0));
}

void TestElecPricePvFrame::distributedSwitchesAndTheirUndo() {
  TOpenProject p(psSole, ptPv);
  TNavigator nav(p, {"TFrameElecPricePv"});
  auto* f = nav.Frame<TFrameElecPricePv>("TFrameElecPricePv");
  const QString dist = "pnlsys pnlelecprice PnlDistribution MlSkinPanel6 ";
  // Each step clicks a button whose stored value goes from 0 to 1, and gives the layout that click
  // must leave.
  struct {
    QAbstractButton* Button;
    const char* Param;
    Extended Value;
    QString Shown;
  } const steps[] = {
      {f->RbSys2, "并网光伏发电系统类别", 1, dist + "pnlZC pnlBDDJ"},
      {f->rbzc2, "电价政策", 1, dist + "pnlZC pnlFGFS"},
      {f->rbbw3, "并网模式", 1, dist + "pnlQBSW"},
      {f->RbEle2, "电价输入方式", 1, "pnlsys pnlelecprice pnlxmtz"},
  };
  // The start layout of a new PV project, kept for the last undo.
  const QString start = Shown(f, kPvPanels).join(' ');
  QCOMPARE(start, QString("pnlsys pnlelecprice pnlfocus"));
  size_t n = 0;
  // Each click records exactly one command, and that command names the step's parameter.
  for (auto& s : steps) {
    Click(s.Button);
    QCOMPARE(p.Value(s.Param), s.Value);
    QCOMPARE(p.UndoCount(), ++n);
    QCOMPARE(LastRecordedParam(p), std::string(s.Param));
    QCOMPARE(Shown(f, kPvPanels), Split(s.Shown));
  }
  // Undo walks back through the same layouts, with the buttons following.
  for (int i = 3; i >= 0; --i) {
    QVERIFY(p.Project->Undo());
    QCOMPARE(p.Value(steps[i].Param), 0.0);
    QVERIFY(!steps[i].Button->isChecked());
    QCOMPARE(Shown(f, kPvPanels), Split(i > 0 ? steps[i - 1].Shown : start));
  }
  // With all four steps undone, the first button of each group is checked again.
  QVERIFY(f->RbSys1->isChecked() && f->rbbw2->isChecked() && f->rbzc1->isChecked() && f->RbEle1->isChecked());
  // Redo re-applies only the first step, leaving one command.
  QVERIFY(p.Project->Redo());
  QVERIFY(f->RbSys2->isChecked());
  QCOMPARE(Shown(f, kPvPanels), Split(steps[0].Shown));
  QCOMPARE(p.UndoCount(), size_t(1));
}

// The purchase price and the two shares are shown in more than one panel:
// what is typed in one shows in the others, so that leaving an edit that
// still showed the old value cannot put the old value back.
void TestElecPricePvFrame::oneParameterInSeveralPanels() {
  TOpenProject p(psSole, ptPv);
  // Distributed mode puts the first copies of the price and the shares on screen.
  Preset(p.PM(), "并网光伏发电系统类别", 1);
  TNavigator nav(p, {"TFrameElecPricePv"});
  auto* f = nav.Frame<TFrameElecPricePv>("TFrameElecPricePv");
  // The price is committed by Return and the self-use share when focus moves on; leaving the frame
  // commits the feed-in share, three commands in all.
  TypeOver(f->Edttlrmsgdj1, "0.38");
  QTest::keyClick(f->Edttlrmsgdj1, Qt::Key_Return);
  TypeOver(f->EdtZfzybl1, "0.6");
  TypeOver(f->EdtSwbl1, "0.4");  // leaving the share edit commits it
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value("脱硫燃煤收购电价（含增值税）")), 0.38);
  QCOMPARE(double(p.Value("自发自用比例")), 0.6);
  QCOMPARE(double(p.Value("上网比例")), 0.4);
  // The copies of the same parameters in other panels show the new text.
  QCOMPARE(p.UndoCount(), size_t(3));
  QCOMPARE(f->Edttlrmsgdj2->text(), QString("0.38"));
  QCOMPARE(f->Edttlrmsgdj3->text(), QString("0.38"));
  QCOMPARE(f->EdtZfzybl2->text(), QString("0.6"));
  QCOMPARE(f->EdtSwbl2->text(), QString("0.4"));
  // Everything fed in: the purchase price of that panel is the new one,
  // and leaving it records nothing.
  Click(f->rbbw3);
  QVERIFY(f->Edttlrmsgdj3->isVisibleTo(f));
  FocusEdit(f->Edttlrmsgdj3);
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value("脱硫燃煤收购电价（含增值税）")), 0.38);
  QCOMPARE(p.UndoCount(), size_t(4));
  // Undo of the mode and then of the price: every copy shows the stored price.
  QVERIFY(p.Project->Undo());
  QVERIFY(p.Project->Undo());
  QVERIFY(p.Project->Undo());
  QVERIFY(p.Project->Undo());
  for (QLineEdit* e : {f->Edttlrmsgdj1, f->Edttlrmsgdj2, f->Edttlrmsgdj3}) QCOMPARE(e->text(), QString("0.4"));
}

RAVO_GUI_TEST(TestYieldFrame);
RAVO_GUI_TEST(TestElecPriceFrame);
RAVO_GUI_TEST(TestElecPricePvFrame);

#include "test_tariff_frames.moc"
