// The investment and financing frames as a user drives them: the edits of
// the capital, working-capital and loan frames, the two method pairs that
// record their own command, the construction-year tables that follow the
// construction period, the financial-expenses table over the calculation
// period, and undo and redo showing the restored values in the controls.
#include <QLabel>
#include <QRadioButton>

#include "engine/ProjectCalc.h"
#include "input/uFrameCW.h"
#include "input/uFrameCapitalInvestment.h"
#include "input/uFrameLongTermLoan.h"
#include "input/uFrameWorkCapitalShortTermLoan.h"
#include "input/uFrameYearInstalledCapacity.h"
#include "input/uFrameYearInvest.h"
#include "input_fixture.h"
#include "shell/uGuiServices.h"
#include "store/uDatabase.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

// Names of the frames every navigator in these tests opens; ChildOf and nav.Frame look frames up
// by these same strings, so a frame left out of this list cannot be found by them.
const QStringList kInvestFrames{"TFrameYearInstalledCapacity", "TFrameYearInvest", "TFrameCapitalInvestment",
                                "TFrameWorkCapitalShortTermLoan", "TFrameLongTermLoan", "TFrameCW"};

// Finds the frame by name through the navigator's project info, then the child by object name. It
// returns nullptr when either lookup fails, which is why each caller QVERIFYs the result before
// using it.
template <class T>
T* ChildOf(const TNavigator& nav, const QString& frame, const QString& name) {
  TFrameBase* f = nav.Info->Frame(frame.toStdString());
  return f ? f->findChild<T*>(name) : nullptr;
}

/// The caption shown beside an edit.
QString LabelOf(QLineEdit* edit) {
  // Takes the first label under the edit's parent whose buddy is this edit. An empty string comes
  // back when no label is tied to it, so a missing caption fails the compare rather than crashing.
  for (QLabel* l : edit->parentWidget()->findChildren<QLabel*>())
    if (l->buddy() == edit) return l->text();
  return {};
}

// Column 0 holds the row names; they are read top to bottom, so the order of the list is the
// grid's row order.
QStringList RowNames(TYearGrid* g) {
  QStringList r;
  for (int i = 0; i < g->Model()->rowCount(); ++i) r << g->CellText(i, 0);
  return r;
}

// Starts at column 1 to skip the name column, so only the year headers are listed; a grid with two
// year columns gives two titles.
QStringList Titles(TYearGrid* g) {
  QStringList r;
  for (int c = 1; c < g->Model()->columnCount(); ++c)
    r << g->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return r;
}

/// A typed text as the edits read it.
Extended Num(const QString& text) {
  // Parsed with the same TryStrToFloat the edits use, so the expected value matches what the frame
  // stores for the same text.
  Extended v = 0;
  TryStrToFloat(text, v);
  return v;
}

std::shared_ptr<TParamUpdate> LastUpdate(TOpenProject& p) {
  // Peeks at the newest undo command without removing it. The cast yields null when that command
  // is not a TParamUpdate.
  return std::dynamic_pointer_cast<TParamUpdate>(p.Project->UndoCmds().Peek());
}

}  // namespace

// Qt Test runs each private slot as a test; a slot with a _data partner runs once per row added
// there, and QFETCH reads that row's columns by name.
class TestInvestFrames : public QObject {
  Q_OBJECT
private slots:
  void editsShowTheirParameters_data();
  void editsShowTheirParameters();
  void editsRecordAndUndoShowsTheOldValue_data();
  void editsRecordAndUndoShowsTheOldValue();
  void leavingAnUnchangedEditRecordsNothing();
  void textThatIsNoNumberIsRestored();
  void refusedValuesKeepTheStoredOne_data();
  void refusedValuesKeepTheStoredOne();
  void anEditOfAReadOnlyProjectShowsTheStoredValue();
  void methodPairsRecordTheirOwnCommand_data();
  void methodPairsRecordTheirOwnCommand();
  void investmentTableRows();
  void constructionTablesFollowThePeriodAndItsUndo();
  void yearCellsRecordAndUndoKeepsTheGridTrue_data();
  void yearCellsRecordAndUndoKeepsTheGridTrue();
  void financialExpensesTable();
  void missingLoanParametersLeaveTheirControlsEmpty();
  void theEffectiveRateFollowsTheRateAndItsCompounding();
  void theEquityBasisAppliesToTheRatioOnly();
  void repaymentMethodsShowWhatTheyUse();
};

// One row per edit: its frame, its object name, the caption of its buddy label, the parameter
// bound to it, its length limit, and the text it shows when the project file loads.
void TestInvestFrames::editsShowTheirParameters_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("param");
  QTest::addColumn<int>("maxLength");
  QTest::addColumn<QString>("text");
  // Short names for the three frames whose edits are covered, reused across the rows below.
  const QString c = "TFrameCapitalInvestment", w = "TFrameWorkCapitalShortTermLoan", l = "TFrameLongTermLoan";
  QTest::newRow("EdtSYY") << c << "EdtSYY" << "资本金基准收益率：" << "项目资本金基准收益率" << 12 << "0.1";
  QTest::newRow("EdtCBY") << c << "EdtCBY" << "资本成本率：" << "资本成本率" << 12 << "0.055";
  QTest::newRow("EdtSH") << c << "EdtSH" << "所得税后行业财务基准收益率：" << "所得税后项目投资基准收益率" << 12 << "0.08";
  QTest::newRow("EdtSQ") << c << "EdtSQ" << "所得税前行业财务基准收益率：" << "所得税前项目投资基准收益率" << 12 << "0.08";
  QTest::newRow("EdtBL") << c << "EdtBL" << "比例：" << "资本金投入比例" << 12 << "0.2";
  QTest::newRow("Edt1") << w << "Edt1" << "流动资金率（元/kW）：" << "流动资金率" << 12 << "30";
  QTest::newRow("Edt2") << w << "Edt2" << "流动资金资本金比例：" << "流动资本金比例" << 12 << "0.3";
  QTest::newRow("Edt3") << w << "Edt3" << "流动资金借款利率：" << "流动资金借款年利率" << 12 << "0.0435";
  QTest::newRow("Edt4") << w << "Edt4" << "短期借款利率：" << "短期借款年利率" << 12 << "0.0435";
  QTest::newRow("EdtRate") << l << "EdtRate" << "长期借款利率：" << "长期借款利率" << 12 << "0.049";
  QTest::newRow("EdtHK") << l << "EdtHK" << "预定还款期（年）：" << "预定还款期" << 3 << "15";
}

void TestInvestFrames::editsShowTheirParameters() {
  QFETCH(QString, frame);
  QFETCH(QString, edit);
  QFETCH(QString, label);
  QFETCH(QString, param);
  QFETCH(int, maxLength);
  QFETCH(QString, text);
  // Every row opens its own project and navigator, so no edit made for one row is seen by the
  // next.
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  auto* e = ChildOf<QLineEdit>(nav, frame, edit);
  QVERIFY(e);
  QVERIFY(e->isVisible());
  QCOMPARE(e->text(), text);
  QCOMPARE(LabelOf(e), label);
  QCOMPARE(e->maxLength(), maxLength);
  // The edit's Tag property carries the parameter's ID; comparing it with the ID looked up by name
  // proves the edit is bound to that parameter.
  QCOMPARE(e->property("Tag").toInt(), p.Param(param.toUtf8().constData()).ID());
  // Every edit takes a signed decimal: a second point and letters are refused.
  FocusEdit(e);
  e->clear();
  QTest::keyClicks(e, "-1.5.x");
  // The expected text is cut to maxLength: for EdtHK, with a limit of 3, "-1.5" becomes "-1.".
  QCOMPARE(e->text(), QString("-1.5").left(maxLength));
}

// Each row gives a value to type and the text the edit shows on load, which undo must bring back.
void TestInvestFrames::editsRecordAndUndoShowsTheOldValue_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("old");
  const QString c = "TFrameCapitalInvestment", w = "TFrameWorkCapitalShortTermLoan", l = "TFrameLongTermLoan";
  QTest::newRow("equity benchmark") << c << "EdtSYY" << "项目资本金基准收益率" << "0.12" << "0.1";
  QTest::newRow("cost of capital") << c << "EdtCBY" << "资本成本率" << "0.06" << "0.055";
  QTest::newRow("after-tax benchmark") << c << "EdtSH" << "所得税后项目投资基准收益率" << "0.07" << "0.08";
  QTest::newRow("pre-tax benchmark") << c << "EdtSQ" << "所得税前项目投资基准收益率" << "0.09" << "0.08";
  QTest::newRow("capital ratio") << c << "EdtBL" << "资本金投入比例" << "0.35" << "0.2";
  QTest::newRow("working capital per kW") << w << "Edt1" << "流动资金率" << "45.5" << "30";
  QTest::newRow("working-capital equity") << w << "Edt2" << "流动资本金比例" << "0.25" << "0.3";
  QTest::newRow("working-capital loan rate") << w << "Edt3" << "流动资金借款年利率" << "0.05" << "0.0435";
  QTest::newRow("short-term rate") << w << "Edt4" << "短期借款年利率" << "0.06" << "0.0435";
  QTest::newRow("long-term rate") << l << "EdtRate" << "长期借款利率" << "0.08" << "0.049";
  QTest::newRow("repayment period") << l << "EdtHK" << "预定还款期" << "12" << "15";
  QTest::newRow("grace period") << l << "EdtGrace" << "宽限期" << "2" << "0";
  QTest::newRow("compounding") << l << "EdtPeriods" << "长期借款年计息次数" << "4" << "1";
}

void TestInvestFrames::editsRecordAndUndoShowsTheOldValue() {
  QFETCH(QString, frame);
  QFETCH(QString, edit);
  QFETCH(QString, param);
  QFETCH(QString, typed);
  QFETCH(QString, old);
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  auto* e = ChildOf<QLineEdit>(nav, frame, edit);
  QVERIFY(e);
  const std::string name = param.toStdString();
  // TypeOver replaces the whole text; Return then commits it, so exactly one command is expected.
  TypeOver(e, typed);
  QTest::keyClick(e, Qt::Key_Return);
  QCOMPARE(double(p.Value(name.c_str())), double(Num(typed)));
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(LastUpdate(p));
  // Leaving the edit after Return finds the value already stored, so no second command is pushed.
  nav.Info->OccurOnExit();
  QCOMPARE(p.UndoCount(), size_t(1));  // Enter, then leaving: one command
  QVERIFY(p.Sink.Messages.empty());    // no range check in these frames

  // Undo shows the restored value in the edit, redo the new one again.
  QVERIFY(p.Project->Undo());
  QCOMPARE(double(p.Value(name.c_str())), double(Num(old)));
  QCOMPARE(e->text(), old);
  QVERIFY(p.Project->Redo());
  // After redo the edit shows the number formatted by FloatText, not the typed text itself, so the
  // compare goes through the same formatting.
  QCOMPARE(e->text(), FloatText(typed.toDouble()));
}

void TestInvestFrames::leavingAnUnchangedEditRecordsNothing() {
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  // Passing through every edit: the values read from the project file
  // (decimals such as 0.049 among them) are left as they are.
  QList<QLineEdit*> edits;
  // All edits of the three frames are collected; the count of 13 is asserted so that a new edit
  // cannot be skipped without this test noticing.
  for (const char* frame : {"TFrameCapitalInvestment", "TFrameWorkCapitalShortTermLoan", "TFrameLongTermLoan"})
    edits << nav.Info->Frame(frame)->findChildren<QLineEdit*>();
  QCOMPARE(edits.size(), 13);
  for (QLineEdit* e : edits) {
    FocusEdit(e);
    // Return and then leaving, with the text as loaded, must find the value equal to the stored
    // one; a decimal read back from its own text must not count as a change.
    QTest::keyClick(e, Qt::Key_Return);
    nav.Info->OccurOnExit();
  }
  QCOMPARE(p.UndoCount(), size_t(0));

  // A value typed in this session, then the edit entered and left again,
  // then the same number typed differently.
  auto* f = nav.Frame<TFrameLongTermLoan>("TFrameLongTermLoan");
  // A real change, recorded once when the edit is left.
  TypeOver(f->EdtRate, "0.08");
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value("长期借款利率")), 0.08);
  QCOMPARE(p.UndoCount(), size_t(1));
  // Entering and leaving without typing records nothing.
  FocusEdit(f->EdtRate);
  nav.Info->OccurOnExit();
  // "0.080" reads as the same 0.08 that is already stored, so the undo count stays at 1.
  TypeOver(f->EdtRate, "0.080");
  nav.Info->OccurOnExit();
  QCOMPARE(p.UndoCount(), size_t(1));
}

void TestInvestFrames::textThatIsNoNumberIsRestored() {
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  auto* f = nav.Frame<TFrameWorkCapitalShortTermLoan>("TFrameWorkCapitalShortTermLoan");
  // An empty text, a lone minus, "1-2" and a lone point: none reads as a number, so each time
  // leaving puts back the stored 30, records nothing and shows no message.
  for (const char* text : {"", "-", "1-2", "."}) {
    TypeOver(f->Edt1, text);
    nav.Info->OccurOnExit();
    QCOMPARE(f->Edt1->text(), QString("30"));
  }
  QCOMPARE(p.Value("流动资金率"), 30.0);
  QCOMPARE(p.UndoCount(), size_t(0));
  QVERIFY(p.Sink.Messages.empty());
}

// Each row is a value a frame's rule refuses, the value stored from the project file, and the
// exact message the rule gives.
void TestInvestFrames::refusedValuesKeepTheStoredOne_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("message");
  const QString c = "TFrameCapitalInvestment", w = "TFrameWorkCapitalShortTermLoan", l = "TFrameLongTermLoan";
  // 4.9 lies outside [0,1): a rate typed in percent rather than as a fraction.
  QTest::newRow("a rate typed in percent") << l << "EdtRate" << "长期借款利率" << "4.9" << "0.049"
                                           << "长期借款利率取值范围：[0,1)，请输入小数，例如 0.049 表示 4.9%";
  // The rate range is half-open, so 1 itself is refused, while the equity ratio below allows [0,1]
  // and is refused only above 1.
  QTest::newRow("a rate of 1") << w << "Edt4" << "短期借款年利率" << "1" << "0.0435"
                               << "短期借款年利率取值范围：[0,1)，请输入小数，例如 0.049 表示 4.9%";
  QTest::newRow("an equity ratio above 1") << c << "EdtBL" << "资本金投入比例" << "1.5" << "0.2"
                                           << "资本金投入比例取值范围：[0,1]，请输入小数，例如 0.049 表示 4.9%";
  QTest::newRow("a negative equity benchmark") << c << "EdtSYY" << "项目资本金基准收益率" << "-0.1" << "0.1"
                                               << "项目资本金基准收益率取值范围：[0,1)，请输入小数，例如 0.049 表示 4.9%";
  // Only 1, 2, 4 or 12 compounding periods a year are taken, so 3 is refused.
  QTest::newRow("compounded three times a year") << l << "EdtPeriods" << "长期借款年计息次数" << "3" << "1"
                                                 << "年计息次数只能为1、2、4或12！";
  // 15 equals the repayment period of 15, and the grace period must be shorter.
  QTest::newRow("grace as long as the repayment") << l << "EdtGrace" << "宽限期" << "15" << "0"
                                                  << "宽限期应小于预定还款期！";
}

void TestInvestFrames::refusedValuesKeepTheStoredOne() {
  QFETCH(QString, frame);
  QFETCH(QString, edit);
  QFETCH(QString, param);
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  QFETCH(QString, message);
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  auto* e = ChildOf<QLineEdit>(nav, frame, edit);
  QVERIFY(e);
  // Checking the stored value first means a change in the project file fails here, not as a wrong
  // result further on.
  const Extended before = p.Value(param.toStdString().c_str());
  QCOMPARE(static_cast<double>(before), static_cast<double>(Num(stored)));
  TypeOver(e, typed);
  nav.Info->OccurOnExit();
  // The rule's message once, nothing recorded, the stored value in the box.
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{message.toStdString()});
  QCOMPARE(p.Value(param.toStdString().c_str()), before);
  QCOMPARE(p.UndoCount(), size_t(0));
  QCOMPARE(e->text(), stored);
  // Leaving the box again does not repeat the message.
  nav.Info->OccurOnExit();
  // The box already holds the stored value again, so a second exit has nothing to refuse and adds
  // no message.
  QCOMPARE(p.Sink.Messages.size(), size_t(1));
}

void TestInvestFrames::anEditOfAReadOnlyProjectShowsTheStoredValue() {
  TOpenProject p;
  const std::string file = p.Project->FileName();
  p.Projects.CloseProject(p.Project);
  // The project is closed and opened again with the last argument true; the next check proves it
  // really is read-only.
  p.Project = p.Projects.OpenProject(file, nullptr, true);
  QVERIFY(p.Project);
  QVERIFY(p.Project->ReadOnly());
  TNavigator nav(p, kInvestFrames);
  auto* e = ChildOf<QLineEdit>(nav, "TFrameLongTermLoan", "EdtRate");
  QVERIFY(e);
  TypeOver(e, "0.06");
  nav.Info->OccurOnExit();
  // The read-only message is the only text shown, and value, box text and undo count all stay as
  // loaded.
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{kProjectReadOnlyMessage});
  QCOMPARE(static_cast<double>(p.Value("长期借款利率")), 0.049);
  QCOMPARE(e->text(), QString("0.049"));
  QCOMPARE(p.UndoCount(), size_t(0));
}

// Each row is a pair of radio buttons with their captions and the parameter they set; the first is
// checked on load (value 0), the second stands for 1.
void TestInvestFrames::methodPairsRecordTheirOwnCommand_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<QString>("firstText");
  QTest::addColumn<QString>("secondText");
  QTest::addColumn<QString>("param");
  QTest::newRow("capital") << "TFrameCapitalInvestment" << "Rbbl" << "RbJe" << "等比例投入" << "按金额投入"
                           << "资本金投入方式";
  QTest::newRow("repayment") << "TFrameLongTermLoan" << "Rb1" << "Rb2" << "等额还本付息" << "等额还本利息照付"
                             << "借款还本付息方式";
  QTest::newRow("drawing") << "TFrameLongTermLoan" << "RbDrawMid" << "RbDrawStart" << "年中提款（当年借款按半年计息）"
                           << "年初提款（当年借款按全年计息）" << "建设期借款提款方式";
  QTest::newRow("equity basis") << "TFrameCapitalInvestment" << "RbWithInterest" << "RbWithoutInterest"
                                << "建设投资（含建设期利息）" << "建设投资（不含建设期利息）" << "资本金比例计算基数";
}

void TestInvestFrames::methodPairsRecordTheirOwnCommand() {
  QFETCH(QString, frame);
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(QString, firstText);
  QFETCH(QString, secondText);
  QFETCH(QString, param);
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  auto* a = ChildOf<QRadioButton>(nav, frame, first);
  auto* b = ChildOf<QRadioButton>(nav, frame, second);
  QVERIFY(a && b);
  QCOMPARE(a->text(), firstText);
  QCOMPARE(b->text(), secondText);
  QVERIFY(a->isChecked());
  QCOMPARE(p.UndoCount(), size_t(0));  // loading records nothing
  const std::string name = param.toStdString();
  // The widgets visible before the click are kept so that after it each can be checked to still be
  // visible.
  QList<QWidget*> others;
  for (QWidget* w : nav.Info->Frame(frame.toStdString())->findChildren<QWidget*>())
    if (w->isVisible()) others << w;

  // The click lands 6 pixels from the button's left edge at half its height, a point inside the
  // button.
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  QCOMPARE(p.Value(name.c_str()), 1.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  // Built by the frame itself: an old value of 0 is recorded as empty.
  auto cmd = LastUpdate(p);
  QVERIFY(cmd);
  // The frame builds the command itself; an old value of 0 ends up as an empty variant rather than
  // the number 0.
  QVERIFY(std::holds_alternative<std::monostate>(cmd->FOldValue));
  // Choosing a method hides nothing the user had in view (a read-only
  // table's caption goes when the table is used again).
  for (QWidget* w : others)
    if (!w->objectName().endsWith("Reason")) QVERIFY2(w->isVisible(), qPrintable(w->objectName()));

  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value(name.c_str()), 0.0);
  QVERIFY(a->isChecked());
  QVERIFY(p.Project->Redo());
  QCOMPARE(p.Value(name.c_str()), 1.0);
  QVERIFY(b->isChecked());
  // Still 1 after undo and redo: checking the restored button while undoing or redoing pushes no
  // command of its own.
  QCOMPARE(p.UndoCount(), size_t(1));  // showing the restored choice recorded nothing

  QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(6, a->height() / 2));
  QCOMPARE(p.Value(name.c_str()), 0.0);
  // Going back to the first method is a new change, so a second command is pushed.
  QCOMPARE(p.UndoCount(), size_t(2));
}

void TestInvestFrames::investmentTableRows() {
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  TYearGrid* g = nav.Frame<TFrameYearInvest>("TFrameYearInvest")->grdYearInvest;
  // Whatever the project file puts in the investment group, in file order.
  QStringList expected;
  // Group 2 is the investment group; its parameters are taken in the order the project file holds
  // them, and four are expected.
  for (const TParameter* x : p.PM().Params())
    if (x->GroupID() == 2) expected << Q(x->ShowName());
  QCOMPARE(expected.size(), 4);
  QCOMPARE(RowNames(g), expected);
  QCOMPARE(g->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
  // 200 pixels, or wider where a name needs it: no name is cut off.
  QVERIFY(g->columnWidth(0) >= 200);
  for (int r = 0; r < g->Model()->rowCount(); ++r)
    QVERIFY2(g->fontMetrics().horizontalAdvance(g->CellText(r, 0)) < g->columnWidth(0), qPrintable(g->CellText(r, 0)));
  QVERIFY(!(g->Model()->flags(g->Model()->index(0, 0)) & Qt::ItemIsEditable));
  // The project as loaded has two construction years, so two year titles follow the empty name
  // header.
  QCOMPARE(Titles(g), QStringList({"第1年", "第2年"}));
  QVERIFY(g->HasFillMenu());
}

void TestInvestFrames::constructionTablesFollowThePeriodAndItsUndo() {
  TOpenProject p;
  // Set before the navigator is built, so the capital frame loads with the by-amount method and
  // its table in use.
  Preset(p.PM(), "资本金投入方式", 1);  // by amounts: the table is used
  TNavigator nav(p, kInvestFrames);
  auto* build = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity")->EdtBuild;
  TYearGrid* invest = nav.Frame<TFrameYearInvest>("TFrameYearInvest")->grdYearInvest;
  TYearGrid* capital = nav.Frame<TFrameCapitalInvestment>("TFrameCapitalInvestment")->grdYear;
  QCOMPARE(RowNames(capital), QStringList({Q(p.Param("投入资本金（金额）").ShowName())}));

  TypeOver(build, "3");
  QTest::keyClick(build, Qt::Key_Return);
  // Processing pending events lets the tables take up the new period before their columns are
  // counted.
  QApplication::processEvents();
  QCOMPARE(invest->YearCount(), 3);
  QCOMPARE(capital->YearCount(), 3);
  // The third year of investment and of capital.
  EditCell(invest, 0, 3, "500");
  EditCell(capital, 0, 3, "120");
  QCOMPARE(p.Value("建设投资", 2), 500.0);
  QCOMPARE(p.Value("投入资本金（金额）", 2), 120.0);

  TypeOver(build, "2");
  QTest::keyClick(build, Qt::Key_Return);
  QApplication::processEvents();
  QCOMPARE(invest->YearCount(), 2);
  QCOMPARE(capital->YearCount(), 2);
  // Shrinking the period to two years also clears the stored third-year value to 0.
  QCOMPARE(p.Value("建设投资", 2), 0.0);

  // Undo: three columns again, and the tables show the third year as the
  // project holds it again.
  QVERIFY(p.Project->Undo());
  QApplication::processEvents();
  QCOMPARE(invest->YearCount(), 3);
  QCOMPARE(capital->YearCount(), 3);
  QCOMPARE(p.Value("建设投资", 2), 500.0);
  QCOMPARE(invest->Cell(0, 3).toDouble(), 500.0);
  QCOMPARE(capital->Cell(0, 3).toDouble(), 120.0);
}

// Each row names a frame, its year grid, a parameter shown in that grid and the row index where it
// is expected.
void TestInvestFrames::yearCellsRecordAndUndoKeepsTheGridTrue_data() {
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("grid");
  QTest::addColumn<QString>("param");
  QTest::addColumn<int>("row");
  QTest::newRow("investment") << "TFrameYearInvest" << "grdYearInvest" << "无形资产" << 2;
  QTest::newRow("capital amount") << "TFrameCapitalInvestment" << "grdYear" << "投入资本金（金额）" << 0;
  QTest::newRow("financial expenses") << "TFrameCW" << "grdYear" << "借款相关手续费" << 1;
}

void TestInvestFrames::yearCellsRecordAndUndoKeepsTheGridTrue() {
  QFETCH(QString, frame);
  QFETCH(QString, grid);
  QFETCH(QString, param);
  QFETCH(int, row);
  TOpenProject p;
  Preset(p.PM(), "资本金投入方式", 1);  // by amounts: the capital table is used
  TNavigator nav(p, kInvestFrames);
  auto* g = ChildOf<TYearGrid>(nav, frame, grid);
  QVERIFY(g);
  const std::string name = param.toStdString();
  // The row's ID must be the parameter's ID, so the edits below reach the intended parameter.
  QCOMPARE(g->Model()->Rows()[size_t(row)].ID, p.Param(name.c_str()).ID());
  const Extended before = p.Value(name.c_str(), 1);

  // Column 2 is year index 1; the command's FValueID below must carry that index and its old value
  // the value read before.
  EditCell(g, row, 2, "75.5");
  QCOMPARE(p.Value(name.c_str(), 1), 75.5);
  auto cmd = std::dynamic_pointer_cast<TParamValueUpdate>(p.Project->UndoCmds().Peek());
  QVERIFY(cmd);
  QCOMPARE(cmd->FValueID, 1);
  QCOMPARE(VarToNumber(cmd->FOldValue), before);

  // After the undo the cell shows the stored value again, so typing 75.5
  // once more is a change (recorded), and undoing that one restores the
  // value the project really held.
  QVERIFY(p.Project->Undo());
  QCOMPARE(g->Cell(row, 2).toDouble(), double(before));
  EditCell(g, row, 2, "75.5");
  QCOMPARE(p.Value(name.c_str(), 1), 75.5);
  // The count is 1, not 2: the undone command no longer counts once a new edit is recorded.
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value(name.c_str(), 1), before);

  // An empty cell records 0; text that is no number is refused.
  EditCell(g, row, 2, "8");
  EditCell(g, row, 2, "");
  QCOMPARE(p.Value(name.c_str(), 1), 0.0);
  const size_t count = p.UndoCount();
  // "1a" is no number: neither the value nor the undo count moves.
  EditCell(g, row, 2, "1a");
  QCOMPARE(p.Value(name.c_str(), 1), 0.0);
  QCOMPARE(p.UndoCount(), count);
}

void TestInvestFrames::financialExpensesTable() {
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  TYearGrid* g = nav.Frame<TFrameCW>("TFrameCW")->grdYear;
  QCOMPARE(RowNames(g), QStringList({Q(p.Param("汇兑净损失").ShowName()), Q(p.Param("借款相关手续费").ShowName()),
                                     Q(p.Param("筹资发生的其他费用").ShowName())}));
  QCOMPARE(g->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("名称"));
  QCOMPARE(g->columnWidth(0), 180);
  // 22 year columns on load; with the two construction years the table spans the whole calculation
  // period.
  QCOMPARE(g->YearCount(), 22);
  // The names cannot be edited: typing over one changes nothing.
  for (int r = 0; r < 3; ++r) QVERIFY(!(g->Model()->flags(g->Model()->index(r, 0)) & Qt::ItemIsEditable));
  // Typing into the name column is ignored by the grid, so the name and the undo count stay as
  // they were.
  EditCell(g, 0, 0, "x");
  QCOMPARE(g->CellText(0, 0), Q(p.Param("汇兑净损失").ShowName()));
  QCOMPARE(p.UndoCount(), size_t(0));

  // A shorter operation period: the table follows the calculation period.
  auto* cal = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity")->EdtCal;
  TypeOver(cal, "15");
  QTest::keyClick(cal, Qt::Key_Return);
  // Two construction years plus an operation period of 15 give 17 columns; undo brings back the
  // 22.
  QCOMPARE(g->YearCount(), 17);
  QVERIFY(p.Project->Undo());
  QCOMPARE(g->YearCount(), 22);
}

// Builds its own project rather than using TOpenProject, so two parameters can be deleted from the
// database before opening it.
void TestInvestFrames::missingLoanParametersLeaveTheirControlsEmpty() {
  TAppFolder app;
  TRecordingSink sink;
  TSysConfig config{Common::GetConfigFile()};
  TProjects projects{config};
  const std::string file = MakeProject(app.Project("noloan.ravo"));
  {
    TDatabase db(file, config.DatabaseKey());
    // With these two rows gone the frame finds no parameter for EdtHK or for the repayment
    // buttons, so those controls load empty and unchecked.
    db.Exec("delete from Params where Name in ('预定还款期', '借款还本付息方式')");
  }
  TProject* project = projects.OpenProject(file, nullptr);
  QVERIFY(project);
  // Only the long-term loan frame is built; the listener routes the project's change notices to
  // this info window.
  gui::TFrmProjectInfo info(*project, config, {"TFrameLongTermLoan"});
  project->SetViewListener(&info);
  auto* f = info.FrameAs<TFrameLongTermLoan>("TFrameLongTermLoan");
  QVERIFY(f);
  QCOMPARE(f->EdtRate->text(), QString("0.049"));
  QCOMPARE(f->EdtHK->text(), QString());
  QVERIFY(!f->Rb1->isChecked() && !f->Rb2->isChecked());
  // Leaving the unbound edit or choosing a method records nothing.
  info.show();
  // Shown and made active so that the typing, the exit and the click reach the controls as they
  // would for a user.
  QApplication::setActiveWindow(&info);
  TypeOver(f->EdtHK, "10");
  info.OccurOnExit();
  QTest::mouseClick(f->Rb2, Qt::LeftButton, {}, QPoint(6, f->Rb2->height() / 2));
  QCOMPARE(project->UndoCmds().Count(), size_t(0));
  QVERIFY(sink.Messages.empty());
  // The listener is cleared so the project keeps no pointer to info once info goes out of scope.
  project->SetViewListener(nullptr);
}

// The frame shows the effective rate the calculation uses as soon as the
// nominal rate or the compounding changes, and again after an undo.
// The basis of the equity ratio means nothing when the equity is entered
// as amounts: its buttons are greyed with the ratio, and back with it.
void TestInvestFrames::theEquityBasisAppliesToTheRatioOnly() {
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  auto* byAmount = ChildOf<QRadioButton>(nav, "TFrameCapitalInvestment", "RbJe");
  auto* with = ChildOf<QRadioButton>(nav, "TFrameCapitalInvestment", "RbWithInterest");
  auto* without = ChildOf<QRadioButton>(nav, "TFrameCapitalInvestment", "RbWithoutInterest");
  QVERIFY(byAmount && with && without);
  QVERIFY(with->isEnabled() && without->isEnabled());
  QVERIFY(!without->toolTip().isEmpty());
  // Choosing by-amount stores 1 and greys both basis buttons; undo brings them back enabled.
  QTest::mouseClick(byAmount, Qt::LeftButton, {}, QPoint(6, byAmount->height() / 2));
  QCOMPARE(p.Value("资本金投入方式"), 1.0);
  QVERIFY(!with->isEnabled() && !without->isEnabled());
  QVERIFY(p.Project->Undo());
  QVERIFY(with->isEnabled() && without->isEnabled());
  // A screenshot is saved only when RAVO_SHOTS_DIR is set; otherwise nothing is written.
  if (const QString dir = qEnvironmentVariable("RAVO_SHOTS_DIR"); !dir.isEmpty())
    QVERIFY(nav.Info->Frame("TFrameCapitalInvestment")->grab().save(dir + "/capital-basis.png"));
}

void TestInvestFrames::theEffectiveRateFollowsTheRateAndItsCompounding() {
  TOpenProject p;
  TNavigator nav(p, kInvestFrames);
  auto* f = nav.Frame<TFrameLongTermLoan>("TFrameLongTermLoan");
  // With one compounding period the effective rate equals the nominal rate, 0.049 shown as
  // 4.9000%, to four decimals.
  QCOMPARE(f->LbEffectiveRate->text(), QString("实际年利率：4.9000%"));
  TypeOver(f->EdtRate, "0.12");
  QTest::keyClick(f->EdtRate, Qt::Key_Return);
  QCOMPARE(f->LbEffectiveRate->text(), QString("实际年利率：12.0000%"));
  TypeOver(f->EdtPeriods, "4");
  QTest::keyClick(f->EdtPeriods, Qt::Key_Return);
  // 1.03^4 − 1 = 12.550881 %
  QCOMPARE(f->LbEffectiveRate->text(), QString("实际年利率：12.5509%"));
  TypeOver(f->EdtPeriods, "12");
  QTest::keyClick(f->EdtPeriods, Qt::Key_Return);
  // 1.01^12 − 1 = 12.682503 %
  QCOMPARE(f->LbEffectiveRate->text(), QString("实际年利率：12.6825%"));
  // Undo reverts only the last change, 12 periods back to 4, so the label returns to 12.5509%.
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->LbEffectiveRate->text(), QString("实际年利率：12.5509%"));
}

// Each repayment method shows what it uses: a line saying what it does; the
// plan's table and its check only for the plan, whose years say themselves
// which repay nothing (the grace years are greyed).  The check compares the
// plan with the loan of the last calculation and follows every cell; undo
// re-derives all of it from the stored method.
void TestInvestFrames::repaymentMethodsShowWhatTheyUse() {
  TOpenProject p;
  // A full calculation first, so the plan check has a long-term loan from the last calculation to
  // compare with.
  QVERIFY(p.Project->CalcManager()->CalcAll(true));
  // The loan is the sum of its first two years, the construction years.
  const Extended loan = p.Value("长期借款", 0) + p.Value("长期借款", 1);
  QVERIFY(loan > 0);
  TNavigator nav(p, kInvestFrames);
  auto* f = nav.Frame<TFrameLongTermLoan>("TFrameLongTermLoan");
  // Clicks 6 pixels from the button's left edge at half its height, as for the method pairs above.
  const auto click = [](QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); };
  QVERIFY(f->Rb1->isChecked());
  QVERIFY(!f->GrdPlan->isVisible() && !f->LbPlanCheck->isVisible());
  QVERIFY(f->LbMethod->text().startsWith("等额还本付息"));

  // This method stores 2; it uses no plan, so the table stays hidden, and the grace period still
  // applies.
  click(f->RbCapacity);
  QCOMPARE(p.Value("借款还本付息方式"), 2.0);
  QVERIFY(f->LbMethod->text().contains("净利润＋折旧费＋摊销费－应付利润"));
  QVERIFY(!f->GrdPlan->isVisible());
  QVERIFY(f->EdtGrace->isEnabled());

  // The plan method stores 3, shows the plan and its check, and greys the grace edit.
  click(f->RbPlan);
  QCOMPARE(p.Value("借款还本付息方式"), 3.0);
  QVERIFY(f->GrdPlan->isVisible() && f->LbPlanCheck->isVisible());
  QVERIFY(!f->EdtGrace->isEnabled());
  QCOMPARE(RowNames(f->GrdPlan), QStringList{"还本计划"});
  // One name column plus 22 year columns, one for each year of the calculation period.
  QCOMPARE(f->GrdPlan->Model()->columnCount(), 1 + 22);
  // The check's text must hold the loan, formatted with two decimals and followed by its unit, so
  // the same formatting is used here.
  const QString owed = QString::fromStdString(FormatFixed(loan, 2));
  QVERIFY2(f->LbPlanCheck->text().startsWith("按还本计划还款时") && f->LbPlanCheck->text().contains(owed + "万元"),
           qPrintable(f->LbPlanCheck->text()));

  // The whole loan in the first operation year (column 3: year index 2).
  EditCell(f->GrdPlan, 0, 3, owed);
  QCOMPARE(double(p.Value("长期借款还本计划", 2)), owed.toDouble());
  QVERIFY2(f->LbPlanCheck->text().startsWith("还本计划合计与还款期初的长期借款相符"), qPrintable(f->LbPlanCheck->text()));
  if (const QString dir = qEnvironmentVariable("RAVO_SHOTS_DIR"); !dir.isEmpty())
    QVERIFY(f->grab().save(dir + "/loan-plan.png"));

  // The first undo takes back the plan cell, so the check returns to its first text; the second
  // puts the method back to 2.
  QVERIFY(p.Project->Undo());
  QVERIFY(f->LbPlanCheck->text().startsWith("按还本计划还款时"));
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("借款还本付息方式"), 2.0);
  QVERIFY(f->RbCapacity->isChecked());
  QVERIFY(!f->GrdPlan->isVisible() && f->EdtGrace->isEnabled());
  // Nothing in the whole sequence showed a message.
  QVERIFY(p.Sink.Messages.empty());
}

// Registers the class as a GUI test; the .moc include supplies the meta-object code that Q_OBJECT
// needs.
RAVO_GUI_TEST(TestInvestFrames);
#include "test_invest_frames.moc"
