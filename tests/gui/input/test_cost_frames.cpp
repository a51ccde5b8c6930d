// The operating-cost frames as a user drives them: the rate and period
// edits, the method pairs (the input the method does not use is disabled), the
// per-year tables, the other-cost edit with its range and the table it
// rebuilds, and, for acquisitions, the target and after-acquisition frames
// that split the years at the acquisition year, keep the other side's years
// out of a fill, and share the renamable rows of the other costs.
#include <QLabel>
#include <QRadioButton>

#include "input/uFrameAmortization.h"
#include "input/uFrameDepreciation.h"
#include "input/uFrameInsurance.h"
#include "input/uFrameMaintenanceCosts.h"
#include "input/uFrameMaintenanceCostsA1.h"
#include "input/uFrameMaintenanceCostsA2.h"
#include "input/uFrameMaterial.h"
#include "input/uFrameOther.h"
#include "input/uFrameOtherA1.h"
#include "input/uFrameOtherA2.h"
#include "input_fixture.h"
#include "shell/uGuiServices.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

// The frames of a sole project that each TNavigator in TestCostFrames opens; ChildOf below finds a
// frame only if its name is in the list the navigator was given.
const QStringList kSoleFrames{"TFrameMaterial",     "TFrameMaintenanceCosts", "TFrameDepreciation",
                              "TFrameAmortization", "TFrameInsurance",        "TFrameOther"};
// The target frames (A1) and after-acquisition frames (A2) that the acquisition tests open on a
// psPurchase project.
const QStringList kAcquisitionFrames{"TFrameMaintenanceCostsA1", "TFrameMaintenanceCostsA2", "TFrameOtherA1",
                                     "TFrameOtherA2"};

// Looks up a frame by name in the navigator, then a child of type T by object name inside it. It
// returns nullptr when either lookup fails, so callers QVERIFY the result before using it.
template <class T>
T* ChildOf(const TNavigator& nav, const QString& frame, const QString& name) {
  TFrameBase* f = nav.Info->Frame(frame.toStdString());
  return f ? f->findChild<T*>(name) : nullptr;
}

// Returns the text of the QLabel whose buddy is `w`, searching every label under w's parent. This
// is how the tests check the caption a user reads next to an edit. It returns an empty string when
// no label names `w` as its buddy, and it needs `w` to have a parent.
QString LabelOf(QWidget* w) {
  for (QLabel* l : w->parentWidget()->findChildren<QLabel*>())
    if (l->buddy() == w) return l->text();
  return {};
}

// Turns expected text into the number the project should hold, so a typed "18.5" is compared as
// 18.5. The result of TryStrToFloat is ignored, and `v` starts at 0.
Extended Num(const QString& text) {
  Extended v = 0;
  TryStrToFloat(text, v);
  return v;
}

/// The titles of the year columns a user sees.
QStringList ShownYears(TYearGrid* g) {
  // Column 0 holds the row names, so counting starts at column 1. Columns hidden for the other
  // side of an acquisition are skipped, but they still exist in the model.
  QStringList r;
  for (int c = 1; c < g->Model()->columnCount(); ++c)
    if (!g->isColumnHidden(c)) r << g->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return r;
}

// Builds one title per year from `from` to `to`, both included; YearTitles(6, 15) gives ten
// titles. These match the header text the year columns show.
QStringList YearTitles(int from, int to) {
  QStringList r;
  for (int y = from; y <= to; ++y) r << QString("第%1年").arg(y);
  return r;
}

// Clicks 6 pixels in from the left edge at mid-height, where the radio button's indicator is
// drawn, so the click toggles the button whatever its width.
void Click(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// The command on top of the undo stack, cast to TParamUpdate. It is null when the top command is
// of another kind, so callers only use it right after a parameter switch.
std::shared_ptr<TParamUpdate> LastUpdate(TOpenProject& p) {
  return std::dynamic_pointer_cast<TParamUpdate>(p.Project->UndoCmds().Peek());
}

/// An acquisition in year `acquisition` of a project whose calculation
/// period is `years` (construction period 2).
void PresetAcquisition(TOpenProject& p, int acquisition, int years) {
  // The acquisition year is preset without going through undo.
  Preset(p.PM(), "收购发生于", acquisition);
  // The operation period is the calculation period minus the two construction years; for years =
  // 20 the stored value is 18.
  QVERIFY(p.PM().SaveParam(UpdateClass<TParamOperationPeriodUpdate>, p.Param("运营期").ID(), Extended(years - 2)));
  // Empties the undo stack so that each test counts only the commands its own actions record.
  p.Project->UndoCmds().ClearAndFree();
}

}  // namespace

// ------------------------------------------------------ sole-project frames

class TestCostFrames : public QObject {
  Q_OBJECT
private slots:
  void editsShowTheirParameters_data();
  void editsShowTheirParameters();
  void editsRecordAndUndoShowsTheOldValue_data();
  void editsRecordAndUndoShowsTheOldValue();
  void methodPairsRecordAndDisableTheUnusedInput_data();
  void methodPairsRecordAndDisableTheUnusedInput();
  void tablesShowTheirRows_data();
  void tablesShowTheirRows();
  void yearCellsRecordAndUndo_data();
  void yearCellsRecordAndUndo();
  void otherCostRate_data();
  void otherCostRate();
  void unusedControlsStayHiddenAndUnbound();
  void tablesFollowTheCalculationPeriod();
};

// One row per rate or period edit: where it lives, the caption beside it, the parameter bound
// through its Tag, its length limit, the value shown for the default project, and what survives
// typing.
void TestCostFrames::editsShowTheirParameters_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("param");
  QTest::addColumn<int>("maxLength");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("typed");  // what typing "-1.5.x" leaves in the edit
  // With maxLength 12, the sign and a single decimal point are kept, so "-1.5.x" leaves "-1.5".
  // The rows with maxLength 3 expect "15", so only the digits survive there.
  QTest::newRow("material") << "TFrameMaterial" << "EdtMaterial" << "材料费率：" << "材料费率" << 12 << "15" << "-1.5";
  QTest::newRow("maintenance") << "TFrameMaintenanceCosts" << "EdtRate" << "修理费率：" << "修理费率各年相同" << 12
                               << "0.01" << "-1.5";
  QTest::newRow("insurance") << "TFrameInsurance" << "EdtInsuranceRate" << "保险费率：" << "保险费率各年相同" << 12
                             << "0.0025" << "-1.5";
  QTest::newRow("residual") << "TFrameDepreciation" << "residualRateEdit" << "固定资产净残值率：" << "固定资产净残值率" << 12
                            << "0.05" << "-1.5";
  QTest::newRow("depreciation years") << "TFrameDepreciation" << "depreciationYearsEdit" << "折旧年限：" << "折旧年限" << 12 << "15"
                                      << "-1.5";
  QTest::newRow("intangible years") << "TFrameAmortization" << "Edt1" << "无形资产摊销年限：" << "无形资产摊销年限" << 3
                                    << "20" << "15";
  QTest::newRow("other assets years") << "TFrameAmortization" << "Edt2" << "其他资产摊销年限：" << "其他资产摊销年限"
                                      << 3 << "5" << "15";
  QTest::newRow("other costs") << "TFrameOther" << "Edt1" << "其他费用率（元/kW）：" << "其他费用率" << 3 << "30"
                               << "15";
}

// Checks how each edit is presented and bound, then types over it to see which characters it
// accepts. Nothing is committed, so no value is checked afterwards.
void TestCostFrames::editsShowTheirParameters() {
  QFETCH(QString, frame);
  QFETCH(QString, edit);
  QFETCH(QString, label);
  QFETCH(QString, param);
  QFETCH(int, maxLength);
  QFETCH(QString, text);
  QFETCH(QString, typed);
  TOpenProject p;
  // A fresh project and navigator for each data row, so no edit sees another row's changes.
  TNavigator nav(p, kSoleFrames);
  auto* e = ChildOf<QLineEdit>(nav, frame, edit);
  QVERIFY(e);
  QVERIFY(e->isVisible());
  QCOMPARE(e->text(), text);
  QCOMPARE(LabelOf(e), label);
  QCOMPARE(e->maxLength(), maxLength);
  // The "Tag" property carries the ID of the parameter the edit writes to. Comparing it with
  // p.Param's ID ties each edit to its named parameter.
  QCOMPARE(e->property("Tag").toInt(), p.Param(param.toUtf8().constData()).ID());
  FocusEdit(e);
  e->clear();
  // Typed key by key after clear(), so the edit's own input filter decides what stays.
  QTest::keyClicks(e, "-1.5.x");
  QCOMPARE(e->text(), typed);
}

void TestCostFrames::editsRecordAndUndoShowsTheOldValue_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("old");
  QTest::newRow("material") << "TFrameMaterial" << "EdtMaterial" << "材料费率" << "18.5" << "15";
  QTest::newRow("maintenance") << "TFrameMaintenanceCosts" << "EdtRate" << "修理费率各年相同" << "0.012" << "0.01";
  QTest::newRow("insurance") << "TFrameInsurance" << "EdtInsuranceRate" << "保险费率各年相同" << "0.003" << "0.0025";
  QTest::newRow("residual") << "TFrameDepreciation" << "residualRateEdit" << "固定资产净残值率" << "0.04" << "0.05";
  QTest::newRow("depreciation years") << "TFrameDepreciation" << "depreciationYearsEdit" << "折旧年限" << "20" << "15";
  QTest::newRow("intangible years") << "TFrameAmortization" << "Edt1" << "无形资产摊销年限" << "10" << "20";
  QTest::newRow("other assets years") << "TFrameAmortization" << "Edt2" << "其他资产摊销年限" << "8" << "5";
  QTest::newRow("other costs") << "TFrameOther" << "Edt1" << "其他费用率" << "45" << "30";
}

// Return stores the typed value at once. Leaving the frame must not record it a second time, and
// undo and redo must both reach the edit's text as well as the project.
void TestCostFrames::editsRecordAndUndoShowsTheOldValue() {
  QFETCH(QString, frame);
  QFETCH(QString, edit);
  QFETCH(QString, param);
  QFETCH(QString, typed);
  QFETCH(QString, old);
  TOpenProject p;
  TNavigator nav(p, kSoleFrames);
  auto* e = ChildOf<QLineEdit>(nav, frame, edit);
  QVERIFY(e);
  const std::string name = param.toStdString();
  TypeOver(e, typed);
  // Return is what commits the text. The value is compared right after it, before the frame is
  // left.
  QTest::keyClick(e, Qt::Key_Return);
  QCOMPARE(double(p.Value(name.c_str())), double(Num(typed)));
  // Leaving the frame must not add a second command for a value that Return already stored; the
  // count of 1 below checks this.
  nav.Info->OccurOnExit();
  // A valid value raises no message in the sink.
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(p.Sink.Messages.empty());
  QVERIFY(p.Project->Undo());
  QCOMPARE(double(p.Value(name.c_str())), double(Num(old)));
  // Undo refreshes the edit from the project, so the old text reappears without any user action.
  QCOMPARE(e->text(), old);
  QVERIFY(p.Project->Redo());
  QCOMPARE(e->text(), typed);
  // Passing through the edit again records nothing more.
  FocusEdit(e);
  nav.Info->OccurOnExit();
  QCOMPARE(p.UndoCount(), size_t(1));
}

// Radio button pairs that choose how a cost is entered: the rate edit for the first method, the
// year table for the second. The stored parameter takes 0 or 1 accordingly.
void TestCostFrames::methodPairsRecordAndDisableTheUnusedInput_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("firstText");
  QTest::addColumn<QString>("secondText");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<bool>("ownCommand");  // built by the frame: an old 0 is recorded as empty
  QTest::newRow("material") << "TFrameMaterial" << "rb1" << "rb2" << "材料费计算方式：" << "参数计算（元/kW）"
                            << "手动输入（万元）" << "材料费计算方式" << "EdtMaterial" << false;
  QTest::newRow("maintenance") << "TFrameMaintenanceCosts" << "Rb1" << "Rb2" << "修理费计算方式：" << "各年相同"
                               << "各年不同" << "修理费计算方式" << "EdtRate" << true;
  QTest::newRow("insurance") << "TFrameInsurance" << "RadioButton1" << "RadioButton2" << "保险费计算方式："
                             << "各年相同" << "各年不同" << "保险费计算方式" << "EdtInsuranceRate" << false;
}

// Starts on the first method and switches to the second with a real click. Each switch is one
// command, and undo or redo must restore the checked button together with which input is enabled.
void TestCostFrames::methodPairsRecordAndDisableTheUnusedInput() {
  QFETCH(QString, frame);
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(QString, caption);
  QFETCH(QString, firstText);
  QFETCH(QString, secondText);
  QFETCH(QString, param);
  QFETCH(QString, edit);
  QFETCH(bool, ownCommand);
  TOpenProject p;
  TNavigator nav(p, kSoleFrames);
  auto* a = ChildOf<QRadioButton>(nav, frame, first);
  auto* b = ChildOf<QRadioButton>(nav, frame, second);
  auto* e = ChildOf<QLineEdit>(nav, frame, edit);
  // Every method frame here has a year table named grdYear.
  auto* g = ChildOf<TYearGrid>(nav, frame, "grdYear");
  QVERIFY(a && b && e && g);
  QCOMPARE(a->text(), firstText);
  QCOMPARE(b->text(), secondText);
  // The caption is found among all the frame's labels, since it is not the buddy of either button.
  QVERIFY(nav.Info->Frame(frame.toStdString())->findChildren<QLabel*>().size() > 0);
  bool captionShown = false;
  for (QLabel* l : nav.Info->Frame(frame.toStdString())->findChildren<QLabel*>())
    captionShown |= l->text() == caption && l->isVisible();
  QVERIFY(captionShown);
  QVERIFY(a->isChecked());
  const std::string name = param.toStdString();
  // The first method does not use the table: grey, refusing typing, with
  // a caption saying why; the rate is the input.
  QVERIFY(e->isEnabled());
  QVERIFY(g->isVisible() && g->IsReadOnly());
  QVERIFY(g->ReasonLabel() && g->ReasonLabel()->isVisible());
  QVERIFY(g->ReasonLabel()->text().contains("不可编辑"));
  // Column 3 is a year column; column 0 holds names. A read-only table must refuse typing there.
  QVERIFY(!CellTakesTyping(g, 3));
  QCOMPARE(p.UndoCount(), size_t(0));

  // Clicking the second button writes 1 to the method parameter and records one command.
  Click(b);
  QCOMPARE(p.Value(name.c_str()), 1.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  // Only a command built by the frame itself leaves the old value empty (std::monostate). The
  // others keep the old 0, so the expected result comes from the data row.
  QCOMPARE(std::holds_alternative<std::monostate>(LastUpdate(p)->FOldValue), ownCommand);
  // The second uses the table and not the rate.
  QVERIFY(e->isVisible() && !e->isEnabled());
  QVERIFY(g->isVisible() && !g->IsReadOnly());
  QVERIFY(!g->ReasonLabel()->isVisible());
  // Row 0, column 3 is the third year. The edit records a second command, so the count goes from 1
  // to 2.
  EditCell(g, 0, 3, "0.5");
  QCOMPARE(p.UndoCount(), size_t(2));

  // Undo the edit and the switch: the first button is chosen again, and
  // the table is read-only again.
  for (int i = 0; i < 2; ++i) QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value(name.c_str()), 0.0);
  QVERIFY(a->isChecked() && !b->isChecked());
  QVERIFY(g->IsReadOnly() && e->isEnabled());
  QVERIFY(p.Project->Redo());
  QVERIFY(b->isChecked());
  QVERIFY(!g->IsReadOnly() && !e->isEnabled());
  // Redo has brought back only the switch, leaving one command. Clicking the first button adds
  // another, so the count is 2 and the method is back to 0.
  Click(a);
  QCOMPARE(p.Value(name.c_str()), 0.0);
  QCOMPARE(p.UndoCount(), size_t(2));
  QVERIFY(g->IsReadOnly());
}

// The rows of each frame's year table, the width of its name column and that column's title. Only
// the other-costs table titles its name column and shows two rows.
void TestCostFrames::tablesShowTheirRows_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("nameWidth");
  QTest::addColumn<QString>("nameTitle");
  QTest::newRow("material") << "TFrameMaterial" << QStringList{"材料费（金额）"} << 200 << "";
  QTest::newRow("maintenance") << "TFrameMaintenanceCosts" << QStringList{"修理费率各年不同"} << 200 << "";
  QTest::newRow("insurance") << "TFrameInsurance" << QStringList{"保险费率各年不同"} << 200 << "";
  QTest::newRow("other costs") << "TFrameOther" << QStringList{"海域使用金", "土地租用费"} << 150 << "名称";
}

// Row order must follow the parameter list, and each row keeps its parameter's ID. Row names here
// are not editable; in the acquisition other-cost tables they are.
void TestCostFrames::tablesShowTheirRows() {
  QFETCH(QString, frame);
  QFETCH(QStringList, rows);
  QFETCH(int, nameWidth);
  QFETCH(QString, nameTitle);
  TOpenProject p;
  TNavigator nav(p, kSoleFrames);
  auto* g = ChildOf<TYearGrid>(nav, frame, "grdYear");
  QVERIFY(g);
  QCOMPARE(g->Model()->rowCount(), rows.size());
  for (int r = 0; r < rows.size(); ++r) {
    const TParameter& param = p.Param(rows[r].toUtf8().constData());
    QCOMPARE(g->Model()->Rows()[size_t(r)].ID, param.ID());
    QCOMPARE(g->CellText(r, 0), Q(param.ShowName()));
    // Sole-project frames do not let a row be renamed.
    QVERIFY(!(g->Model()->flags(g->Model()->index(r, 0)) & Qt::ItemIsEditable));
  }
  QCOMPARE(g->columnWidth(0), nameWidth);
  QCOMPARE(g->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), nameTitle);
  // The default project shows 22 year columns, 1 through 22.
  QCOMPARE(ShownYears(g), YearTitles(1, 22));
  QVERIFY(g->HasFillMenu());
}

// The row and parameter written by a cell edit. `mode`, when not empty, is preset to 1 so that the
// table is used rather than the rate; land rent needs no method.
void TestCostFrames::yearCellsRecordAndUndo_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("mode");  // set to 1 so that the table is used
  QTest::newRow("material") << "TFrameMaterial" << 0 << "材料费（金额）" << "材料费计算方式";
  QTest::newRow("maintenance") << "TFrameMaintenanceCosts" << 0 << "修理费率各年不同" << "修理费计算方式";
  QTest::newRow("insurance") << "TFrameInsurance" << 0 << "保险费率各年不同" << "保险费计算方式";
  QTest::newRow("land rent") << "TFrameOther" << 1 << "土地租用费" << "";
}

// One cell edit becomes one TParamValueUpdate that remembers the year index and the old value.
// Undo and redo refresh the cell, and text that is not a number records nothing.
void TestCostFrames::yearCellsRecordAndUndo() {
  QFETCH(QString, frame);
  QFETCH(int, row);
  QFETCH(QString, param);
  QFETCH(QString, mode);
  TOpenProject p;
  // Preset before the navigator opens, so the frame starts on the table method and the cells take
  // typing.
  if (!mode.isEmpty()) Preset(p.PM(), mode.toUtf8().constData(), 1);
  TNavigator nav(p, kSoleFrames);
  auto* g = ChildOf<TYearGrid>(nav, frame, "grdYear");
  QVERIFY(g);
  const std::string name = param.toStdString();
  const Extended before = p.Value(name.c_str(), 9);
  // Column 10 is year index 9, because column 0 holds the name. The command's FValueID is checked
  // to be 9 below.
  EditCell(g, row, 10, "0.1225");
  QCOMPARE(p.Value(name.c_str(), 9), Extended(0.1225));
  auto cmd = std::dynamic_pointer_cast<TParamValueUpdate>(p.Project->UndoCmds().Peek());
  QVERIFY(cmd);
  QCOMPARE(cmd->FValueID, 9);
  // The old value comes back as a variant; VarToNumber reads it as a number for the comparison
  // with the value held before the edit.
  QCOMPARE(double(VarToNumber(cmd->FOldValue)), double(before));
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value(name.c_str(), 9), before);
  QCOMPARE(g->Cell(row, 10).toDouble(), double(before));
  QVERIFY(p.Project->Redo());
  QCOMPARE(g->Cell(row, 10).toDouble(), 0.1225);
  // Refused: text that is no number.
  EditCell(g, row, 10, "1-");
  QCOMPARE(p.Value(name.c_str(), 9), Extended(0.1225));
  QCOMPARE(p.UndoCount(), size_t(1));
}

// The other-cost rate is accepted from 0 to 100 inclusive. Anything else gives exactly the range
// message. The edit's length limit of 3 lets "999" be typed.
void TestCostFrames::otherCostRate_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::newRow("above the range") << "101" << "其他费用率取值范围：[0,100]";
  QTest::newRow("far above") << "999" << "其他费用率取值范围：[0,100]";
  QTest::newRow("upper end") << "100" << "";
  QTest::newRow("two digits") << "99" << "";
  QTest::newRow("lower end") << "0" << "";
}

// Rejected rates must leave the project and the undo stack untouched. An accepted rate is recorded
// as a parameter change whose command also rebuilds the year table.
void TestCostFrames::otherCostRate() {
  QFETCH(QString, typed);
  QFETCH(QString, message);
  TOpenProject p;
  TNavigator nav(p, kSoleFrames);
  auto* f = nav.Frame<TFrameOther>("TFrameOther");
  TYearGrid* g = f->grdYear;
  // The model's generation counter is taken before the edit, so a rebuild of the table can be
  // detected afterwards.
  const int generation = g->Model()->Generation();
  TypeOver(f->Edt1, typed);
  QTest::keyClick(f->Edt1, Qt::Key_Return);
  // The default rate of 30 is the value a rejection restores and the value undo returns to.
  if (!message.isEmpty()) {
    // Restoring shape: the message, the stored rate back, the focus kept.
    QCOMPARE(p.Sink.Texts(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(f->Edt1->text(), QString("30"));
    QVERIFY(f->Edt1->hasFocus());
    QCOMPARE(p.Value("其他费用率"), 30.0);
    QCOMPARE(p.UndoCount(), size_t(0));
    return;
  }
  QVERIFY(p.Sink.Messages.empty());
  QCOMPARE(double(p.Value("其他费用率")), typed.toDouble());
  QCOMPARE(LastRecordedParam(p), std::string("其他费用率"));
  QVERIFY(g->Model()->Generation() != generation);  // the command rebuilt the table
  // After the rebuild the table still has its two rows.
  QCOMPARE(g->Model()->rowCount(), 2);
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("其他费用率"), 30.0);
  QCOMPARE(f->Edt1->text(), QString("30"));
}

// The insurance basis buttons and the depreciation method buttons and rate edit exist in the
// frames but are neither shown nor bound to any parameter.
void TestCostFrames::unusedControlsStayHiddenAndUnbound() {
  TOpenProject p;
  TNavigator nav(p, kSoleFrames);
  auto* ins = nav.Frame<TFrameInsurance>("TFrameInsurance");
  auto* dep = nav.Frame<TFrameDepreciation>("TFrameDepreciation");
  QCOMPARE(ins->RbOriginal->text(), QString("固定资产原值"));
  QCOMPARE(ins->RbNet->text(), QString("固定资产净值"));
  QCOMPARE(dep->compositeRateRadio->text(), QString("综合折旧率"));
  QCOMPARE(dep->depreciationYearsRadio->text(), QString("折旧年限"));
  QCOMPARE(LabelOf(dep->compositeRateEdit), QString("综合折旧率："));
  // A missing "Tag" property means the widget is bound to no parameter. The object name in the
  // failure message says which widget failed.
  for (QWidget* w : std::initializer_list<QWidget*>{ins->RbOriginal, ins->RbNet, dep->compositeRateRadio, dep->depreciationYearsRadio,
                                                    dep->compositeRateEdit}) {
    QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QVERIFY2(!w->property("Tag").isValid(), qPrintable(w->objectName()));
  }
}

// Changing the operation period rebuilds every year table, and undo rebuilds them back. An
// operation period of 12 gives 14 columns, two more than the period; the default project has 22.
void TestCostFrames::tablesFollowTheCalculationPeriod() {
  TOpenProject p;
  TNavigator nav(p, kSoleFrames);
  const QStringList frames{"TFrameMaterial", "TFrameMaintenanceCosts", "TFrameInsurance", "TFrameOther"};
  // The period is saved through its own update class, which the frames follow without being
  // navigated.
  QVERIFY(p.PM().SaveParam(UpdateClass<TParamOperationPeriodUpdate>, p.Param("运营期").ID(), 12.0));
  for (const QString& f : frames) QCOMPARE(ChildOf<TYearGrid>(nav, f, "grdYear")->YearCount(), 14);
  QVERIFY(p.Project->Undo());
  for (const QString& f : frames) QCOMPARE(ChildOf<TYearGrid>(nav, f, "grdYear")->YearCount(), 22);
}

// ------------------------------------------------------- acquisition frames

class TestAcquisitionCostFrames : public QObject {
  Q_OBJECT
private slots:
  void maintenanceFrames_data();
  void maintenanceFrames();
  void yearsSplitAtTheAcquisitionYear();
  void otherCostItemCount_data();
  void otherCostItemCount();
  void fillStopsAtTheFramesOwnYears_data();
  void fillStopsAtTheFramesOwnYears();
  void renamedRowShowsInBothFrames();
};

// The target and after-acquisition maintenance frames use separate parameters; the after side's
// names carry an M prefix. `year` is an index that the frame's side shows for the default
// acquisition, and column year + 1 holds it.
void TestAcquisitionCostFrames::maintenanceFrames_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("secondText");
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("table");
  QTest::addColumn<int>("year");  // a year index the frame shows
  QTest::newRow("target") << "TFrameMaintenanceCostsA1" << "手动输入 " << "维修费计算方式" << "维修率各年相同"
                          << "维修率各年不同" << 2;
  QTest::newRow("after") << "TFrameMaintenanceCostsA2" << "手动输入" << "M维修费计算方式" << "M维修率各年相同"
                         << "M维修率各年不同" << 9;
}

// A rate edit, a switch to the per-year table and a cell edit are recorded as three commands.
// Undoing all three must put back the first button, the rate text and the cell.
void TestAcquisitionCostFrames::maintenanceFrames() {
  QFETCH(QString, frame);
  QFETCH(QString, secondText);
  QFETCH(QString, mode);
  QFETCH(QString, rate);
  QFETCH(QString, table);
  QFETCH(int, year);
  // psPurchase opens a project with an acquisition, which the A1 and A2 frames need.
  TOpenProject p(psPurchase);
  TNavigator nav(p, kAcquisitionFrames);
  auto* f = nav.Info->FrameAs<TFrameMaintenanceCostsBase>(frame.toStdString());
  QVERIFY(f);
  const std::string modeName = mode.toStdString(), rateName = rate.toStdString(), tableName = table.toStdString();
  QCOMPARE(f->Rb1->text(), QString("参数计算"));
  QCOMPARE(f->Rb2->text(), secondText);
  QCOMPARE(LabelOf(f->EdtRate), QString("修理费率："));
  QCOMPARE(f->EdtRate->property("Tag").toInt(), p.Param(rateName.c_str()).ID());
  // The rate is shown in the format that FloatText gives to the stored value, whatever that value
  // is.
  QCOMPARE(f->EdtRate->text(), FloatText(double(p.Value(rateName.c_str()))));
  QCOMPARE(f->grdYear->Model()->Rows()[0].ID, p.Param(tableName.c_str()).ID());

  // By parameters: the rate is the input, the table is read-only.
  QVERIFY(f->EdtRate->isEnabled() && f->grdYear->IsReadOnly());
  // The rate is committed by leaving the frame rather than by Return.
  TypeOver(f->EdtRate, "0.02");
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value(rateName.c_str())), 0.02);
  // The method: the frame's own command, undone with the button shown.
  Click(f->Rb2);
  QCOMPARE(p.Value(modeName.c_str()), 1.0);
  QVERIFY(std::holds_alternative<std::monostate>(LastUpdate(p)->FOldValue));
  QVERIFY(!f->EdtRate->isEnabled() && !f->grdYear->IsReadOnly());
  // A year of the frame's side.
  EditCell(f->grdYear, 0, year + 1, "0.03");
  QCOMPARE(double(p.Value(tableName.c_str(), year)), 0.03);
  // Three commands: the rate, the method and the cell.
  QCOMPARE(p.UndoCount(), size_t(3));
  for (int i = 0; i < 3; ++i) QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value(modeName.c_str()), 0.0);
  QVERIFY(f->Rb1->isChecked());
  QCOMPARE(f->EdtRate->text(), FloatText(double(p.Value(rateName.c_str()))));
  QCOMPARE(f->grdYear->Cell(0, year + 1).toDouble(), double(p.Value(tableName.c_str(), year)));
}

// With an acquisition in year 5 of a 20-year calculation, target frames show years 1 to 5 and
// after-acquisition frames show 6 to 20. Every table keeps all 20 columns and hides the other
// side's years.
void TestAcquisitionCostFrames::yearsSplitAtTheAcquisitionYear() {
  TOpenProject p(psPurchase);
  // The operation period becomes 18, so the calculation covers 20 years.
  PresetAcquisition(p, 5, 20);
  TNavigator nav(p, kAcquisitionFrames);
  struct {
    const char* Frame;
    bool Target;
  } const frames[] = {{"TFrameMaintenanceCostsA1", true},
                      {"TFrameMaintenanceCostsA2", false},
                      {"TFrameOtherA1", true},
                      {"TFrameOtherA2", false}};
  auto check = [&](int acquisition) {
    for (auto& f : frames) {
      auto* g = ChildOf<TYearGrid>(nav, f.Frame, "grdYear");
      QVERIFY(g);
      QCOMPARE(g->YearCount(), 20);  // hidden columns are still there
      // For acquisition year 8: 1 to 8 on the target side and 9 to 20 on the other.
      QCOMPARE(ShownYears(g), f.Target ? YearTitles(1, acquisition) : YearTitles(acquisition + 1, 20));
    }
  };
  check(5);
  // A new acquisition year moves the split; undoing it moves it back.
  QVERIFY(p.PM().SaveParam(UpdateClass<TParamUpdate>, p.Param("收购发生于").ID(), 8.0));
  check(8);
  QVERIFY(p.Project->Undo());
  check(5);
  // A period change rebuilds the tables with the split kept.
  QVERIFY(p.PM().SaveParam(UpdateClass<TParamOperationPeriodUpdate>, p.Param("运营期").ID(), 13.0));
  for (auto& f : frames) {
    auto* g = ChildOf<TYearGrid>(nav, f.Frame, "grdYear");
    QCOMPARE(ShownYears(g), f.Target ? YearTitles(1, 5) : YearTitles(6, 15));
  }
}

// Each frame's single-digit item count is accepted from 1 to 5. The rows test 0, 6 and 9 as
// rejected and 1 and 4 as accepted. A1 edits 其他费用率 and A2 edits M其他费用项.
void TestAcquisitionCostFrames::otherCostItemCount_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("accepted");
  // The same five values are tried on each frame, and the frame name in each row name keeps the
  // rows apart.
  for (auto [frame, param] : {std::pair{"TFrameOtherA1", "其他费用率"}, std::pair{"TFrameOtherA2", "M其他费用项"}}) {
    const QString f = frame;
    QTest::newRow(qPrintable(f + " 0")) << f << param << "0" << false;
    QTest::newRow(qPrintable(f + " 6")) << f << param << "6" << false;
    QTest::newRow(qPrintable(f + " 9")) << f << param << "9" << false;
    QTest::newRow(qPrintable(f + " 1")) << f << param << "1" << true;
    QTest::newRow(qPrintable(f + " 4")) << f << param << "4" << true;
  }
}

// A rejected count gives the range message, keeps the shown text and the focus, and records
// nothing. An accepted one is recorded and undone back to the stored count.
void TestAcquisitionCostFrames::otherCostItemCount() {
  QFETCH(QString, frame);
  QFETCH(QString, param);
  QFETCH(QString, typed);
  QFETCH(bool, accepted);
  TOpenProject p(psPurchase);
  TNavigator nav(p, kAcquisitionFrames);
  auto* f = nav.Info->FrameAs<TFrameOtherBase>(frame.toStdString());
  QVERIFY(f);
  const std::string name = param.toStdString();
  const Extended stored = p.Value(name.c_str());
  // The stored count is shown as a whole number, so the comparisons use its int form.
  const QString shown = QString::number(int(stored));
  QCOMPARE(f->Edt1->text(), shown);
  QCOMPARE(LabelOf(f->Edt1), QString("其他费用率："));
  // A length limit of 1 lets only one character be typed, which keeps the values to single digits.
  QCOMPARE(f->Edt1->maxLength(), 1);
  QCOMPARE(f->Edt1->property("Tag").toInt(), p.Param(name.c_str()).ID());
  TypeOver(f->Edt1, typed);
  QTest::keyClick(f->Edt1, Qt::Key_Return);
  if (!accepted) {
    QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"其他费用项取值范围：[1,5]"});
    QCOMPARE(f->Edt1->text(), shown);
    QVERIFY(f->Edt1->hasFocus());
    QCOMPARE(p.UndoCount(), size_t(0));
    return;
  }
  QVERIFY(p.Sink.Messages.empty());
  QCOMPARE(double(p.Value(name.c_str())), typed.toDouble());
  QCOMPARE(LastRecordedParam(p), name);
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value(name.c_str()), stored);
  QCOMPARE(f->Edt1->text(), shown);
}

// A fill from a cell in the target frame must stop at the acquisition year. A fill in the after
// frame must leave the target years alone.
void TestAcquisitionCostFrames::fillStopsAtTheFramesOwnYears_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("after");
  QTest::addColumn<QString>("param");
  QTest::newRow("other costs") << "TFrameOtherA1" << "TFrameOtherA2" << "海域使用金";
  QTest::newRow("maintenance") << "TFrameMaintenanceCostsA1" << "TFrameMaintenanceCostsA2" << "维修率各年不同";
}

// Every year starts at 0.4. A fill in the target frame from year index 2 reaches index 4, the last
// target year. A fill in the after frame from index 7 reaches the last year, 19.
void TestAcquisitionCostFrames::fillStopsAtTheFramesOwnYears() {
  QFETCH(QString, target);
  QFETCH(QString, after);
  QFETCH(QString, param);
  TOpenProject p(psPurchase);
  PresetAcquisition(p, 5, 20);
  // Maintenance entered per year: its tables are used.
  Preset(p.PM(), "维修费计算方式", 1);
  Preset(p.PM(), "M维修费计算方式", 1);
  TNavigator nav(p, kAcquisitionFrames);
  const std::string name = param.toStdString();
  // Values are written straight to the project for all 20 years, so the hidden columns hold them
  // too.
  for (int y = 0; y < 20; ++y) p.PM().SaveParamValue(p.Param(name.c_str()), y, 0.4);  // a rate row: fractions
  // The values above bypassed the tables, so the year style is refreshed before the tables are
  // read.
  nav.Info->RefreshYearStyle();  // the tables show what was just set
  auto* g = ChildOf<TYearGrid>(nav, target, "grdYear");
  QVERIFY(g);
  // From the third year of the target side (index 2) to its end (index 4).
  EditCell(g, 0, 3, "0.1");
  // FillSameValue starts from the table's current cell, so the cell is selected first.
  g->setCurrentIndex(g->Model()->index(0, 3));
  nav.Info->FillSameValue(g);
  for (int y = 0; y < 20; ++y)
    QCOMPARE(p.Value(name.c_str(), y), (y >= 2 && y <= 4) ? Extended(0.1) : Extended(0.4));
  // The project must have changed only indices 2 to 4, as the loop above checks; the undo stack
  // now holds three commands.
  QCOMPARE(p.UndoCount(), size_t(3));
  // The hidden cells still hold what the project holds.
  for (int c = 6; c <= 20; ++c) QCOMPARE(g->Cell(0, c).toDouble(), 0.4);
  // The after-acquisition frame fills from its cell to the end of the
  // period and leaves the target side alone.
  auto* a = ChildOf<TYearGrid>(nav, after, "grdYear");
  // The after frame's row parameter is taken from its model rather than named. For maintenance it
  // differs from the target's parameter, while for other costs the row is shared.
  const std::string afterName = p.PM().GetParamByID(a->Model()->Rows()[0].ID)->Name();
  // Column 8 is year index 7, year 8, which lies on the after side of an acquisition in year 5.
  EditCell(a, 0, 8, "0.25");
  a->setCurrentIndex(a->Model()->index(0, 8));
  nav.Info->FillSameValue(a);
  // Indices 7 to 19 take the filled value. The target years 2 to 4 keep 0.1 either way.
  for (int y = 7; y < 20; ++y) QCOMPARE(p.Value(afterName.c_str(), y), Extended(0.25));
  for (int y = 2; y <= 4; ++y) QCOMPARE(p.Value(name.c_str(), y), Extended(0.1));
}

// The other-cost rows are shared by the target and after frames and can be renamed in either. A
// rename is one command, and both tables show the new name after it, after undo and after redo.
void TestAcquisitionCostFrames::renamedRowShowsInBothFrames() {
  TOpenProject p(psPurchase);
  TNavigator nav(p, kAcquisitionFrames);
  TYearGrid* target = nav.Frame<TFrameOtherA1>("TFrameOtherA1")->grdYear;
  TYearGrid* after = nav.Frame<TFrameOtherA2>("TFrameOtherA2")->grdYear;
  const QString old = Q(p.Param("海域使用金").ShowName());
  for (TYearGrid* g : {target, after}) {
    QCOMPARE(g->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("名称"));
    QCOMPARE(g->columnWidth(0), 150);
    QVERIFY(g->Model()->flags(g->Model()->index(0, 0)) & Qt::ItemIsEditable);
  }
  // Renamed in one frame (as its cell editor stores the text): both show it.
  QVERIFY(target->Model()->setData(target->Model()->index(0, 0), QString("海域使用费"), Qt::EditRole));
  QCOMPARE(Q(p.Param("海域使用金").ShowName()), QString("海域使用费"));
  QCOMPARE(p.UndoCount(), size_t(1));
  QCOMPARE(target->CellText(0, 0), QString("海域使用费"));
  QCOMPARE(after->CellText(0, 0), QString("海域使用费"));
  QVERIFY(p.Project->Undo());
  QCOMPARE(target->CellText(0, 0), old);
  QCOMPARE(after->CellText(0, 0), old);
  QVERIFY(p.Project->Redo());
  QCOMPARE(after->CellText(0, 0), QString("海域使用费"));
  // And from the other frame, for the second row.
  QVERIFY(after->Model()->setData(after->Model()->index(1, 0), QString("场地租金"), Qt::EditRole));
  QCOMPARE(target->CellText(1, 0), QString("场地租金"));
  QCOMPARE(p.UndoCount(), size_t(2));
}

// Registers both test classes so the GUI test runner runs them.
RAVO_GUI_TEST(TestCostFrames);
RAVO_GUI_TEST(TestAcquisitionCostFrames);
#include "test_cost_frames.moc"
