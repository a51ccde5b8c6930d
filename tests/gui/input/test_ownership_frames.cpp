// The frames that depend on the ownership kind, as a user drives them: the
// joint venture's partners and shares with the balancing last share, the
// rent paid to the partners, the "other" frames with the CDM inputs and
// the income through each partner, and the acquisition parameters whose
// year splits the tables of the two enterprises.
#include <QCheckBox>
#include <QClipboard>
#include <QRadioButton>

#include "input/uFrameJVEnterprise.h"
#include "input/uFrameOther2.h"
#include "input/uFrameOther2A.h"
#include "input/uFrameOther2JV.h"
#include "input/uFramePurchaseA.h"
#include "input/uFrameRentalFee.h"
#include "input/uFrameWagesBenefitsA1.h"
#include "input/uFrameWagesBenefitsA2.h"
#include "input_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

// The three frames of a joint-venture project, in the order whose panel captions
// framesOfAJointVenture expects; most partner tests open all three so a change in one frame can be
// checked in the others.
const QStringList kJointFrames{"TFrameJVEnterprise", "TFrameRentalFee", "TFrameOther2JV"};

// Reads the text of the "Name" column row by row, top to bottom, so tests can compare row labels
// (which carry the partner names) against a literal list.
QStringList Names(TYearGrid* g) {
  QStringList r;
  const int c = g->ColumnOf("Name");
  for (int row = 0; row < g->Model()->rowCount(); ++row) r << g->CellText(row, c);
  return r;
}

// Reads the stored share of partners 1 to count from parameters named by the 1-based partner
// index, so element i matches grid row i; comparing with GridShares checks that the project and
// the table agree.
std::vector<double> Shares(TOpenProject& p, int count) {
  std::vector<double> r;
  for (int e = 1; e <= count; ++e) r.push_back(double(p.Value(("合资企业" + std::to_string(e) + "股份").c_str())));
  return r;
}

// Reads the shares as the table holds them in its "Rate" column, one per row, for comparison with
// the stored values from Shares.
std::vector<double> GridShares(TYearGrid* g) {
  std::vector<double> r;
  const int c = g->ColumnOf("Rate");
  for (int row = 0; row < g->Model()->rowCount(); ++row) r.push_back(g->Cell(row, c).toDouble());
  return r;
}

// Sets the partner count to the vector's size and each share by 1-based index before a navigator
// opens, so the frames load these values; the sum is not checked here, which lets a row start from
// {0.6, 0.3, 0.1}.
void PresetShares(TOpenProject& p, const std::vector<double>& shares) {
  Preset(p.PM(), "合资企业个数", shares.size());
  for (size_t e = 0; e < shares.size(); ++e)
    Preset(p.PM(), ("合资企业" + std::to_string(e + 1) + "股份").c_str(), shares[e]);
}

// Compares with a 1e-12 tolerance, enough to absorb double rounding such as 1 - 0.7 giving
// 0.30000000000000004, yet far below the 0.0001 step that tells 0.3333 from 0.3334.
bool SameShares(const std::vector<double>& a, const std::vector<double>& b) {
  // A different length is always unequal, so a changed partner count can never pass as the same
  // shares.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > 1e-12) return false;
  return true;
}

/// The year indexes whose columns the grid shows.
QList<int> VisibleYears(TYearGrid* g) {
  QList<int> r;
  for (int c = 0; c < g->Model()->columnCount(); ++c) {
    // YearOfField gives a negative index for columns that hold no year, such as the name column,
    // so only year columns are collected, in column order, and hidden ones are left out.
    const int y = TYearGrid::YearOfField(g->Model()->Columns()[size_t(c)].Field);
    if (y >= 0 && !g->isColumnHidden(c)) r << y;
  }
  return r;
}

// Both ends are included: Range(0, 5) gives the six indexes 0 to 5, and a from greater than to
// gives an empty list.
QList<int> Range(int from, int to) {
  QList<int> r;
  for (int i = from; i <= to; ++i) r << i;
  return r;
}

// Selecting all first makes the paste replace the whole text instead of inserting at the cursor;
// the text then arrives as one paste through the clipboard and Ctrl+V rather than key by key,
// which the tests use to put letters into numeric edits.
void PasteOver(QLineEdit* e, const QString& text) {
  FocusEdit(e);
  e->selectAll();
  QApplication::clipboard()->setText(text);
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// Lets QTest::addColumn and QFETCH carry std::vector<double> cells, which the share tables use for
// their before and after columns.
Q_DECLARE_METATYPE(std::vector<double>)

// ------------------------------------------------------- partners and shares

class TestJVEnterprise : public QObject {
  Q_OBJECT
private slots:
  void framesOfAJointVenture();
  void newCountStartsFromEqualShares();
  // Each *_data slot fills the table that the slot of the same name without the suffix then runs
  // once per row.
  void countOutOfRange_data();
  void countOutOfRange();
  void shareEdits_data();
  void shareEdits();
  void undoOfAShareRestoresTheBalance();
  void renamingAPartnerRenamesItsRows();
  void partnerNames_data();
  void partnerNames();
};

void TestJVEnterprise::framesOfAJointVenture() {
  // A new joint project starts with two partners named 甲方 and 乙方 holding 0.5 each; the count edit
  // takes one character, and row IDs tie each table row to its share parameter.
  TOpenProject p(psJoint);
  TNavigator nav(p, kJointFrames);
  QCOMPARE(nav.Info->PanelCaptions(), (QStringList{"合资企业及出资比例", "租赁费", "其它"}));
  auto* f = nav.Frame<TFrameJVEnterprise>("TFrameJVEnterprise");
  QVERIFY(f);
  QCOMPARE(f->EdtEnterprise->text(), QString("2"));
  QCOMPARE(f->EdtEnterprise->maxLength(), 1);
  TYearGrid* g = f->grdYear;
  QCOMPARE(g->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("合资企业"));
  QCOMPARE(g->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("股份比例"));
  QCOMPARE(Names(g), (QStringList{"甲方", "乙方"}));
  QVERIFY(SameShares(GridShares(g), {0.5, 0.5}));
  QCOMPARE(g->Model()->Rows()[1].ID, p.Param("合资企业2股份").ID());
  // Digits only: a point or a minus never reaches the count.
  TypeOver(f->EdtEnterprise, "-.");
  QCOMPARE(f->EdtEnterprise->text(), QString("2"));
  // Leaving the frame with the unchanged count leaves the text at 2 and records no undo command.
  nav.Info->OccurOnExit();
  QCOMPARE(f->EdtEnterprise->text(), QString("2"));
  QCOMPARE(p.UndoCount(), size_t(0));
}

void TestJVEnterprise::newCountStartsFromEqualShares() {
  TOpenProject p(psJoint);
  PresetShares(p, {0.7, 0.3});
  TNavigator nav(p, kJointFrames);
  auto* f = nav.Frame<TFrameJVEnterprise>("TFrameJVEnterprise");
  auto* rent = nav.Frame<TFrameRentalFee>("TFrameRentalFee");
  auto* other = nav.Frame<TFrameOther2JV>("TFrameOther2JV");
  QVERIFY(SameShares(GridShares(f->grdYear), {0.7, 0.3}));  // loading shows what is stored
  // Return commits the count; the shares then restart from an equal split instead of keeping 0.7
  // and 0.3.
  TypeOver(f->EdtEnterprise, "3");
  QTest::keyClick(f->EdtEnterprise, Qt::Key_Return);
  QCOMPARE(p.Value("合资企业个数"), 3.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  // The whole count change is a single TParamJVEnterpriseShares command, so one Undo restores the
  // count, the shares and the rows of all three frames together.
  QVERIFY(std::dynamic_pointer_cast<TParamJVEnterpriseShares>(p.Project->UndoCmds().Peek()));
  // One third rounded to four decimals is 0.3333 for the first two partners, and the last takes
  // the balance 1 - 0.6666 = 0.3334 so the sum stays exactly 1.
  const std::vector<double> equal{0.3333, 0.3333, 0.3334};
  QVERIFY(SameShares(Shares(p, 3), equal));
  QVERIFY(SameShares(GridShares(f->grdYear), equal));
  QCOMPARE(Names(f->grdYear), (QStringList{"甲方", "乙方", "丙方"}));
  QCOMPARE(Names(rent->grdYear2), (QStringList{"甲方（万元）", "乙方（万元）", "丙方（万元）"}));
  QCOMPARE(rent->grdYear->Model()->rowCount(), 3);
  // The other frame lists the subsidy row, then one rent income row per partner, then one
  // technology income row per partner: 1 + 3 + 3 = 7 rows for three partners.
  QCOMPARE(Names(other->grdYear),
           (QStringList{"补贴收入（万元）", "甲方租赁费收入（万元）", "乙方租赁费收入（万元）", "丙方租赁费收入（万元）",
                        "甲方技术转让或使用收入（万元）", "乙方技术转让或使用收入（万元）",
                        "丙方技术转让或使用收入（万元）"}));
  // Row 3 is the third rent row (rows 1 to 3 are rent) and row 6 the third technology row, each
  // bound to its partner-3 parameter.
  QCOMPARE(other->grdYear->Model()->Rows()[3].ID, p.Param("合资企业3租赁费收入").ID());
  QCOMPARE(other->grdYear->Model()->Rows()[6].ID, p.Param("合资企业3技术转让或使用收入").ID());
  // Undo brings back the count, the rows and the shares that were entered.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("合资企业个数"), 2.0);
  QCOMPARE(f->EdtEnterprise->text(), QString("2"));
  QVERIFY(SameShares(Shares(p, 2), {0.7, 0.3}));
  QVERIFY(SameShares(GridShares(f->grdYear), {0.7, 0.3}));
  QCOMPARE(rent->grdYear->Model()->rowCount(), 2);
  // Back to two partners the other frame has 1 + 2 + 2 = 5 rows.
  QCOMPARE(other->grdYear->Model()->rowCount(), 5);
  QVERIFY(p.Project->Redo());
  QVERIFY(SameShares(GridShares(f->grdYear), equal));
  QCOMPARE(f->EdtEnterprise->text(), QString("3"));
  // Four and five partners.
  TypeOver(f->EdtEnterprise, "5");
  // Leaving the frame commits a typed count just as Return does; five partners split evenly as 0.2
  // each, and the last is 1 - 0.8 = 0.2.
  nav.Info->OccurOnExit();
  QVERIFY(SameShares(Shares(p, 5), {0.2, 0.2, 0.2, 0.2, 0.2}));
  TypeOver(f->EdtEnterprise, "4");
  nav.Info->OccurOnExit();
  QVERIFY(SameShares(GridShares(f->grdYear), {0.25, 0.25, 0.25, 0.25}));
  // Four partners give 1 + 4 + 4 = 9 rows in the other frame.
  QCOMPARE(other->grdYear->Model()->rowCount(), 9);
}

void TestJVEnterprise::countOutOfRange_data() {
  // The allowed count is 2 to 5: a digit outside it is refused with the range message, while an
  // emptied edit is refused silently.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("message");
  QTest::newRow("one") << "1" << true;
  QTest::newRow("zero") << "0" << true;
  QTest::newRow("six") << "6" << true;
  QTest::newRow("nine") << "9" << true;
  QTest::newRow("empty") << "" << false;
}

void TestJVEnterprise::countOutOfRange() {
  QFETCH(QString, typed);
  QFETCH(bool, message);
  TOpenProject p(psJoint);
  TNavigator nav(p, kJointFrames);
  auto* f = nav.Frame<TFrameJVEnterprise>("TFrameJVEnterprise");
  TypeOver(f->EdtEnterprise, typed);
  nav.Info->OccurOnExit();
  // A refused count puts the stored count back in the edit and leaves the shares table at two rows
  // with no undo command.
  QCOMPARE(f->EdtEnterprise->text(), QString("2"));  // the stored count again
  QCOMPARE(p.Value("合资企业个数"), 2.0);
  QCOMPARE(p.UndoCount(), size_t(0));
  QCOMPARE(f->grdYear->Model()->rowCount(), 2);
  if (message) {
    QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"合资企业个数取值范围：[2,5]"});
    // Focus returns to the count edit so the user can correct the value straight away.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EdtEnterprise));
  } else {
    QVERIFY(p.Sink.Messages.empty());
  }
}

void TestJVEnterprise::shareEdits_data() {
  // The last share is never typed; it is always 1 minus the others. Setting 0.7 to 0.2 gives a
  // last share of 1 - 0.2 = 0.8, and a refused edit keeps the before shares unchanged.
  QTest::addColumn<std::vector<double>>("before");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<std::vector<double>>("after");
  QTest::addColumn<QString>("message");
  const std::vector<double> halves{0.5, 0.5}, thirds{0.3333, 0.3333, 0.3334};
  QTest::newRow("first of two: the last balances") << halves << 0 << "0.7" << std::vector<double>{0.7, 0.3} << "";
  QTest::newRow("lower share: the last grows") << std::vector<double>{0.7, 0.3} << 0 << "0.2"
                                               << std::vector<double>{0.2, 0.8} << "";
  QTest::newRow("up to exactly the last share") << std::vector<double>{0.7, 0.3} << 0 << "1"
                                                << std::vector<double>{1, 0} << "";
  // Raising the first of {0.6, 0.3, 0.1} to 0.75 would leave the last 1 - 0.75 - 0.3 = -0.05, so
  // the edit is refused with the sum message.
  QTest::newRow("more than the last can give") << std::vector<double>{0.6, 0.3, 0.1} << 0 << "0.75"
                                               << std::vector<double>{0.6, 0.3, 0.1} << "各合资企业股份比例之和不能大于1！";
  QTest::newRow("above one") << std::vector<double>{0.7, 0.3} << 0 << "1.2" << std::vector<double>{0.7, 0.3}
                             << "股份比例取值范围：[0,1]";
  QTest::newRow("negative") << halves << 0 << "-0.1" << halves << "股份比例取值范围：[0,1]";
  QTest::newRow("the last share itself") << halves << 1 << "0.6" << halves
                                         << "最后一个合资企业的股份比例由其他企业的股份比例自动平衡，不能直接修改！";
  // The middle of three set to 0.1 leaves the last 1 - 0.3333 - 0.1 = 0.5667; the first set to 0.9
  // would need 0.9 + 0.3333 = 1.2333, above 1.
  QTest::newRow("middle of three") << thirds << 1 << "0.1" << std::vector<double>{0.3333, 0.1, 0.5667} << "";
  QTest::newRow("first of three, too much") << thirds << 0 << "0.9" << thirds << "各合资企业股份比例之和不能大于1！";
  // Input is rounded to four decimals, 0.12346 becoming 0.1235, and the last takes 1 - 0.1235 =
  // 0.8765; an empty cell counts as 0, so the last takes the whole 1.
  QTest::newRow("four decimals kept") << halves << 0 << "0.12346" << std::vector<double>{0.1235, 0.8765} << "";
  QTest::newRow("emptied share is 0") << halves << 0 << "" << std::vector<double>{0, 1} << "";
  QTest::newRow("letters are refused silently") << halves << 0 << "abc" << halves << "";
}

void TestJVEnterprise::shareEdits() {
  QFETCH(std::vector<double>, before);
  QFETCH(int, row);
  QFETCH(QString, typed);
  QFETCH(std::vector<double>, after);
  QFETCH(QString, message);
  TOpenProject p(psJoint);
  PresetShares(p, before);
  TNavigator nav(p, kJointFrames);
  auto* f = nav.Frame<TFrameJVEnterprise>("TFrameJVEnterprise");
  EditCell(f->grdYear, row, f->grdYear->ColumnOf("Rate"), typed);
  // The partner count comes from the before vector, which PresetShares stored.
  const int k = int(before.size());
  QVERIFY(SameShares(Shares(p, k), after));
  QVERIFY(SameShares(GridShares(f->grdYear), after));
  const bool changed = !SameShares(before, after);
  // Exactly one undo command when the stored shares changed; a refused edit, whether it shows a
  // message or not, records nothing.
  QCOMPARE(p.UndoCount(), size_t(changed ? 1 : 0));
  if (message.isEmpty()) QVERIFY(p.Sink.Messages.empty());
  else QCOMPARE(p.Sink.Texts(), std::vector<std::string>{message.toStdString()});
  // The shares shown with four decimals.
  if (k == 3 && changed) QCOMPARE(f->grdYear->CellText(2, 1), QString("0.5667"));
}

void TestJVEnterprise::undoOfAShareRestoresTheBalance() {
  // The first edit gives a last share of 1 - 0.5 - 0.3333 = 0.1667, the second gives 1 - 0.5 - 0.2
  // = 0.3; undoing the second brings back both the middle share and the balance it had, 0.3333 and
  // 0.1667.
  TOpenProject p(psJoint);
  PresetShares(p, {0.3333, 0.3333, 0.3334});
  TNavigator nav(p, kJointFrames);
  auto* f = nav.Frame<TFrameJVEnterprise>("TFrameJVEnterprise");
  const int rate = f->grdYear->ColumnOf("Rate");
  EditCell(f->grdYear, 0, rate, "0.5");
  EditCell(f->grdYear, 1, rate, "0.2");
  QVERIFY(SameShares(Shares(p, 3), {0.5, 0.2, 0.3}));
  QCOMPARE(p.UndoCount(), size_t(2));
  QVERIFY(p.Project->Undo());
  QVERIFY(SameShares(Shares(p, 3), {0.5, 0.3333, 0.1667}));
  QVERIFY(SameShares(GridShares(f->grdYear), {0.5, 0.3333, 0.1667}));
  QVERIFY(p.Project->Undo());
  QVERIFY(SameShares(Shares(p, 3), {0.3333, 0.3333, 0.3334}));
  QVERIFY(p.Project->Redo());
  QVERIFY(SameShares(GridShares(f->grdYear), {0.5, 0.3333, 0.1667}));
}

void TestJVEnterprise::renamingAPartnerRenamesItsRows() {
  // Renaming a partner in the shares table renames both its share and its own partner parameter,
  // plus its rows in the rent and other frames, as one undo command that leaves the shares
  // untouched.
  TOpenProject p(psJoint);
  TNavigator nav(p, kJointFrames);
  auto* f = nav.Frame<TFrameJVEnterprise>("TFrameJVEnterprise");
  auto* rent = nav.Frame<TFrameRentalFee>("TFrameRentalFee");
  auto* other = nav.Frame<TFrameOther2JV>("TFrameOther2JV");
  EditCell(f->grdYear, 1, f->grdYear->ColumnOf("Name"), "Beta Wind");
  QCOMPARE(p.Param("合资企业2股份").ShowName(), std::string("Beta Wind"));
  // The calculation names the partner in its messages by the partner's own row.
  QCOMPARE(p.Param("合资企业2").ShowName(), std::string("Beta Wind"));
  QCOMPARE(p.Param("合资企业1").ShowName(), std::string("甲方"));
  QCOMPARE(p.UndoCount(), size_t(1));
  QCOMPARE(Names(f->grdYear), (QStringList{"甲方", "Beta Wind"}));
  QCOMPARE(Names(rent->grdYear2), (QStringList{"甲方（万元）", "Beta Wind（万元）"}));
  QCOMPARE(Names(rent->grdYear), (QStringList{"甲方（万元）", "Beta Wind（万元）"}));
  QCOMPARE(Names(other->grdYear),
           (QStringList{"补贴收入（万元）", "甲方租赁费收入（万元）", "Beta Wind租赁费收入（万元）",
                        "甲方技术转让或使用收入（万元）", "Beta Wind技术转让或使用收入（万元）"}));
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Param("合资企业2股份").ShowName(), std::string("乙方"));
  QCOMPARE(p.Param("合资企业2").ShowName(), std::string("乙方"));
  QCOMPARE(Names(f->grdYear), (QStringList{"甲方", "乙方"}));
  QCOMPARE(Names(rent->grdYear), (QStringList{"甲方（万元）", "乙方（万元）"}));
  QCOMPARE(Names(other->grdYear)[2], QString("乙方租赁费收入（万元）"));
  QVERIFY(SameShares(Shares(p, 2), {0.5, 0.5}));
}

void TestJVEnterprise::partnerNames_data() {
  // Names are cut to twenty characters (25 typed, the first 20 kept) and trimmed of blanks around
  // them; a name that is only blanks is refused with a message and the old name stays.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("message");
  QTest::newRow("twenty characters at most") << "ABCDEFGHIJKLMNOPQRSTUVWXY" << "ABCDEFGHIJKLMNOPQRST" << "";
  QTest::newRow("blanks around dropped") << "  Gamma  " << "Gamma" << "";
  QTest::newRow("no name") << "   " << "甲方" << "合资企业名称不能为空！";
}

void TestJVEnterprise::partnerNames() {
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  QFETCH(QString, message);
  TOpenProject p(psJoint);
  TNavigator nav(p, kJointFrames);
  auto* f = nav.Frame<TFrameJVEnterprise>("TFrameJVEnterprise");
  EditCell(f->grdYear, 0, f->grdYear->ColumnOf("Name"), typed);
  QCOMPARE(QString::fromStdString(p.Param("合资企业1股份").ShowName()), stored);
  QCOMPARE(Names(f->grdYear)[0], stored);
  if (message.isEmpty()) QVERIFY(p.Sink.Messages.empty());
  else QCOMPARE(p.Sink.Texts(), std::vector<std::string>{message.toStdString()});
}

// ------------------------------------------------------------------- rent

class TestRentalFee : public QObject {
  Q_OBJECT
private slots:
  void methodShowsItsGridAndUndoRestoresIt();
  void cellsRecordTheirParameters();
  void rowsPerPartner_data();
  void rowsPerPartner();
};

void TestRentalFee::methodShowsItsGridAndUndoRestoresIt() {
  // Method 0 (rb1) shows grdYear2 with one value per partner and hides the per-year grid grdYear,
  // which has 22 years; choosing rb2 stores method 1 and swaps which grid is shown, and Undo swaps
  // it back along with the radio button.
  TOpenProject p(psJoint);
  TNavigator nav(p, {"TFrameRentalFee"});
  auto* f = nav.Frame<TFrameRentalFee>("TFrameRentalFee");
  QVERIFY(f->rb1->isChecked());
  QVERIFY(!f->grdYear2->isHidden() && f->grdYear->isHidden());
  QCOMPARE(f->grdYear2->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("支出费用"));
  QCOMPARE(f->grdYear->YearCount(), 22);
  QTest::mouseClick(f->rb2, Qt::LeftButton);
  QCOMPARE(p.Value("合资企业租赁支出方式"), 1.0);
  QVERIFY(f->grdYear2->isHidden() && !f->grdYear->isHidden());
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("合资企业租赁支出方式"), 0.0);
  QVERIFY(f->rb1->isChecked());
  QVERIFY(!f->grdYear2->isHidden() && f->grdYear->isHidden());
  QVERIFY(p.Project->Redo());
  QVERIFY(f->rb2->isChecked() && !f->grdYear->isHidden());
}

void TestRentalFee::cellsRecordTheirParameters() {
  // Row 1 of grdYear2 is partner 2, so its Value cell goes to the partner-2 parameter; the letter
  // entry into row 0 is refused with no message and no command.
  TOpenProject p(psJoint);
  TNavigator nav(p, {"TFrameRentalFee"});
  auto* f = nav.Frame<TFrameRentalFee>("TFrameRentalFee");
  EditCell(f->grdYear2, 1, f->grdYear2->ColumnOf("Value"), "12.5");
  QCOMPARE(double(p.Value("合资企业2租赁费各年相同")), 12.5);
  EditCell(f->grdYear2, 0, f->grdYear2->ColumnOf("Value"), "x");  // refused silently
  QCOMPARE(p.Value("合资企业1租赁费各年相同"), 0.0);
  QTest::mouseClick(f->rb2, Qt::LeftButton);
  // The Year4 column writes year index 4 of partner 1's per-year parameter, and year 5 stays 0.
  const int y4 = f->grdYear->ColumnOf("Year4");
  EditCell(f->grdYear, 0, y4, "3");
  QCOMPARE(double(p.Value("合资企业1租赁费各年不同", 4)), 3.0);
  QCOMPARE(p.Value("合资企业1租赁费各年不同", 5), 0.0);
  // Three commands: the value cell, the method change and the year cell; undoing them in reverse
  // restores the year cell first and the first grid's value last.
  QCOMPARE(p.UndoCount(), size_t(3));
  QVERIFY(p.Sink.Messages.empty());
  // Undo shows the old values in the grids.
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->grdYear->Cell(0, y4).toDouble(), 0.0);
  QVERIFY(p.Project->Undo());
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->grdYear2->Cell(1, 1).toDouble(), 0.0);
  QCOMPARE(p.Value("合资企业2租赁费各年相同"), 0.0);
}

void TestRentalFee::rowsPerPartner_data() {
  // The rent frame shows one row per partner up to five, including a single row for one partner; a
  // count of 0 or 6 falls back to five rows.
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("rows");
  QTest::newRow("one") << 1 << 1;
  QTest::newRow("two") << 2 << 2;
  QTest::newRow("four") << 4 << 4;
  QTest::newRow("five") << 5 << 5;
  QTest::newRow("none shows five") << 0 << 5;
  QTest::newRow("six shows five") << 6 << 5;
}

void TestRentalFee::rowsPerPartner() {
  QFETCH(int, count);
  QFETCH(int, rows);
  TOpenProject p(psJoint);
  Preset(p.PM(), "合资企业个数", count);
  TNavigator nav(p, {"TFrameRentalFee"});
  auto* f = nav.Frame<TFrameRentalFee>("TFrameRentalFee");
  QCOMPARE(f->grdYear->Model()->rowCount(), rows);
  QCOMPARE(f->grdYear2->Model()->rowCount(), rows);
  // The last row of each grid is bound to the parameter of partner number rows, which checks that
  // rows follow partner order.
  QCOMPARE(f->grdYear2->Model()->Rows().back().ID,
           p.Param(("合资企业" + std::to_string(rows) + "租赁费各年相同").c_str()).ID());
  QCOMPARE(f->grdYear->Model()->Rows().back().ID,
           p.Param(("合资企业" + std::to_string(rows) + "租赁费各年不同").c_str()).ID());
}

// --------------------------------------------------------- the other frames

class TestOther2Frames : public QObject {
  Q_OBJECT
private slots:
  void frames_data();
  void frames();
  void cdmEnablesItsInputs_data();
  void cdmEnablesItsInputs();
  void edits();
  void jointVentureRowsNeedTwoToFivePartners_data();
  void jointVentureRowsNeedTwoToFivePartners();
};

namespace {

void OtherFrameRows() {
  // One row per ownership kind, shared by frames_data and cdmEnablesItsInputs_data. The
  // acquisition frame binds its subsidy row to a different parameter from the other two yet shows
  // the same label, and the joint venture frame has a wider name column.
  QTest::addColumn<int>("sort");
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("subsidy");
  QTest::addColumn<int>("nameWidth");
  QTest::newRow("sole") << int(psSole) << "TFrameOther2" << "其他" << "补贴收入（万元）" << 200;
  QTest::newRow("acquisition") << int(psPurchase) << "TFrameOther2A" << "其它" << "补贴收入四" << 200;
  QTest::newRow("joint venture") << int(psJoint) << "TFrameOther2JV" << "其它" << "补贴收入（万元）" << 230;
}

}  // namespace

void TestOther2Frames::frames_data() { OtherFrameRows(); }

void TestOther2Frames::frames() {
  QFETCH(int, sort);
  QFETCH(QString, frame);
  QFETCH(QString, caption);
  QFETCH(QString, subsidy);
  QFETCH(int, nameWidth);
  TOpenProject p{TProjectSort(sort)};
  TNavigator nav(p, {frame});
  QCOMPARE(nav.Info->PanelCaptions(), QStringList{caption});
  // All three frames are read through TFrameOther2 members, so the checks below touch only what
  // that type exposes.
  auto* f = nav.Frame<TFrameOther2>(frame.toUtf8().constData());
  QVERIFY(f);
  TYearGrid* g = f->grdYear;
  QCOMPARE(g->YearCount(), 22);
  QCOMPARE(g->columnWidth(0), nameWidth);
  QCOMPARE(g->Model()->Rows()[0].ID, p.Param(subsidy.toUtf8().constData()).ID());
  QCOMPARE(g->CellText(0, 0), QString("补贴收入（万元）"));
  // The label column cannot be edited; only the year cells take input.
  QVERIFY(!(g->Model()->flags(g->Model()->index(0, 0)) & Qt::ItemIsEditable));
  // A subsidy cell is recorded, and its undo shows in the table.
  const int y7 = g->ColumnOf("Year7");
  EditCell(g, 0, y7, "88");
  QCOMPARE(double(p.Value(subsidy.toUtf8().constData(), 7)), 88.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(p.Project->Undo());
  QCOMPARE(g->Cell(0, y7).toDouble(), 0.0);
}

void TestOther2Frames::cdmEnablesItsInputs_data() { OtherFrameRows(); }

void TestOther2Frames::cdmEnablesItsInputs() {
  QFETCH(int, sort);
  QFETCH(QString, frame);
  TOpenProject p{TProjectSort(sort)};
  TNavigator nav(p, {frame});
  auto* f = nav.Frame<TFrameOther2>(frame.toUtf8().constData());
  // The three CDM inputs are checked together; any one enabled alone satisfies neither helper.
  auto enabled = [f] { return f->Edt1->isEnabled() && f->Edt2->isEnabled() && f->Edt3->isEnabled(); };
  auto disabled = [f] { return !f->Edt1->isEnabled() && !f->Edt2->isEnabled() && !f->Edt3->isEnabled(); };
  QVERIFY(!f->cb1->isChecked());
  QVERIFY(disabled());
  QCOMPARE(p.UndoCount(), size_t(0));
  // The click is aimed 6 pixels from the left edge at half height, where the check box indicator
  // sits.
  const QPoint box(6, f->cb1->height() / 2);
  QTest::mouseClick(f->cb1, Qt::LeftButton, {}, box);
  QCOMPARE(p.Value("CDM项目"), 1.0);
  QCOMPARE(LastRecordedParam(p), std::string("CDM项目"));
  QVERIFY(enabled());
  QTest::mouseClick(f->cb1, Qt::LeftButton, {}, box);
  QCOMPARE(p.Value("CDM项目"), 0.0);
  QVERIFY(disabled());
  // Each tick and untick is its own command that stores CDM项目 as 1 or 0 and enables or disables
  // the three inputs.
  QCOMPARE(p.UndoCount(), size_t(2));
  // Undo ticks the box again and enables the inputs; the next undo unticks.
  QVERIFY(p.Project->Undo());
  QVERIFY(f->cb1->isChecked());
  QVERIFY(enabled());
  QVERIFY(p.Project->Undo());
  QVERIFY(!f->cb1->isChecked());
  QVERIFY(disabled());
  QCOMPARE(p.Value("CDM项目"), 0.0);
  QCOMPARE(p.UndoCount(), size_t(0));  // showing an undone flag records nothing
}

void TestOther2Frames::edits() {
  TOpenProject p(psSole);
  // CDM is preset on so the three inputs start enabled and can take values.
  Preset(p.PM(), "CDM项目", 1);
  TNavigator nav(p, {"TFrameOther2"});
  auto* f = nav.Frame<TFrameOther2>("TFrameOther2");
  QVERIFY(f->cb1->isChecked() && f->Edt1->isEnabled());
  struct {
    QLineEdit* Edit;
    const char* Param;
    const char* Typed;
    double Stored;
  } const cases[] = {
      {f->Edt1, "CER价格（欧元）", "9.5", 9.5},
      {f->Edt2, "排放因子", "0.75", 0.75},
      {f->Edt3, "汇率", "7.12345678901234", 7.123456789},  // twelve characters at most
  };
  size_t commands = 0;
  for (auto& c : cases) {
    QCOMPARE(c.Edit->maxLength(), 12);
    // Return and then leaving the frame record one command per edit, so the second commit of the
    // same text adds nothing.
    TypeOver(c.Edit, c.Typed);
    QTest::keyClick(c.Edit, Qt::Key_Return);
    nav.Info->OccurOnExit();
    QCOMPARE(double(p.Value(c.Param)), c.Stored);
    QCOMPARE(p.UndoCount(), ++commands);
  }
  // Pasted letters: the stored value again, nothing recorded.
  PasteOver(f->Edt1, "abc");
  nav.Info->OccurOnExit();
  QCOMPARE(f->Edt1->text(), QString("9.5"));
  QCOMPARE(p.UndoCount(), commands);
  // Undoing the last command, the exchange rate, shows its value from before the edit.
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->Edt3->text(), QString("7.8"));
  QVERIFY(p.Sink.Messages.empty());
}

void TestOther2Frames::jointVentureRowsNeedTwoToFivePartners_data() {
  // The joint venture frame shows 1 + 2k rows for 2 to 5 partners (5 for two, 11 for five);
  // outside that range only the subsidy row remains.
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("rows");
  QTest::newRow("one partner: subsidy only") << 1 << 1;
  QTest::newRow("two") << 2 << 5;
  QTest::newRow("five") << 5 << 11;
  QTest::newRow("six: subsidy only") << 6 << 1;
}

void TestOther2Frames::jointVentureRowsNeedTwoToFivePartners() {
  QFETCH(int, count);
  QFETCH(int, rows);
  TOpenProject p(psJoint);
  Preset(p.PM(), "合资企业个数", count);
  TNavigator nav(p, {"TFrameOther2JV"});
  auto* f = nav.Frame<TFrameOther2JV>("TFrameOther2JV");
  QCOMPARE(f->grdYear->Model()->rowCount(), rows);
  QCOMPARE(Names(f->grdYear)[0], QString("补贴收入（万元）"));
}

// ------------------------------------------------- acquisition parameters

class TestPurchaseA : public QObject {
  Q_OBJECT
private slots:
  void acquisitionYear_data();
  void acquisitionYear();
  void acquisitionYearSplitsTheWageTables();
  void priceLoanAndRepayment();
  void appraisalIncrement();
};

void TestPurchaseA::acquisitionYear_data() {
  // The acquisition year must lie strictly between the construction period and the calculation
  // period; with the preset 2 and 22 that accepts 3 to 21, and an empty edit counts as 0 and is
  // refused.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("construction period itself") << "2" << false;
  QTest::newRow("calculation period itself") << "22" << false;
  QTest::newRow("first operation year") << "3" << true;
  QTest::newRow("last year but one") << "21" << true;
  QTest::newRow("zero") << "0" << false;
  QTest::newRow("empty is 0") << "" << false;
  QTest::newRow("beyond the period") << "100" << false;
}

void TestPurchaseA::acquisitionYear() {
  QFETCH(QString, typed);
  QFETCH(bool, accepted);
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFramePurchaseA"});
  QCOMPARE(nav.Info->PanelCaptions(), QStringList{"收购参数"});
  auto* f = nav.Frame<TFramePurchaseA>("TFramePurchaseA");
  QCOMPARE(f->Edt1->text(), QString("6"));
  // The year edit holds at most three characters and starts at the stored 6.
  QCOMPARE(f->Edt1->maxLength(), 3);
  TypeOver(f->Edt1, typed);
  nav.Info->OccurOnExit();
  if (accepted) {
    QCOMPARE(double(p.Value("收购发生于")), typed.toDouble());
    QCOMPARE(LastRecordedParam(p), std::string("收购发生于"));
    QVERIFY(p.Sink.Messages.empty());
    return;
  }
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"收购发生于第几年应大于建设期小于计算期！"});
  // On refusal the typed text stays for correcting, focus returns to the edit, the stored 6 is
  // kept and nothing is recorded.
  QCOMPARE(f->Edt1->text(), typed);  // kept for correcting
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Edt1));
  QCOMPARE(p.Value("收购发生于"), 6.0);
  QCOMPARE(p.UndoCount(), size_t(0));
}

void TestPurchaseA::acquisitionYearSplitsTheWageTables() {
  TOpenProject p(psPurchase);
  // 2 construction and 23 operation years: 25 in all.
  Preset(p.PM(), "运营期", 23);
  Preset(p.PM(), "计算期", 25);
  // With the acquisition in year 6, A1 shows year indexes 0 to 5 and A2 shows 6 to 24; acquisition
  // year N splits the years at N, so after 3 A1 shows 0 to 2 and A2 shows 3 to 24.
  TNavigator nav(p, {"TFramePurchaseA", "TFrameWagesBenefitsA1", "TFrameWagesBenefitsA2"});
  auto* f = nav.Frame<TFramePurchaseA>("TFramePurchaseA");
  auto* a1 = nav.Frame<TFrameWagesBenefitsA1>("TFrameWagesBenefitsA1");
  auto* a2 = nav.Frame<TFrameWagesBenefitsA2>("TFrameWagesBenefitsA2");
  QCOMPARE(a1->grdYear->YearCount(), 25);
  QCOMPARE(VisibleYears(a1->grdYear), Range(0, 5));
  QCOMPARE(VisibleYears(a2->grdYear), Range(6, 24));
  TypeOver(f->Edt1, "3");
  QTest::keyClick(f->Edt1, Qt::Key_Return);
  QCOMPARE(p.Value("收购发生于"), 3.0);
  QCOMPARE(VisibleYears(a1->grdYear), Range(0, 2));
  QCOMPARE(VisibleYears(a2->grdYear), Range(3, 24));
  // Hidden years keep their values.
  QCOMPARE(a1->grdYear->Cell(0, a1->grdYear->ColumnOf("Year10")).toDouble(),
           double(p.Value("目标企业人工工资及福利", 10)));
  // Undo and Redo of the year move the split back and forth along with the edit text.
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->Edt1->text(), QString("6"));
  QCOMPARE(VisibleYears(a1->grdYear), Range(0, 5));
  QCOMPARE(VisibleYears(a2->grdYear), Range(6, 24));
  QVERIFY(p.Project->Redo());
  QCOMPARE(f->Edt1->text(), QString("3"));
  QCOMPARE(VisibleYears(a2->grdYear), Range(3, 24));
}

void TestPurchaseA::priceLoanAndRepayment() {
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFramePurchaseA"});
  auto* f = nav.Frame<TFramePurchaseA>("TFramePurchaseA");
  // Return and then leaving the frame record the price as a single command.
  QCOMPARE(f->Edt2->text(), QString("30000"));
  TypeOver(f->Edt2, "35000");
  QTest::keyClick(f->Edt2, Qt::Key_Return);
  nav.Info->OccurOnExit();
  QCOMPARE(p.Value("收购交易价格"), 35000.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  // Text that is no number is recorded as 0.
  PasteOver(f->Edt3, "abc");
  nav.Info->OccurOnExit();
  QCOMPARE(p.Value("收购方借款"), 0.0);
  QCOMPARE(f->Edt3->text(), QString("0"));
  TypeOver(f->Edt4, "");
  nav.Info->OccurOnExit();
  QCOMPARE(p.Value("预定还款期2"), 0.0);
  QCOMPARE(p.UndoCount(), size_t(3));
  QVERIFY(p.Sink.Messages.empty());
  // The repayment method.
  QVERIFY(f->Rb1->isChecked());
  // The repayment method radio is a fourth command; undoing it and the two before it restores
  // method 0, the term 10 and the loan 21000 in turn.
  QTest::mouseClick(f->Rb2, Qt::LeftButton);
  QCOMPARE(p.Value("还本付息方式2"), 1.0);
  QVERIFY(p.Project->Undo());
  QVERIFY(f->Rb1->isChecked());
  QCOMPARE(p.Value("还本付息方式2"), 0.0);
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->Edt4->text(), QString("10"));
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->Edt3->text(), QString("21000"));
}

// The appraisal increment may be negative; a value beyond its range is
// refused with the rule's message and records nothing.
void TestPurchaseA::appraisalIncrement() {
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFramePurchaseA"});
  auto* f = nav.Frame<TFramePurchaseA>("TFramePurchaseA");
  QCOMPARE(f->Edt5->text(), QString("0"));
  // A negative increment is accepted and recorded as one command.
  TypeOver(f->Edt5, "-1500.5");
  QTest::keyClick(f->Edt5, Qt::Key_Return);
  QCOMPARE(p.Value("净资产评估增值"), -1500.5);
  QCOMPARE(LastRecordedParam(p), std::string("净资产评估增值"));
  // 2000000000 is beyond the allowed 1000000000, so the message appears, the stored -1500.5 stays
  // and the undo count remains 1.
  TypeOver(f->Edt5, "2000000000");
  QTest::keyClick(f->Edt5, Qt::Key_Return);
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"净资产评估增值取值范围：[-1000000000,1000000000]"});
  QCOMPARE(p.Value("净资产评估增值"), -1500.5);
  QCOMPARE(p.UndoCount(), size_t(1));
  // The only recorded command is the first edit, so one Undo brings the edit back to 0.
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->Edt5->text(), QString("0"));
}

RAVO_GUI_TEST(TestJVEnterprise);
RAVO_GUI_TEST(TestRentalFee);
RAVO_GUI_TEST(TestOther2Frames);
RAVO_GUI_TEST(TestPurchaseA);
#include "test_ownership_frames.moc"
