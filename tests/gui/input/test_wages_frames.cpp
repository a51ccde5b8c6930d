// The labour-cost frames as a user drives them: the method switch and its
// panels, the staff, wage and welfare edits, the yearly tables, and in the
// acquisition frames the named post categories, their count and names.
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>

#include "input/uFrameWagesBenefits.h"
#include "input/uFrameWagesBenefitsA1.h"
#include "input/uFrameWagesBenefitsA2.h"
#include "input_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

/// Text as an input method commits it (Chinese cannot be typed key by key).
void CommitText(QWidget* w, const QString& text) {
  // The whole string arrives as one finished input-method commit and is handled before sendEvent
  // returns, so the edit sees the Chinese text exactly as an input method would deliver it.
  QInputMethodEvent e;
  e.setCommitString(text);
  QApplication::sendEvent(w, &e);
}

/// Pastes `text` over the whole content of the edit.
void PasteOver(QLineEdit* e, const QString& text) {
  // Focus comes first so the Ctrl+V reaches this edit, and selectAll makes the paste replace the
  // whole content. The text goes through the global clipboard and arrives in one piece, unlike
  // TypeOver.
  FocusEdit(e);
  e->selectAll();
  QApplication::clipboard()->setText(text);
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

// Counts the frame's group boxes whose own hidden flag is off. isHidden is used rather than
// isVisible, so the count does not depend on whether the frame or its parents are shown on screen.
int VisibleBoxes(const TFrameWagesBenefitsAcquire* f) {
  int n = 0;
  for (QGroupBox* b : f->gb) n += b->isHidden() ? 0 : 1;
  return n;
}

// Finds the post-type column by name, so the result holds one name per model row, top to bottom,
// whatever the column order.
QStringList PostTypes(TYearGrid* g) {
  QStringList r;
  const int c = g->ColumnOf("PostType");
  for (int row = 0; row < g->Model()->rowCount(); ++row) r << g->CellText(row, c);
  return r;
}

// Returns the top command of the undo stack as a T, or an empty pointer when that command is of
// another type.
template <class T>
std::shared_ptr<T> LastCommand(TOpenProject& p) {
  return std::dynamic_pointer_cast<T>(p.Project->UndoCmds().Peek());
}

}  // namespace

// ------------------------------------------------------------ sole frame

class TestWagesBenefits : public QObject {
  Q_OBJECT
private slots:
  // QtTest runs these slots in the declared order. Each slot opens its own project and navigator,
  // so no state passes from one to the next.
  void layoutOfTheYearTable();
  void methodSwitchShowsItsPanelAndUndoRestoresIt();
  void edits_data();
  void edits();
  void yearCellUndoShowsTheOldValue();
  void periodChangeRebuildsTheTable();
};

// A joint-venture project gets the single-enterprise frame. Its table has one row and the default
// 22 year columns.
void TestWagesBenefits::layoutOfTheYearTable() {
  TOpenProject p(psJoint);
  TNavigator nav(p, {"TFrameWagesBenefits"});
  auto* f = nav.Frame<TFrameWagesBenefits>("TFrameWagesBenefits");
  QVERIFY(f);
  QVERIFY(nav.Info->PanelCaptions().contains("人工工资及福利费"));
  TYearGrid* g = f->grdYear;
  QCOMPARE(g->Model()->rowCount(), 1);
  QCOMPARE(g->YearCount(), 22);
  const int post = g->ColumnOf("PostType"), name = g->ColumnOf("Name");
  // The post-type columns are only shown in the acquisition frames, so here both stay hidden.
  QVERIFY(g->isColumnHidden(post));
  QVERIFY(g->isColumnHidden(g->ColumnOf("PostTypeID")));
  QCOMPARE(g->Model()->headerData(name, Qt::Horizontal, Qt::DisplayRole).toString(), QString("名称"));
  // 150 pixels, or wider where a name needs it.
  QVERIFY(g->columnWidth(name) >= 150);
  // Each name is measured with the grid's font, so a name longer than 150 pixels must widen the
  // column rather than be cut off.
  for (int r = 0; r < g->Model()->rowCount(); ++r)
    QVERIFY2(g->fontMetrics().horizontalAdvance(g->CellText(r, name)) < g->columnWidth(name),
             qPrintable(g->CellText(r, name)));
  QCOMPARE(g->CellText(0, name), QString::fromStdString(p.Param("人工费（金额）").ShowName()));
  QCOMPARE(g->Model()->Rows()[0].ID, p.Param("人工费（金额）").ID());
  // The category count belongs to the acquisition frames only.
  QVERIFY(f->EdtPostTypeNum->isHidden() && f->lbPostTypeNum->isHidden());
  // With no Tag property, the count edit is bound to no parameter in this frame.
  QVERIFY(!f->EdtPostTypeNum->property("Tag").isValid());
}

void TestWagesBenefits::methodSwitchShowsItsPanelAndUndoRestoresIt() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameWagesBenefits"});
  auto* f = nav.Frame<TFrameWagesBenefits>("TFrameWagesBenefits");
  QVERIFY(f->Rb1->isChecked());
  QVERIFY(!f->pnlWages->isHidden() && f->pnlYear->isHidden());
  // One click records one command that sets the method to 1 and swaps the wages panel for the year
  // table.
  QTest::mouseClick(f->Rb2, Qt::LeftButton);
  QCOMPARE(p.Value("人工费计算方式"), 1.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(f->pnlWages->isHidden() && !f->pnlYear->isHidden());
  // Undo puts the method, the button and the panels back.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("人工费计算方式"), 0.0);
  QVERIFY(f->Rb1->isChecked() && !f->Rb2->isChecked());
  QVERIFY(!f->pnlWages->isHidden() && f->pnlYear->isHidden());
  QVERIFY(p.Project->Redo());
  QVERIFY(f->Rb2->isChecked());
  QVERIFY(f->pnlWages->isHidden() && !f->pnlYear->isHidden());
  QTest::mouseClick(f->Rb1, Qt::LeftButton);
  QCOMPARE(p.Value("人工费计算方式"), 0.0);
  // Two commands: the redone switch to Rb2 and this switch back.
  QCOMPARE(p.UndoCount(), size_t(2));
  QVERIFY(!f->pnlWages->isHidden());
}

// stored is the value expected in the parameter and shown is the edit's text after committing. For
// example, "1.5" loses its dot to the digit filter and becomes "15". "1234567" is cut to five
// characters, "12345". "0.123456789" is cut to ten characters, "0.12345678".
void TestWagesBenefits::edits_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("param");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("paste");
  QTest::addColumn<double>("stored");
  QTest::addColumn<QString>("shown");
  QTest::newRow("staff") << "EdtPersons1" << "风电场定员" << "20" << false << 20.0 << "20";
  QTest::newRow("staff: digits only") << "EdtPersons1" << "风电场定员" << "1.5" << false << 15.0 << "15";
  QTest::newRow("staff: five digits at most") << "EdtPersons1" << "风电场定员" << "1234567" << false << 12345.0
                                              << "12345";
  QTest::newRow("wage") << "EdtWages1" << "人工工资" << "90000.5" << false << 90000.5 << "90000.5";
  QTest::newRow("welfare") << "EdtOther1" << "福利费用系数" << "0.45" << false << 0.45 << "0.45";
  QTest::newRow("welfare: ten characters at most") << "EdtOther1" << "福利费用系数" << "0.123456789" << false
                                                   << 0.12345678 << "0.12345678";
  QTest::newRow("pasted letters restore the staff") << "EdtPersons1" << "风电场定员" << "abc" << true << 15.0
                                                    << "15";
  QTest::newRow("emptied wage comes back") << "EdtWages1" << "人工工资" << "" << false << 80000.0 << "80000";
}

void TestWagesBenefits::edits() {
  QFETCH(QString, edit);
  QFETCH(QString, param);
  QFETCH(QString, typed);
  QFETCH(bool, paste);
  QFETCH(double, stored);
  QFETCH(QString, shown);
  TOpenProject p;
  TNavigator nav(p, {"TFrameWagesBenefits"});
  auto* f = nav.Frame<TFrameWagesBenefits>("TFrameWagesBenefits");
  auto* e = f->findChild<QLineEdit*>(edit);
  QVERIFY(e);
  const std::string name = param.toStdString();
  // Read before editing, so that later checks can tell whether the edit changed anything.
  const double before = double(p.Value(name.c_str()));
  if (paste) PasteOver(e, typed);
  else TypeOver(e, typed);
  // Enter and then leaving the navigator are both commit points. The undo count below shows that
  // together they record at most one command.
  QTest::keyClick(e, Qt::Key_Return);
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value(name.c_str())), stored);
  QCOMPARE(e->text(), shown);
  // A command is expected exactly when the stored value changed. A row that ends on the value it
  // started with must record nothing and skips the undo check.
  QCOMPARE(p.UndoCount(), size_t(stored != before ? 1 : 0));
  QVERIFY(p.Sink.Messages.empty());
  if (stored != before) {
    // Undo shows the old value in the edit at once.
    QVERIFY(p.Project->Undo());
    QCOMPARE(double(p.Value(name.c_str())), before);
    // FloatText gives the text the edit uses to display a stored number, so the undone edit must
    // match it character for character.
    QCOMPARE(e->text(), FloatText(before));
  }
}

void TestWagesBenefits::yearCellUndoShowsTheOldValue() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameWagesBenefits"});
  auto* f = nav.Frame<TFrameWagesBenefits>("TFrameWagesBenefits");
  // Switching to yearly amounts records the first command, which is why the count after the cell
  // edit is 2 and one Undo reverts only the cell.
  QTest::mouseClick(f->Rb2, Qt::LeftButton);
  TYearGrid* g = f->grdYear;
  const int y3 = g->ColumnOf("Year3");
  // Column "Year3" and year argument 3 refer to the same year of the parameter.
  const double before = double(p.Value("人工费（金额）", 3));
  EditCell(g, 0, y3, "250");
  QCOMPARE(double(p.Value("人工费（金额）", 3)), 250.0);
  QCOMPARE(p.UndoCount(), size_t(2));
  QVERIFY(p.Project->Undo());
  QCOMPARE(double(p.Value("人工费（金额）", 3)), before);
  QCOMPARE(g->Cell(0, y3).toDouble(), before);
}

void TestWagesBenefits::periodChangeRebuildsTheTable() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameWagesBenefits"});
  auto* f = nav.Frame<TFrameWagesBenefits>("TFrameWagesBenefits");
  // The operation period is saved directly, with no edit involved. Here a period of 25 rebuilds
  // the table with 27 year columns.
  QVERIFY(p.PM().SaveParam(UpdateClass<TParamOperationPeriodUpdate>, p.Param("运营期").ID(), Extended(25)));
  QCOMPARE(f->grdYear->YearCount(), 27);
  // Undoing the period update rebuilds the table again, back to 22 columns.
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->grdYear->YearCount(), 22);
}

// ------------------------------------------------------ acquisition frames

class TestWagesBenefitsAcquire : public QObject {
  Q_OBJECT
private slots:
  void bothFramesInTheirPanels();
  void categoriesFollowTheCount_data();
  void categoriesFollowTheCount();
  void countEdit_data();
  void countEdit();
  void renamingACategory_data();
  void renamingACategory();
  void textThatIsNoNumberRecordsZero();
  void methodSwitchAndUndo();
  void nameEditLengths();
};

// An acquisition project has two frames: A1 for the target enterprise and A2 for the enterprise
// after purchase. The arrays are zero-based, so index 1 is bound to the parameters numbered 2.
// A2's parameter names carry the M prefix in these assertions.
void TestWagesBenefitsAcquire::bothFramesInTheirPanels() {
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFrameWagesBenefitsA1", "TFrameWagesBenefitsA2"});
  QCOMPARE(nav.Info->PanelCaptions(), (QStringList{"目标企业人工工资及福利", "收购后企业人工工资及福利"}));
  auto* a1 = nav.Frame<TFrameWagesBenefitsA1>("TFrameWagesBenefitsA1");
  auto* a2 = nav.Frame<TFrameWagesBenefitsA2>("TFrameWagesBenefitsA2");
  QVERIFY(a1 && a2);
  // Each edits its own parameters.
  QCOMPARE(a1->EdtPersons[1]->property("Tag").toInt(), p.Param("人员数量2").ID());
  QCOMPARE(a2->EdtPersons[1]->property("Tag").toInt(), p.Param("M人员数量2").ID());
  QCOMPARE(a2->EdtWages[4]->property("Tag").toInt(), p.Param("M人工年平均工资5").ID());
  QCOMPARE(a1->EdtOther[0]->text(), QString("0.6"));
  QCOMPARE(a1->EdtPersons[0]->text(), QString("10"));
  QCOMPARE(a2->EdtWages[0]->text(), QString("75000"));
  // The first category is named in the table only; the others in their box titles.
  QVERIFY(a1->EdtName[0]->isHidden());
  QVERIFY(a1->gb[0]->title().isEmpty());
  QCOMPARE(a1->gb[1]->title(), QString("工程技术人员"));
  QCOMPARE(a1->EdtPostTypeNum->text(), QString("3"));
  QVERIFY(!a1->EdtPostTypeNum->isHidden());
  QCOMPARE(a1->grdYear->Model()->Rows()[2].ID, p.Param("目标企业人工工资及福利3").ID());
  QCOMPARE(a2->grdYear->Model()->Rows()[0].ID, p.Param("收购后企业人工工资及福利").ID());
  // The hidden PostTypeID cell of row 1 holds the ID of the second category's parameter, which
  // ties the row to its name.
  QCOMPARE(a1->grdYear->Model()->Rows()[1].Cells[size_t(a1->grdYear->ColumnOf("PostTypeID"))].toInt(),
           p.Param("工程技术人员").ID());
  QVERIFY(a1->grdYear->isColumnHidden(a1->grdYear->ColumnOf("PostTypeID")));
  QVERIFY(!a1->grdYear->isColumnHidden(a1->grdYear->ColumnOf("PostType")));
  QCOMPARE(p.UndoCount(), size_t(0));
}

// A stored count outside 1 … 5 shows all five categories. Rows take their names in the fixed order
// of the list below.
void TestWagesBenefitsAcquire::categoriesFollowTheCount_data() {
  QTest::addColumn<double>("count");
  QTest::addColumn<int>("shown");
  QTest::newRow("one") << 1.0 << 1;
  QTest::newRow("three") << 3.0 << 3;
  QTest::newRow("four") << 4.0 << 4;
  QTest::newRow("five") << 5.0 << 5;
  QTest::newRow("zero shows all") << 0.0 << 5;
  QTest::newRow("seven shows all") << 7.0 << 5;
}

void TestWagesBenefitsAcquire::categoriesFollowTheCount() {
  QFETCH(double, count);
  QFETCH(int, shown);
  TOpenProject p(psPurchase);
  Preset(p.PM(), "目标劳动岗位类别（类）", count);
  TNavigator nav(p, {"TFrameWagesBenefitsA1"});
  auto* f = nav.Frame<TFrameWagesBenefitsA1>("TFrameWagesBenefitsA1");
  QCOMPARE(VisibleBoxes(f), shown);
  QCOMPARE(f->grdYear->Model()->rowCount(), shown);
  const QStringList all{"工人", "工程技术人员", "管理人员", "服务人员", "其他人员"};
  // mid(0, shown) takes the first shown names, so the categories appear in order and none is
  // skipped.
  QCOMPARE(PostTypes(f->grdYear), all.mid(0, shown));
}

// Only 1 … 5 are accepted. An empty edit is refused like an out-of-range number.
void TestWagesBenefitsAcquire::countEdit_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("four") << "4" << true;
  QTest::newRow("one") << "1" << true;
  QTest::newRow("five") << "5" << true;
  QTest::newRow("zero") << "0" << false;
  QTest::newRow("six") << "6" << false;
  QTest::newRow("empty") << "" << false;
}

void TestWagesBenefitsAcquire::countEdit() {
  QFETCH(QString, typed);
  QFETCH(bool, accepted);
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFrameWagesBenefitsA1", "TFrameWagesBenefitsA2"});
  auto* f = nav.Frame<TFrameWagesBenefitsA1>("TFrameWagesBenefitsA1");
  auto* other = nav.Frame<TFrameWagesBenefitsA2>("TFrameWagesBenefitsA2");
  TypeOver(f->EdtPostTypeNum, typed);
  nav.Info->OccurOnExit();
  // Unlike the subsidy count edit, a refused value stays in the edit with the focus. The stored
  // count remains at its default of 3, and no boxes change.
  if (!accepted) {
    // The wrong text stays for the user to correct, the focus with it.
    QCOMPARE(p.Sink.Last(), std::string("劳动岗位类别（类）取值范围：[1,5]"));
    QCOMPARE(f->EdtPostTypeNum->text(), typed);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->EdtPostTypeNum));
    QCOMPARE(p.Value("目标劳动岗位类别（类）"), 3.0);
    QCOMPARE(p.UndoCount(), size_t(0));
    QCOMPARE(VisibleBoxes(f), 3);
    return;
  }
  const int k = typed.toInt();
  QVERIFY(p.Sink.Messages.empty());
  QCOMPARE(double(p.Value("目标劳动岗位类别（类）")), double(k));
  QCOMPARE(LastRecordedParam(p), std::string("目标劳动岗位类别（类）"));
  QCOMPARE(VisibleBoxes(f), k);
  QCOMPARE(f->grdYear->Model()->rowCount(), k);
  // Each enterprise has its own count parameter, so changing A1's count leaves A2 showing three
  // boxes.
  QCOMPARE(VisibleBoxes(other), 3);  // the other enterprise keeps its count
  QVERIFY(p.Project->Undo());
  QCOMPARE(VisibleBoxes(f), 3);
  QCOMPARE(f->grdYear->Model()->rowCount(), 3);
  QCOMPARE(f->EdtPostTypeNum->text(), QString("3"));
}

void TestWagesBenefitsAcquire::renamingACategory_data() {
  QTest::addColumn<bool>("inTheTable");
  QTest::newRow("name edit") << false;
  QTest::newRow("table cell") << true;
}

// Both routes must rename the same parameter. The table route first switches to yearly amounts,
// which is one extra command; that is why it expects before + 2 and the edit route before + 1.
void TestWagesBenefitsAcquire::renamingACategory() {
  QFETCH(bool, inTheTable);
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFrameWagesBenefitsA2"});
  auto* f = nav.Frame<TFrameWagesBenefitsA2>("TFrameWagesBenefitsA2");
  const size_t before = p.UndoCount();
  const QString renamed = QString::fromUtf8("运维人员");
  if (inTheTable) {
    QTest::mouseClick(f->Rb2, Qt::LeftButton);  // the table is shown for yearly amounts
    TYearGrid* g = f->grdYear;
    const int c = g->ColumnOf("PostType");
    g->setFocus();
    g->setCurrentIndex(g->Model()->index(1, c));
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    CommitText(editor, renamed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the grid commits its editor after the key
  } else {
    FocusEdit(f->EdtName[1]);
    f->EdtName[1]->selectAll();
    CommitText(f->EdtName[1], renamed);
    QTest::keyClick(f->EdtName[1], Qt::Key_Return);
    nav.Info->OccurOnExit();
  }
  // Index 1 in the boxes and row 1 in the table are both the second category, 工程技术人员, stored under
  // the M parameter.
  QCOMPARE(QString::fromStdString(p.Param("M工程技术人员").ShowName()), renamed);
  QCOMPARE(p.UndoCount(), before + (inTheTable ? 2 : 1));
  // Box title, name edit and table show the new name at once.
  QCOMPARE(f->gb[1]->title(), renamed);
  QCOMPARE(f->EdtName[1]->text(), renamed);
  QCOMPARE(PostTypes(f->grdYear)[1], renamed);
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Param("M工程技术人员").ShowName(), std::string("工程技术人员"));
  QCOMPARE(f->gb[1]->title(), QString("工程技术人员"));
  QCOMPARE(PostTypes(f->grdYear)[1], QString("工程技术人员"));
}

// A pasted "abc" slips past key filtering. Each edit then records 0, shows "0" and adds exactly
// one command, which the counter tracks.
void TestWagesBenefitsAcquire::textThatIsNoNumberRecordsZero() {
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFrameWagesBenefitsA1"});
  auto* f = nav.Frame<TFrameWagesBenefitsA1>("TFrameWagesBenefitsA1");
  struct {
    QLineEdit* Edit;
    const char* Param;
  } const cases[] = {{f->EdtPersons[1], "人员数量2"}, {f->EdtWages[2], "人工年平均工资3"}, {f->EdtOther[0], "福利费及其他"}};
  size_t commands = 0;
  for (auto& c : cases) {
    // A nonzero start makes recording 0 a real change, so each case must add a command.
    QVERIFY(p.Value(c.Param) != 0);
    PasteOver(c.Edit, "abc");
    nav.Info->OccurOnExit();
    QCOMPARE(p.Value(c.Param), 0.0);
    QCOMPARE(c.Edit->text(), QString("0"));
    QCOMPARE(p.UndoCount(), ++commands);
  }
  // A number is recorded as typed; Enter then leaving records it once.
  TypeOver(f->EdtWages[1], "95000");
  QTest::keyClick(f->EdtWages[1], Qt::Key_Return);
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value("人工年平均工资2")), 95000.0);
  QCOMPARE(p.UndoCount(), commands + 1);
  QVERIFY(p.Sink.Messages.empty());
  QVERIFY(p.Project->Undo());
  // Undo takes back only the typed 95000. The edit shows the earlier stored 90000 at once.
  QCOMPARE(f->EdtWages[1]->text(), QString("90000"));
}

// The two frames have separate method parameters, so switching A2 leaves A1's method and panels
// unchanged.
void TestWagesBenefitsAcquire::methodSwitchAndUndo() {
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFrameWagesBenefitsA1", "TFrameWagesBenefitsA2"});
  auto* a1 = nav.Frame<TFrameWagesBenefitsA1>("TFrameWagesBenefitsA1");
  auto* a2 = nav.Frame<TFrameWagesBenefitsA2>("TFrameWagesBenefitsA2");
  QTest::mouseClick(a2->Rb2, Qt::LeftButton);
  QCOMPARE(p.Value("收购后人工工资及福利计算方式"), 1.0);
  QCOMPARE(p.Value("目标人工工资及福利计算方式"), 0.0);
  QVERIFY(a2->pnlWages->isHidden() && !a2->pnlYear->isHidden());
  QVERIFY(!a1->pnlWages->isHidden() && a1->pnlYear->isHidden());
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("收购后人工工资及福利计算方式"), 0.0);
  QVERIFY(a2->Rb1->isChecked());
  QVERIFY(!a2->pnlWages->isHidden() && a2->pnlYear->isHidden());
  // A year cell of the table: recorded, and undone in the table too.
  QTest::mouseClick(a2->Rb2, Qt::LeftButton);
  TYearGrid* g = a2->grdYear;
  const int y10 = g->ColumnOf("Year10");
  // Row 2 is the third category, and column "Year10" is year 10 of the parameter M企业人工工资及福利3.
  EditCell(g, 2, y10, "33");
  QCOMPARE(double(p.Value("M企业人工工资及福利3", 10)), 33.0);
  QVERIFY(p.Project->Undo());
  // After Undo the cell again agrees with what is stored, and what is stored is no longer 33.
  QCOMPARE(g->Cell(2, y10).toDouble(), double(p.Value("M企业人工工资及福利3", 10)));
  QVERIFY(p.Value("M企业人工工资及福利3", 10) != 33);
}

void TestWagesBenefitsAcquire::nameEditLengths() {
  TOpenProject p(psPurchase);
  TNavigator nav(p, {"TFrameWagesBenefitsA1", "TFrameWagesBenefitsA2"});
  auto* a1 = nav.Frame<TFrameWagesBenefitsA1>("TFrameWagesBenefitsA1");
  auto* a2 = nav.Frame<TFrameWagesBenefitsA2>("TFrameWagesBenefitsA2");
  // The two frames set different limits on the name edits. 32767 is the QLineEdit default, meaning
  // A2 sets no limit of its own.
  QCOMPARE(a1->EdtName[0]->maxLength(), 100);
  QCOMPARE(a2->EdtName[0]->maxLength(), 32767);
  // Name edits take any character, the number edits filter theirs.
  TypeOver(a1->EdtName[2], "A-1.x");
  nav.Info->OccurOnExit();
  QCOMPARE(p.Param("管理人员").ShowName(), std::string("A-1.x"));
  // The number edit drops the letters, the minus sign and the dot of "A-1.x", which leaves "1".
  TypeOver(a1->EdtPersons[2], "A-1.x");
  QCOMPARE(a1->EdtPersons[2]->text(), QString("1"));
}

RAVO_GUI_TEST(TestWagesBenefits);
RAVO_GUI_TEST(TestWagesBenefitsAcquire);
#include "test_wages_frames.moc"
