// What every input frame shares, driven as a user drives it: the key
// filter, the commit of an edit on Enter and on leaving it, silent
// restoring of text that is no number, radio pairs and check boxes for
// mode parameters, and the per-year tables (titles, cells, empty cells,
// the Value and editable-name variants, hidden columns, read-only state,
// display format and cell colours).
#include <QClipboard>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollArea>

#include "input/uFrameSystemSchedule.h"
#include "input/uFrameYearInstalledCapacity.h"
#include "input/uPublicFunction.h"
#include "input_fixture.h"
#include "shell/uGuiServices.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

// Gives the command on top of the project's undo stack as a value update, or null when the stack
// is empty or the top command is of another kind, so callers verify the pointer before reading its
// fields.
std::shared_ptr<TParamValueUpdate> LastValueCommand(TOpenProject& p) {
  return std::dynamic_pointer_cast<TParamValueUpdate>(p.Project->UndoCmds().Peek());
}

}  // namespace

// ------------------------------------------------------------------ key filter

class TestKeyFilter : public QObject {
  Q_OBJECT
private slots:
  void filterKey_data();
  void filterKey();
  void typingIntoAnEdit_data();
  void typingIntoAnEdit();
  void pastePassesInBothModes();
};

// Key codes 8, 13, 3, 22 and 24 are the control characters for Backspace, Enter, Ctrl+C, Ctrl+V
// and Ctrl+X. Both modes let Backspace and the clipboard keys through and refuse Enter, letters,
// blanks and 'e'.
void TestKeyFilter::filterKey_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("accepted");
  // The short names keep each row on one line: d is the digits-only mode, s the signed-decimal
  // mode.
  const int d = int(kfDigits), s = int(kfSignedDecimal);
  QTest::newRow("digits: digit") << d << "12" << int('7') << true;
  QTest::newRow("digits: backspace") << d << "12" << 8 << true;
  QTest::newRow("digits: point") << d << "12" << int('.') << false;
  QTest::newRow("digits: minus") << d << "" << int('-') << false;
  QTest::newRow("digits: letter") << d << "" << int('a') << false;
  QTest::newRow("digits: enter") << d << "1" << 13 << false;
  QTest::newRow("digits: copy") << d << "1" << 3 << true;
  QTest::newRow("digits: paste") << d << "1" << 22 << true;
  QTest::newRow("digits: cut") << d << "1" << 24 << true;
  // In signed mode a point or a minus passes only while the text does not hold one yet. The rows
  // below refuse a second of either and accept digits after them.
  QTest::newRow("signed, empty: point") << s << "" << int('.') << true;
  QTest::newRow("signed, empty: minus") << s << "" << int('-') << true;
  QTest::newRow("signed, 1.: second point") << s << "1." << int('.') << false;
  // The filter checks only whether the text already holds a minus, not where the caret is. That is
  // why "12-" can be typed, as the typing table shows, and is then found to be no number on
  // commit.
  QTest::newRow("signed, 1.5: minus anywhere") << s << "1.5" << int('-') << true;
  QTest::newRow("signed, -1: point") << s << "-1" << int('.') << true;
  QTest::newRow("signed, -1: second minus") << s << "-1" << int('-') << false;
  QTest::newRow("signed, -1.5: minus") << s << "-1.5" << int('-') << false;
  QTest::newRow("signed, -1.5: point") << s << "-1.5" << int('.') << false;
  QTest::newRow("signed, -1.5: digit") << s << "-1.5" << int('0') << true;
  QTest::newRow("signed, -1.5: backspace") << s << "-1.5" << 8 << true;
  QTest::newRow("signed: exponent") << s << "1" << int('e') << false;
  QTest::newRow("signed: blank") << s << "1" << int(' ') << false;
  QTest::newRow("signed: enter") << s << "1" << 13 << false;
  QTest::newRow("signed: paste") << s << "-1.5" << 22 << true;
}

// FilterKey returns whether the character may pass and takes the character by reference, so it can
// blank it out when it refuses it.
void TestKeyFilter::filterKey() {
  QFETCH(int, mode);
  QFETCH(QString, text);
  QFETCH(int, key);
  QFETCH(bool, accepted);
  // The key code becomes a QChar, so control characters such as 3 or 22 reach the filter as the
  // characters a key press would produce.
  QChar c(static_cast<char16_t>(key));
  QCOMPARE(FilterKey(c, TKeyFilter(mode), text), accepted);
  // A refused character becomes the null character; an accepted one stays.
  QCOMPARE(c.unicode(), accepted ? static_cast<char16_t>(key) : u'\0');
}

// Each row types `typed` key by key and expects `shown`. For "-1.5-." the trailing minus and point
// are both refused, since the text already holds one of each, which leaves "-1.5".
void TestKeyFilter::typingIntoAnEdit_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("signed 1.5") << int(kfSignedDecimal) << "1.5" << "1.5";
  QTest::newRow("signed second point") << int(kfSignedDecimal) << "1.5." << "1.5";
  QTest::newRow("signed -1.5 then - and .") << int(kfSignedDecimal) << "-1.5-." << "-1.5";
  QTest::newRow("signed minus typed last") << int(kfSignedDecimal) << "12-" << "12-";
  QTest::newRow("signed letters") << int(kfSignedDecimal) << "1a2b" << "12";
  QTest::newRow("digits") << int(kfDigits) << "1.-2x3" << "123";
}

// Installs the edit filter on a plain QLineEdit with a commit callback that counts calls. Typing,
// Backspace and Enter are then checked as a user would press them.
void TestKeyFilter::typingIntoAnEdit() {
  QFETCH(int, mode);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QLineEdit edit;
  int enters = 0;
  new TEditKeyFilter(&edit, TKeyFilter(mode), [&] { ++enters; });
  edit.show();
  // The edit is shown, activated and focused before typing, as a user's edit would be.
  QApplication::setActiveWindow(&edit);
  edit.setFocus();
  QTest::keyClicks(&edit, typed);
  QCOMPARE(edit.text(), shown);
  // Backspace passes the filter and removes the last shown character, e.g. "1.5" becomes "1.".
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QCOMPARE(edit.text(), shown.left(shown.size() - 1));
  // Enter runs the commit and never reaches the edit.
  QTest::keyClick(&edit, Qt::Key_Return);
  QCOMPARE(enters, 1);
  QCOMPARE(edit.text(), shown.left(shown.size() - 1));
}

// Ctrl+V, Ctrl+X and Ctrl+C are let through, so pasted text is not filtered. "ab-.-1" arrives
// whole even in digits mode, although every character but the digit would be refused when typed.
void TestKeyFilter::pastePassesInBothModes() {
  for (TKeyFilter mode : {kfDigits, kfSignedDecimal}) {
    QLineEdit edit;
    new TEditKeyFilter(&edit, mode);
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QApplication::clipboard()->setText("ab-.-1");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("ab-.-1"));
    // Copy and cut pass as well.
    edit.selectAll();
    // Cutting the whole selection empties the edit and puts the text back on the clipboard. This
    // shows Ctrl+X reaches the edit in both modes.
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QString("ab-.-1"));
  }
}

// ------------------------------------------------------------- edit binding

class TestEditCommit : public QObject {
  Q_OBJECT
private slots:
  void enterThenLeaveRecordsOneCommand();
  void textThatIsNoNumberIsRestoredSilently_data();
  void textThatIsNoNumberIsRestoredSilently();
  void clickOnTheBackgroundCommits();
  void undoneValueIsNotRecordedAgain();
  void radioPairRecordsOneCommandPerChoice();
  void checkBoxLoadsWithoutRecording();
};

// Enter commits at once and keeps the focus. Leaving the view afterwards commits again only when
// the text differs from the stored value; here it matches, so the count stays at one.
void TestEditCommit::enterThenLeaveRecordsOneCommand() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameYearInstalledCapacity", "TFrameSystemSchedule"});
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  QCOMPARE(p.UndoCount(), size_t(0));  // loading records nothing
  TypeOver(f->EdtCapacity, "60000");
  QTest::keyClick(f->EdtCapacity, Qt::Key_Return);
  QCOMPARE(p.Value("装机容量"), 60000.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EdtCapacity));  // Enter keeps the focus
  // OccurOnExit acts as leaving the input view. It takes the focus away from the edit and commits
  // whatever the edit holds.
  nav.Info->OccurOnExit();
  QVERIFY(!f->EdtCapacity->hasFocus());
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(p.Sink.Messages.empty());
}

// Texts that no number parse accepts, or that the input rules treat as no number. The empty text
// is made by Delete on the selection instead of by a paste.
void TestEditCommit::textThatIsNoNumberIsRestoredSilently_data() {
  QTest::addColumn<QString>("pasted");
  QTest::newRow("letters") << "abc";
  QTest::newRow("minus at the end") << "12-";
  QTest::newRow("empty") << "";
  QTest::newRow("two points") << "1.2.3";
  QTest::newRow("infinity") << "inf";
  QTest::newRow("hex") << "0x10";
}

// A paste skips the key filter, so the edit briefly shows the raw text. On leaving, the edit falls
// back to the stored 50000, the value and the undo stack stay unchanged, and no message is shown.
void TestEditCommit::textThatIsNoNumberIsRestoredSilently() {
  QFETCH(QString, pasted);
  TOpenProject p;
  TNavigator nav(p, {"TFrameYearInstalledCapacity"});
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  FocusEdit(f->EdtCapacity);
  f->EdtCapacity->selectAll();
  QApplication::clipboard()->setText(pasted);
  // An empty clipboard would paste nothing, so Delete clears the selected text instead.
  if (pasted.isEmpty()) QTest::keyClick(f->EdtCapacity, Qt::Key_Delete);
  else QTest::keyClick(f->EdtCapacity, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(f->EdtCapacity->text(), pasted);
  nav.Info->OccurOnExit();
  QCOMPARE(f->EdtCapacity->text(), QString("50000"));
  QCOMPARE(p.Value("装机容量"), 50000.0);
  QCOMPARE(p.UndoCount(), size_t(0));
  QVERIFY(p.Sink.Messages.empty());
}

// The click lands 5 pixels inside the frame's bottom-right corner, away from its controls. It
// commits the typed year without Enter and moves the focus to the category panel group.
void TestEditCommit::clickOnTheBackgroundCommits() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameYearInstalledCapacity"});
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  TypeOver(f->EdtBuildStartYear, "2030");
  QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() - 5, f->height() - 5));
  QCOMPARE(p.Value("建设起始年"), 2030.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(nav.Info->CategoryPanelGroup()->hasFocus());
}

// After an undo the edit still shows the undone 2030 while the stored value is 2025. Only typed
// text counts as a change, so merely passing through the edit must not bring the undone value
// back.
void TestEditCommit::undoneValueIsNotRecordedAgain() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameYearInstalledCapacity"});
  auto* f = nav.Frame<TFrameYearInstalledCapacity>("TFrameYearInstalledCapacity");
  TypeOver(f->EdtBuildStartYear, "2030");
  nav.Info->OccurOnExit();
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("建设起始年"), 2025.0);
  // The edit still shows 2030 until its frame is rebuilt; passing through
  // it does not record 2030 again.
  FocusEdit(f->EdtBuildStartYear);
  nav.Info->OccurOnExit();
  QCOMPARE(p.Value("建设起始年"), 2025.0);
  QCOMPARE(p.UndoCount(), size_t(0));
  // Typing does.
  TypeOver(f->EdtBuildStartYear, "2031");
  QTest::keyClick(f->EdtBuildStartYear, Qt::Key_Return);
  QCOMPARE(p.Value("建设起始年"), 2031.0);
}

// The pair maps Rb1 to 0 and Rb2 to 1. Clicking the button already chosen records nothing, so two
// real changes give two commands.
void TestEditCommit::radioPairRecordsOneCommandPerChoice() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameSystemSchedule"});
  auto* f = nav.Frame<TFrameSystemSchedule>("TFrameSystemSchedule");
  QVERIFY(f->Rb1->isChecked());
  QCOMPARE(p.UndoCount(), size_t(0));
  QTest::mouseClick(f->Rb2, Qt::LeftButton);
  QCOMPARE(p.Value("并网发电方式"), 1.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  QTest::mouseClick(f->Rb2, Qt::LeftButton);  // already chosen
  QCOMPARE(p.UndoCount(), size_t(1));
  QTest::mouseClick(f->Rb1, Qt::LeftButton);
  QCOMPARE(p.Value("并网发电方式"), 0.0);
  QCOMPARE(p.UndoCount(), size_t(2));
  // A reload with the stored 1 selects the second button and records nothing.
  p.Project->Undo();
  TNavigator again(p, {"TFrameSystemSchedule"});
  auto* g = again.Frame<TFrameSystemSchedule>("TFrameSystemSchedule");
  QVERIFY(g->Rb2->isChecked() && !g->Rb1->isChecked());
  QCOMPARE(p.UndoCount(), size_t(1));
}

// The click at x = 6 hits the box near its left edge, where the indicator is. It stores 1 for the
// mode parameter; a second probe built on that value shows the box checked without recording
// anything.
void TestEditCommit::checkBoxLoadsWithoutRecording() {
  TOpenProject p;
  TProbe probe(p, {"材料费（金额）"}, 3);
  QCheckBox* chk = probe.Frame->Chk;
  QVERIFY(!chk->isChecked());
  QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
  QCOMPARE(p.Value("材料费计算方式"), 1.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  TProbe reloaded(p, {"材料费（金额）"}, 3);
  QVERIFY(reloaded.Frame->Chk->isChecked());
  QCOMPARE(p.UndoCount(), size_t(1));
  QTest::mouseClick(reloaded.Frame->Chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
  QCOMPARE(p.Value("材料费计算方式"), 0.0);
  QCOMPARE(p.UndoCount(), size_t(2));
}

// ---------------------------------------------------------------- year tables

class TestYearTable : public QObject {
  Q_OBJECT
private slots:
  void yearTitles_data();
  void yearTitles();
  void cellEdits_data();
  void cellEdits();
  void emptyCellRecordsZero();
  void valueColumnVariant();
  void nameColumn();
  void hiddenColumnIsStillFilled();
  void readOnlyGrid();
  void displayFormat();
  void focusCellColour();
  void tableNeverShortensAList();
};

// Style 0 titles the columns by year number and style 1 by calendar year, counted from the
// construction start year. The first title stays empty because column 0 holds the names.
void TestYearTable::yearTitles_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<int>("startYear");
  QTest::addColumn<QStringList>("titles");
  QTest::newRow("nth year") << 0 << 2016 << QStringList{"", "第1年", "第2年", "第3年"};
  QTest::newRow("calendar 2016") << 1 << 2016 << QStringList{"", "2016年", "2017年", "2018年"};
  QTest::newRow("calendar 2030") << 1 << 2030 << QStringList{"", "2030年", "2031年", "2032年"};
}

// The start year is set and saved before the probe builds its grid, so the titles are read from
// the stored year. A probe of 3 years gives 4 columns: the name column plus one per year.
void TestYearTable::yearTitles() {
  QFETCH(int, style);
  QFETCH(int, startYear);
  QFETCH(QStringList, titles);
  TOpenProject p;
  p.Config.SetYearStyle(style);
  TParameter& start = p.Param("建设起始年");
  start.SetValue(startYear);
  start.SaveValue();
  TProbe probe(p, {"材料费（金额）"}, 3);
  QStringList shown;
  for (int c = 0; c < probe.Grid()->Model()->columnCount(); ++c)
    shown << probe.Grid()->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  QCOMPARE(shown, titles);
  QCOMPARE(probe.Grid()->CellText(0, 0), QString("材料费（万元）"));
}

// Each row types into a cell that already holds 5. "-3" passes the cell editor but falls outside
// the range [0,1000000000] and keeps 5. "1e3" is read as 1000. Typing the same 5 records no
// command.
void TestYearTable::cellEdits_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<double>("stored");
  QTest::addColumn<int>("commands");
  QTest::newRow("number") << "12.5" << 12.5 << 1;
  QTest::newRow("negative refused by the input rules") << "-3" << 5.0 << 0;
  QTest::newRow("exponent") << "1e3" << 1000.0 << 1;
  QTest::newRow("letters refused") << "abc" << 5.0 << 0;
  QTest::newRow("minus at the end refused") << "7-" << 5.0 << 0;
  QTest::newRow("same value") << "5" << 5.0 << 0;
}

// Row 1 is the second listed parameter, and column 2 is Year1, because column 0 holds the name.
// The neighbouring row and year are read before the edit so they can be compared afterwards.
void TestYearTable::cellEdits() {
  QFETCH(QString, typed);
  QFETCH(double, stored);
  QFETCH(int, commands);
  TOpenProject p;
  TParameter& cost = p.Param("材料费（金额）");
  p.PM().SaveParamValue(cost, 1, 5);
  TProbe probe(p, {"人工费（金额）", "材料费（金额）"}, 4);
  const Extended otherRow = p.Value("人工费（金额）", 1), otherYear = p.Value("材料费（金额）", 2);
  EditCell(probe.Grid(), 1, 2, typed);
  QCOMPARE(double(p.Value("材料费（金额）", 1)), stored);
  QCOMPARE(probe.Grid()->Cell(1, 2).toDouble(), stored);
  QCOMPARE(int(p.UndoCount()), commands);
  // A text that is no number is refused silently; a number the input rules
  // refuse says why, once.
  if (typed == "-3") QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"材料费（金额）取值范围：[0,1000000000]"});
  else QVERIFY(p.Sink.Messages.empty());
  // The other row and the other years are untouched.
  QCOMPARE(p.Value("人工费（金额）", 1), otherRow);
  QCOMPARE(p.Value("材料费（金额）", 2), otherYear);
  // A recorded command must name this parameter, year index 1 and the old 5, so that an undo
  // restores exactly that cell.
  if (commands) {
    auto cmd = LastValueCommand(p);
    QVERIFY(cmd);
    QCOMPARE(cmd->FParamID, cost.ID());
    QCOMPARE(cmd->FValueID, 1);
    QCOMPARE(double(VarToNumber(cmd->FOldValue)), 5.0);
  }
}

// Clearing a cell stores a numeric zero, not an empty value. The cell then shows "0.0000" in the
// default four-decimal format, and the undo record still keeps the old 5.
void TestYearTable::emptyCellRecordsZero() {
  TOpenProject p;
  TParameter& cost = p.Param("材料费（金额）");
  p.PM().SaveParamValue(cost, 0, 5);
  TProbe probe(p, {"材料费（金额）"}, 3);
  EditCell(probe.Grid(), 0, 1, "");
  QCOMPARE(double(p.Value("材料费（金额）", 0)), 0.0);
  auto cmd = LastValueCommand(p);
  QVERIFY(cmd);
  QCOMPARE(p.UndoCount(), size_t(1));
  QCOMPARE(double(VarToNumber(cmd->FOldValue)), 5.0);
  QVERIFY(std::holds_alternative<Extended>(cmd->FNewValue));
  QCOMPARE(double(VarToNumber(cmd->FNewValue)), 0.0);
  QCOMPARE(probe.Grid()->CellText(0, 1), QString("0.0000"));
  // Undo puts the 5 back.
  QVERIFY(p.Project->Undo());
  QCOMPARE(double(p.Value("材料费（金额）", 0)), 5.0);
}

// With ValueColumn a scalar parameter gets one "Value" column after its name, and the probe asks
// for 0 years. A valid number records one command; the letter "x" is refused silently and changes
// nothing.
void TestYearTable::valueColumnVariant() {
  TOpenProject p;
  TYearTableOptions o;
  o.ValueColumn = true;
  TProbe probe(p, {"修理费率各年相同"}, 0, o);
  TYearGrid* g = probe.Grid();
  QCOMPARE(g->Model()->columnCount(), 2);
  QCOMPARE(g->Model()->Columns()[1].Field, QString("Value"));
  QCOMPARE(g->Cell(0, 1).toDouble(), 0.01);
  EditCell(g, 0, 1, "0.02");
  QCOMPARE(double(p.Value("修理费率各年相同")), 0.02);
  QCOMPARE(p.UndoCount(), size_t(1));
  EditCell(g, 0, 1, "x");
  QCOMPARE(double(p.Value("修理费率各年相同")), 0.02);
  QCOMPARE(p.UndoCount(), size_t(1));
}

// Column 0 is not editable by default, so typing on it opens no editor and the focus stays on the
// grid. With EditableName set, the cell edits the display name as an undoable command.
void TestYearTable::nameColumn() {
  {
    // The shared name column is read-only, painted in the read-only colour.
    TOpenProject p;
    TProbe probe(p, {"材料费（金额）"}, 3);
    TYearGrid* g = probe.Grid();
    QVERIFY(!(g->Model()->flags(g->Model()->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(g->Model()->data(g->Model()->index(0, 0), Qt::BackgroundRole).value<QColor>(),
             ToQColor(p.Config.ColorReadOnly()));
    g->setFocus();
    g->setCurrentIndex(g->Model()->index(0, 0));
    QTest::keyClicks(g, "x");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));  // no editor opened
    QCOMPARE(g->CellText(0, 0), QString("材料费（万元）"));
    QCOMPARE(p.UndoCount(), size_t(0));
  }
  {
    // Editable names record the display name.
    TOpenProject p;
    TYearTableOptions o;
    o.EditableName = true;
    TProbe probe(p, {"材料费（金额）"}, 3, o);
    // The editor opens where the user sees the name: in the frozen column.
    TYearGrid* g = probe.Grid();
    g->setFocus();
    g->setCurrentIndex(g->Model()->index(0, 0));
    QTest::keyClick(g, Qt::Key_F2);
    QVERIFY(g->IsEditing());
    QVERIFY(g->FrozenView()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!g->IsEditing());
    EditCell(g, 0, 0, "Cost A");
    QCOMPARE(p.Param("材料费（金额）").ShowName(), std::string("Cost A"));
    QCOMPARE(p.UndoCount(), size_t(1));
    QVERIFY(p.Project->Undo());
    QCOMPARE(p.Param("材料费（金额）").ShowName(), std::string("材料费（万元）"));
  }
}

// Year1 sits in column 2. Hiding it keeps its neighbours visible and its data in the model, so the
// stored 42 can still be read.
void TestYearTable::hiddenColumnIsStillFilled() {
  TOpenProject p;
  p.PM().SaveParamValue(p.Param("材料费（金额）"), 1, 42);
  TProbe probe(p, {"材料费（金额）"}, 4);
  TYearGrid* g = probe.Grid();
  g->SetColumnHidden("Year1", true);
  QVERIFY(g->isColumnHidden(2));
  QVERIFY(!g->isColumnHidden(1) && !g->isColumnHidden(3));
  QCOMPARE(g->Cell(0, 2).toDouble(), 42.0);
  // The frozen view shows the name column only.
  QVERIFY(!g->FrozenView()->isColumnHidden(0));
  for (int c = 1; c < g->Model()->columnCount(); ++c) QVERIFY(g->FrozenView()->isColumnHidden(c));
}

// Read-only mode paints each cell's background and the grid's palette base in the configured
// read-only colour and refuses edits. Switching it off clears the cell background role and
// restores the application's base colour.
void TestYearTable::readOnlyGrid() {
  TOpenProject p;
  TProbe probe(p, {"材料费（金额）"}, 3);
  TYearGrid* g = probe.Grid();
  const QColor readOnly = ToQColor(p.Config.ColorReadOnly());
  probe.Frame->SetGridReadOnly(g, true);
  QCOMPARE(g->Model()->data(g->Model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), readOnly);
  QCOMPARE(g->palette().color(QPalette::Base), readOnly);
  EditCell(g, 0, 1, "9");
  QCOMPARE(double(p.Value("材料费（金额）", 0)), 0.0);
  QCOMPARE(p.UndoCount(), size_t(0));
  probe.Frame->SetGridReadOnly(g, false);
  QVERIFY(!g->Model()->data(g->Model()->index(0, 1), Qt::BackgroundRole).isValid());
  QCOMPARE(g->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  EditCell(g, 0, 1, "9");
  QCOMPARE(double(p.Value("材料费（金额）", 0)), 9.0);
}

// The default format shows four decimals. A changed precision takes effect only after
// RefreshTable: with two digits 12.5 shows "12.50" and 0.125 shows "0.12".
void TestYearTable::displayFormat() {
  TOpenProject p;
  p.PM().SaveParamValue(p.Param("材料费（金额）"), 0, 12.5);
  p.PM().SaveParamValue(p.Param("材料费（金额）"), 1, 0.125);
  TProbe probe(p, {"材料费（金额）"}, 3);
  QCOMPARE(probe.Grid()->CellText(0, 1), QString("12.5000"));
  p.Config.SetDigitsSumPrice(ftTwo);
  probe.Frame->RefreshTable();
  QCOMPARE(probe.Grid()->CellText(0, 1), QString("12.50"));
  QCOMPARE(probe.Grid()->CellText(0, 2), QString("0.12"));  // halves to even
  // The editor gets the full value, not the rounded text.
  QCOMPARE(probe.Grid()->Cell(0, 2).toString(), QString("0.125"));
}

// 0x0000FF is expected to appear as QColor(255, 0, 0), the same colour with its bytes in reverse
// order. The pixel 3 pixels inside each cell's corner avoids the grid lines; the cell above the
// current one must not take the focus colour.
void TestYearTable::focusCellColour() {
  TOpenProject p;
  p.Config.SetColorFocusCell(0x0000FF);  // red
  TProbe probe(p, {"材料费（金额）", "人工费（金额）"}, 3);
  TYearGrid* g = probe.Grid();
  g->setFocus();
  g->setCurrentIndex(g->Model()->index(1, 2));
  QApplication::processEvents();
  const QImage shot = g->viewport()->grab().toImage();
  const QRect current = g->visualRect(g->Model()->index(1, 2));
  const QRect other = g->visualRect(g->Model()->index(0, 2));
  QCOMPARE(shot.pixelColor(current.topLeft() + QPoint(3, 3)), QColor(255, 0, 0));
  QVERIFY(shot.pixelColor(other.topLeft() + QPoint(3, 3)) != QColor(255, 0, 0));
}

// The construction-investment table shows 2 years, yet the parameter keeps its 22 values. A
// 25-year table of material cost, by contrast, grows that list to 25 values.
void TestYearTable::tableNeverShortensAList() {
  // A table of the construction years shows B years of lists that hold N.
  TOpenProject p;
  TProbe probe(p, {"建设投资"}, 2);
  QCOMPARE(probe.Grid()->YearCount(), 2);
  QCOMPARE(p.Param("建设投资").ValueCount(), 22);
  // A table longer than the list extends it.
  TProbe longer(p, {"材料费（金额）"}, 25);
  QCOMPARE(p.Param("材料费（金额）").ValueCount(), 25);
  QCOMPARE(longer.Grid()->YearCount(), 25);
}

RAVO_GUI_TEST(TestKeyFilter);
RAVO_GUI_TEST(TestEditCommit);
RAVO_GUI_TEST(TestYearTable);
#include "test_frame_framework.moc"
