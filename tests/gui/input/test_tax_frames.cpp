// The subsidy, tax-rate and profitability frames as a user drives them:
// the subsidy item count with its range, same-or-yearly subsidies with
// names of their own, the tax rates, the VAT refund and income-tax holiday
// boxes with their panels, the income-tax rate for all years or per year,
// and the income tax of the profitability indicators.  Undo and redo bring
// the controls back to what is stored.
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "input/uFrameElecPriceBase.h"
#include "input/uFrameElecPriceSubsidyDutyFree.h"
#include "input/uFrameElecPriceSubsidyTaxable.h"
#include "input/uFrameProfitabilityAnalysis.h"
#include "input/uFrameRate.h"
#include "input_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

/// The names shown in the first column, top to bottom.
QStringList Names(TYearGrid* g) {
  QStringList r;
  for (int i = 0; i < g->Model()->rowCount(); ++i) r << g->CellText(i, 0);
  return r;
}

std::vector<int> RowIDs(TYearGrid* g) {
  std::vector<int> r;
  for (auto& row : g->Model()->Rows()) r.push_back(row.ID);
  return r;
}

/// The IDs of "电价补贴1各年相同（应税）" … for items 1 … k.
std::vector<int> ItemIDs(TOpenProject& p, const QString& kind, bool perYear, int k) {
  std::vector<int> r;
  for (int x = 1; x <= k; ++x) {
    const std::string name =
        QString("电价补贴%1%2（%3）").arg(x).arg(perYear ? "各年不同" : "各年相同", kind).toStdString();
    r.push_back(p.Param(name.c_str()).ID());
  }
  return r;
}

/// The subsidy frame of `kind` ("应税" or "免税") in a navigator of both.
TFrameElecPriceSubsidyBase* Subsidy(TNavigator& nav, const QString& kind) {
  return nav.Frame<TFrameElecPriceSubsidyBase>(kind == "应税" ? "TFrameElecPriceSubsidyTaxable"
                                                               : "TFrameElecPriceSubsidyDutyFree");
}

const QStringList kSubsidies{"TFrameElecPriceSubsidyTaxable", "TFrameElecPriceSubsidyDutyFree"};

/// Types text (Chinese included) into a grid cell's editor and commits it.
void TypeIntoCell(TYearGrid* g, int row, int column, const QString& text) {
  g->setFocus();
  g->setCurrentIndex(g->Model()->index(row, column));
  QTest::keyClick(g, Qt::Key_F2);
  auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(e);
  e->selectAll();
  QInputMethodEvent ev;
  ev.setCommitString(text);
  QApplication::sendEvent(e, &ev);
  QTest::keyClick(e, Qt::Key_Return);
  QApplication::processEvents();
}

}  // namespace

// -------------------------------------------------------------------- subsidies

class TestSubsidyFrames : public QObject {
  Q_OBJECT
private slots:
  void controlsShowTheParameters();
  void itemCount_data();
  void itemCount();
  void rowsForStoredCount_data();
  void rowsForStoredCount();
  void methodSwitchAndItsUndo();
  void valuesAndNamesOfTheTwoTables();
};

void TestSubsidyFrames::controlsShowTheParameters() {
  TOpenProject p;
  TNavigator nav(p, kSubsidies);
  for (const QString kind : {"应税", "免税"}) {
    auto* f = Subsidy(nav, kind);
    QVERIFY(f);
    const std::string count = QString("电价补贴项（%1）").arg(kind).toStdString();
    QCOMPARE(f->Edt1->text(), QString("1"));
    QCOMPARE(f->Edt1->maxLength(), 1);
    QCOMPARE(f->Edt1->property("Tag").toInt(), p.Param(count.c_str()).ID());
    QCOMPARE(f->rb1->text(), QString("各年相同"));
    QCOMPARE(f->rb2->text(), QString("各年不同"));
    QVERIFY(f->rb1->isChecked());
    QVERIFY(f->PnlYear2->isVisibleTo(f) && !f->pnlYear->isVisibleTo(f));
    TYearGrid* same = f->grdYear2;
    QCOMPARE(same->Model()->columnCount(), 2);
    QCOMPARE(same->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("名称"));
    QCOMPARE(same->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("费用（元/kWh）"));
    QCOMPARE(same->columnWidth(0), 150);
    QCOMPARE(same->columnWidth(1), 150);
    QCOMPARE(RowIDs(same), ItemIDs(p, kind, false, 1));
    TYearGrid* yearly = f->grdYear;
    QCOMPARE(yearly->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("名称"));
    QCOMPARE(yearly->columnWidth(0), 150);
    QCOMPARE(yearly->YearCount(), 22);
    QCOMPARE(RowIDs(yearly), ItemIDs(p, kind, true, 1));
    for (TYearGrid* g : {same, yearly}) {
      QVERIFY(g->Model()->flags(g->Model()->index(0, 0)) & Qt::ItemIsEditable);  // names can be changed
      QVERIFY(g->HasFillMenu());
    }
    // Digits only.
    TypeOver(f->Edt1, "-.3");
    QCOMPARE(f->Edt1->text(), QString("3"));
    f->EditOf(f->Edt1)->Load();
  }
  QCOMPARE(p.UndoCount(), size_t(0));
}

// What is typed into the count edit, and what follows: the rows of both
// tables, or the range message with the stored count restored.
void TestSubsidyFrames::itemCount_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("rows");  // 0: refused with the message
  QTest::newRow("taxable 2 -> 4") << "应税" << 2 << "4" << 4;
  QTest::newRow("taxable 1 -> 5") << "应税" << 1 << "5" << 5;
  QTest::newRow("taxable 3 -> 1") << "应税" << 3 << "1" << 1;
  QTest::newRow("taxable 2 -> 6") << "应税" << 2 << "6" << 0;
  QTest::newRow("taxable 2 -> 0") << "应税" << 2 << "0" << 0;
  QTest::newRow("taxable 2 -> 9") << "应税" << 2 << "9" << 0;
  QTest::newRow("tax-free 1 -> 3") << "免税" << 1 << "3" << 3;
  QTest::newRow("tax-free 4 -> 7") << "免税" << 4 << "7" << 0;
}

void TestSubsidyFrames::itemCount() {
  QFETCH(QString, kind);
  QFETCH(int, stored);
  QFETCH(QString, typed);
  QFETCH(int, rows);
  TOpenProject p;
  const std::string count = QString("电价补贴项（%1）").arg(kind).toStdString();
  Preset(p.PM(), count.c_str(), stored);
  TNavigator nav(p, kSubsidies);
  auto* f = Subsidy(nav, kind);
  QCOMPARE(f->grdYear2->Model()->rowCount(), stored);
  TypeOver(f->Edt1, typed);
  nav.Info->OccurOnExit();
  if (rows == 0) {
    QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"电价补贴项取值范围：[1,5]"});
    QCOMPARE(p.Sink.Messages.back().Type, mtInfo);
    QCOMPARE(f->Edt1->text(), QString::number(stored));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Edt1));
    QCOMPARE(p.Value(count.c_str()), Extended(stored));
    QCOMPARE(p.UndoCount(), size_t(0));
    QCOMPARE(f->grdYear2->Model()->rowCount(), stored);
    return;
  }
  QVERIFY(p.Sink.Messages.empty());
  QCOMPARE(p.Value(count.c_str()), Extended(rows));
  QCOMPARE(p.UndoCount(), size_t(1));
  QCOMPARE(RowIDs(f->grdYear2), ItemIDs(p, kind, false, rows));
  QCOMPARE(RowIDs(f->grdYear), ItemIDs(p, kind, true, rows));
  // The other frame is not touched.
  auto* other = Subsidy(nav, kind == "应税" ? "免税" : "应税");
  QCOMPARE(other->grdYear2->Model()->rowCount(), 1);
  // Undo: the stored count, its rows, and the edit showing it.
  QVERIFY(p.Project->Undo());
  QCOMPARE(f->Edt1->text(), QString::number(stored));
  QCOMPARE(RowIDs(f->grdYear2), ItemIDs(p, kind, false, stored));
  QCOMPARE(RowIDs(f->grdYear), ItemIDs(p, kind, true, stored));
  QVERIFY(p.Project->Redo());
  QCOMPARE(f->Edt1->text(), typed);
  QCOMPARE(f->grdYear->Model()->rowCount(), rows);
}

// A count outside 1 … 4 (five, or a value the edit cannot produce) shows
// all five items; a fraction shows the rounded count.
void TestSubsidyFrames::rowsForStoredCount_data() {
  QTest::addColumn<double>("stored");
  QTest::addColumn<int>("rows");
  QTest::newRow("1") << 1.0 << 1;
  QTest::newRow("4") << 4.0 << 4;
  QTest::newRow("5") << 5.0 << 5;
  QTest::newRow("0") << 0.0 << 5;
  QTest::newRow("-2") << -2.0 << 5;
  QTest::newRow("7") << 7.0 << 5;
  QTest::newRow("2.6") << 2.6 << 3;
}

void TestSubsidyFrames::rowsForStoredCount() {
  QFETCH(double, stored);
  QFETCH(int, rows);
  TOpenProject p;
  Preset(p.PM(), "电价补贴项（免税）", stored);
  TNavigator nav(p, {"TFrameElecPriceSubsidyDutyFree"});
  auto* f = Subsidy(nav, "免税");
  QCOMPARE(RowIDs(f->grdYear2), ItemIDs(p, "免税", false, rows));
  QCOMPARE(RowIDs(f->grdYear), ItemIDs(p, "免税", true, rows));
}

void TestSubsidyFrames::methodSwitchAndItsUndo() {
  TOpenProject p;
  TNavigator nav(p, kSubsidies);
  auto* f = Subsidy(nav, "应税");
  Click(f->rb2);
  QCOMPARE(p.Value("电价补贴输入方式（应税）"), 1.0);
  QCOMPARE(p.Value("电价补贴输入方式（免税）"), 0.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(f->pnlYear->isVisibleTo(f) && !f->PnlYear2->isVisibleTo(f));
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("电价补贴输入方式（应税）"), 0.0);
  QVERIFY(f->rb1->isChecked());
  QVERIFY(f->PnlYear2->isVisibleTo(f) && !f->pnlYear->isVisibleTo(f));
  QVERIFY(p.Project->Redo());
  QVERIFY(f->rb2->isChecked());
  QVERIFY(f->pnlYear->isVisibleTo(f) && !f->PnlYear2->isVisibleTo(f));
  QCOMPARE(p.UndoCount(), size_t(1));
}

void TestSubsidyFrames::valuesAndNamesOfTheTwoTables() {
  TOpenProject p;
  Preset(p.PM(), "电价补贴项（应税）", 2);
  TNavigator nav(p, kSubsidies);
  auto* f = Subsidy(nav, "应税");
  TYearGrid* same = f->grdYear2;
  // A value of the same-in-every-year table is the item's scalar.
  EditCell(same, 1, 1, "0.03");
  QCOMPARE(double(p.Value("电价补贴2各年相同（应税）")), 0.03);
  EditCell(same, 1, 1, "x");
  QCOMPARE(double(p.Value("电价补贴2各年相同（应税）")), 0.03);
  EditCell(same, 1, 1, "");
  QCOMPARE(p.Value("电价补贴2各年相同（应税）"), 0.0);
  QCOMPARE(p.UndoCount(), size_t(2));
  // Renaming item 1 in that table renames that parameter only.
  TypeIntoCell(same, 0, 0, "可再生能源补贴");
  QCOMPARE(p.Param("电价补贴1各年相同（应税）").ShowName(), std::string("可再生能源补贴"));
  QCOMPARE(p.Param("电价补贴1各年不同（应税）").ShowName(), std::string("电价补贴1"));
  QCOMPARE(Names(f->grdYear), (QStringList{"电价补贴1", "电价补贴2"}));
  QCOMPARE(p.UndoCount(), size_t(3));
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Param("电价补贴1各年相同（应税）").ShowName(), std::string("电价补贴1"));
  QCOMPARE(Names(same), (QStringList{"电价补贴1", "电价补贴2"}));
  QVERIFY(p.Project->Undo());
  QCOMPARE(same->Cell(1, 1).toDouble(), 0.03);  // the undone value is not shown any more
  // The per-year table: a year value, and a name of its own.
  Click(f->rb2);
  TYearGrid* yearly = f->grdYear;
  EditCell(yearly, 1, 5, "0.012");
  QCOMPARE(double(p.Value("电价补贴2各年不同（应税）", 4)), 0.012);
  QCOMPARE(p.Value("电价补贴2各年不同（应税）", 3), 0.0);
  TypeIntoCell(yearly, 1, 0, "地方补贴");
  QCOMPARE(p.Param("电价补贴2各年不同（应税）").ShowName(), std::string("地方补贴"));
  QCOMPARE(p.Param("电价补贴2各年相同（应税）").ShowName(), std::string("电价补贴2"));
  QVERIFY(p.Sink.Messages.empty());
}

// -------------------------------------------------------------------- tax rates

class TestRateFrame : public QObject {
  Q_OBJECT
private slots:
  void controlsShowTheParameters();
  void editsRecordAndUndoShowsTheStoredText_data();
  void editsRecordAndUndoShowsTheStoredText();
  void checkBoxesShowTheirPanels_data();
  void checkBoxesShowTheirPanels();
  void sameOrYearlyIncomeTax();
  void controlsExplainThemselves();
};

void TestRateFrame::controlsShowTheParameters() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameRate"});
  auto* f = nav.Frame<TFrameRate>("TFrameRate");
  QVERIFY(f);
  struct {
    QLineEdit* Edit;
    const char* Param;
    const char* Text;
    int MaxLength;
    const char* Label;
  } const edits[] = {
      {f->vatRateEdit, "增值税率", "0.13", 12, "增值税率："},
      {f->educationSurchargeRateEdit, "教育费附加费率", "0.05", 12, "教育费附加："},
      {f->profitPayoutRatioEdit, "应付利润比例", "0.3", 12, "应付利润比例："},
      {f->cityConstructionTaxRateEdit, "城市维护建设税率", "0.05", 12, "城市维护建设税率："},
      {f->statutoryReserveRatioEdit, "法定盈余公积金比例", "0.1", 12, "法定盈余公积金比例："},
      {f->discretionaryReserveRatioEdit, "任意盈余公积金比例", "0", 12, "任意盈余公积金比例："},
      {f->taxExemptYearsEdit, "所得税免除年限", "3", 2, nullptr},
      {f->taxHalvedYearsEdit, "所得税减半年限", "3", 2, nullptr},
      {f->incomeTaxRateEdit, "所得税率各年相同", "0.25", 12, "税率："},
  };
  for (auto& e : edits) {
    QCOMPARE(e.Edit->text(), QString(e.Text));
    QCOMPARE(e.Edit->maxLength(), e.MaxLength);
    QCOMPARE(e.Edit->property("Tag").toInt(), p.Param(e.Param).ID());
    if (!e.Label) continue;
    bool labelled = false;
    for (auto* l : f->findChildren<QLabel*>()) labelled = labelled || (l->buddy() == e.Edit && l->text() == e.Label);
    QVERIFY2(labelled, e.Label);
  }
  QCOMPARE(f->vatRefundCheck->text(), QString("增值税即征即退50%"));
  QCOMPARE(f->taxHolidayCheck->text(), QString("所得税N免M减半"));
  QVERIFY(f->vatRefundCheck->isChecked() && f->vatRefundPanel->isVisibleTo(f));
  QVERIFY(f->taxHolidayCheck->isChecked() && f->taxHolidayPanel->isVisibleTo(f));
  QVERIFY(f->sameTaxRateRadio->isChecked());
  QVERIFY(f->incomeTaxRateEdit->isEnabled());
  QVERIFY(f->grdYear->IsReadOnly());
  QCOMPARE(f->grdYear->Model()->Rows()[0].ID, p.Param("所得税率各年不同").ID());
  QCOMPARE(f->grdYear->YearCount(), 22);
  QVERIFY(f->grdYear->HasFillMenu());
  QCOMPARE(p.UndoCount(), size_t(0));
  // The holiday years take two characters.
  TypeOver(f->taxExemptYearsEdit, "123");
  QCOMPARE(f->taxExemptYearsEdit->text(), QString("12"));
}

void TestRateFrame::editsRecordAndUndoShowsTheStoredText_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("param");
  QTest::newRow("VAT") << "vatRateEdit" << "0.17" << "增值税率";
  QTest::newRow("education surcharge") << "educationSurchargeRateEdit" << "0.03" << "教育费附加费率";
  QTest::newRow("profit payable") << "profitPayoutRatioEdit" << "0.5" << "应付利润比例";
  QTest::newRow("city tax") << "cityConstructionTaxRateEdit" << "0.07" << "城市维护建设税率";
  QTest::newRow("statutory reserve") << "statutoryReserveRatioEdit" << "0.12" << "法定盈余公积金比例";
  QTest::newRow("discretionary reserve") << "discretionaryReserveRatioEdit" << "0.05" << "任意盈余公积金比例";
  QTest::newRow("exempt years") << "taxExemptYearsEdit" << "2" << "所得税免除年限";
  QTest::newRow("half-rate years") << "taxHalvedYearsEdit" << "6" << "所得税减半年限";
  QTest::newRow("income tax") << "incomeTaxRateEdit" << "0.15" << "所得税率各年相同";
}

void TestRateFrame::editsRecordAndUndoShowsTheStoredText() {
  QFETCH(QString, edit);
  QFETCH(QString, typed);
  QFETCH(QString, param);
  TOpenProject p;
  TNavigator nav(p, {"TFrameRate"});
  auto* f = nav.Frame<TFrameRate>("TFrameRate");
  auto* e = f->findChild<QLineEdit*>(edit);
  QVERIFY(e);
  const QString before = e->text();
  const std::string name = param.toStdString();
  TypeOver(e, typed);
  QTest::keyClick(e, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e));
  nav.Info->OccurOnExit();
  QCOMPARE(double(p.Value(name.c_str())), typed.toDouble());
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(p.Project->Undo());
  QCOMPARE(e->text(), before);
  QCOMPARE(p.Value(name.c_str()), Extended(before.toDouble()));
  QVERIFY(p.Project->Redo());
  QCOMPARE(e->text(), typed);
  QVERIFY(p.Sink.Messages.empty());
}

void TestRateFrame::checkBoxesShowTheirPanels_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("panel");
  QTest::addColumn<QString>("param");
  QTest::newRow("VAT refund") << "vatRefundCheck" << "vatRefundPanel" << "增值税即征即退50%";
  QTest::newRow("income-tax holiday") << "taxHolidayCheck" << "taxHolidayPanel" << "所得税优惠政策";
}

void TestRateFrame::checkBoxesShowTheirPanels() {
  QFETCH(QString, box);
  QFETCH(QString, panel);
  QFETCH(QString, param);
  TOpenProject p;
  TNavigator nav(p, {"TFrameRate"});
  auto* f = nav.Frame<TFrameRate>("TFrameRate");
  auto* cb = f->findChild<QCheckBox*>(box);
  auto* pnl = f->findChild<QWidget*>(panel);
  const std::string name = param.toStdString();
  QVERIFY(cb->isChecked() && pnl->isVisibleTo(f));
  Click(cb);
  QCOMPARE(p.Value(name.c_str()), 0.0);
  QCOMPARE(LastRecordedParam(p), name);
  QVERIFY(!pnl->isVisibleTo(f));
  Click(cb);
  QCOMPARE(p.Value(name.c_str()), 1.0);
  QVERIFY(pnl->isVisibleTo(f));
  QCOMPARE(p.UndoCount(), size_t(2));
  // Undo unticks the box and hides the panel again.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value(name.c_str()), 0.0);
  QVERIFY(!cb->isChecked());
  QVERIFY(!pnl->isVisibleTo(f));
  QVERIFY(p.Project->Undo());
  QVERIFY(cb->isChecked() && pnl->isVisibleTo(f));
  QCOMPARE(p.UndoCount(), size_t(0));  // syncing the box recorded nothing
  // A project stored with the box unticked loads with the panel hidden.
  Click(cb);
  TNavigator again(p, {"TFrameRate"});
  auto* g = again.Frame<TFrameRate>("TFrameRate");
  QVERIFY(!g->findChild<QCheckBox*>(box)->isChecked());
  QVERIFY(!g->findChild<QWidget*>(panel)->isVisibleTo(g));
  QCOMPARE(p.UndoCount(), size_t(1));
}

void TestRateFrame::sameOrYearlyIncomeTax() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameRate"});
  auto* f = nav.Frame<TFrameRate>("TFrameRate");
  TYearGrid* g = f->grdYear;
  QVERIFY(!CellTakesTyping(g, 4));
  Click(f->yearlyTaxRateRadio);
  QCOMPARE(p.Value("所得税率输入方式"), 1.0);
  QCOMPARE(LastRecordedParam(p), std::string("所得税率输入方式"));
  QVERIFY(!f->incomeTaxRateEdit->isEnabled());
  QVERIFY(!g->IsReadOnly());
  EditCell(g, 0, 4, "0.125");
  QCOMPARE(p.Value("所得税率各年不同", 3), 0.125);
  QVERIFY(p.Project->Undo());
  QCOMPARE(g->Cell(0, 4).toDouble(), 0.25);  // the stored rate again
  // Undoing the choice makes the table read-only again.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("所得税率输入方式"), 0.0);
  QVERIFY(f->sameTaxRateRadio->isChecked());
  QVERIFY(f->incomeTaxRateEdit->isEnabled());
  QVERIFY(g->IsReadOnly());
  QVERIFY(!CellTakesTyping(g, 4));
  QCOMPARE(p.UndoCount(), size_t(0));
  // Loading a project with yearly rates.
  Preset(p.PM(), "所得税率输入方式", 1);
  TNavigator again(p, {"TFrameRate"});
  auto* h = again.Frame<TFrameRate>("TFrameRate");
  QVERIFY(h->yearlyTaxRateRadio->isChecked() && !h->incomeTaxRateEdit->isEnabled() && !h->grdYear->IsReadOnly());
}

// --------------------------------------------------------------- profitability

class TestProfitabilityFrame : public QObject {
  Q_OBJECT
private slots:
  void choiceAndItsUndo();
  void theNpvCaptionFollowsTheBenchmarkRate();
};

void TestProfitabilityFrame::choiceAndItsUndo() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameProfitabilityAnalysis"});
  auto* f = nav.Frame<TFrameProfitabilityAnalysis>("TFrameProfitabilityAnalysis");
  QVERIFY(f);
  QStringList labels;
  for (auto* l : f->findChildren<QLabel*>()) labels << l->text();
  // The choice on one line, the indicators it applies to listed under it.
  QVERIFY(labels.contains("计算下列指标采用："));
  // The NPV names the rate it is discounted at, as the reports do.
  for (const char* caption : {"项目投资财务内部收益率（税后）", "项目投资财务净现值（税后）(ic=8%)", "项目投资回收期（税后）"}) {
    QVERIFY2(labels.contains("· " + QString::fromUtf8(caption)), caption);
    for (auto* l : f->findChildren<QLabel*>())
      if (l->text().endsWith(QString::fromUtf8(caption))) QVERIFY(l->y() > f->rb1->y());
  }
  QCOMPARE(f->rb1->text(), QString("所得税"));
  QCOMPARE(f->rb2->text(), QString("调整所得税"));
  QVERIFY(f->rb1->isChecked());
  Click(f->rb2);
  QCOMPARE(p.Value("盈利分析所得税类型"), 1.0);
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("盈利分析所得税类型"), 0.0);
  QVERIFY(f->rb1->isChecked());
  Click(f->rb2);  // selectable again after the undo
  QCOMPARE(p.Value("盈利分析所得税类型"), 1.0);
  QCOMPARE(p.UndoCount(), size_t(1));

  // The adjusted tax of a negative EBIT: negative (the default) or 0 with
  // the loss carried forward; its own choice, its own undo step, and the
  // buttons explain themselves.
  QVERIFY(f->RbNegativeTax->isChecked());
  QVERIFY(f->RbCarryLosses->toolTip().contains("亏损"));
  Click(f->RbCarryLosses);
  QCOMPARE(p.Value("调整所得税计算方式"), 1.0);
  QCOMPARE(p.Value("盈利分析所得税类型"), 1.0);
  QCOMPARE(p.UndoCount(), size_t(2));
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("调整所得税计算方式"), 0.0);
  QVERIFY(f->RbNegativeTax->isChecked());
  QVERIFY(f->rb2->isChecked());
  // RAVO_SHOTS_DIR, when set, receives a picture of the frame.
  if (const QString dir = qEnvironmentVariable("RAVO_SHOTS_DIR"); !dir.isEmpty())
    QVERIFY(f->grab().save(dir + "/profitability.png"));
}

// The after-tax benchmark rate is entered on the capital frame; the caption
// of the NPV follows it, its undo and a rate with decimals.
void TestProfitabilityFrame::theNpvCaptionFollowsTheBenchmarkRate() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameCapitalInvestment", "TFrameProfitabilityAnalysis"});
  auto* frame = nav.Frame<TFrameProfitabilityAnalysis>("TFrameProfitabilityAnalysis");
  auto* capital = nav.Frame<TFrameBase>("TFrameCapitalInvestment");
  QVERIFY(frame && capital);
  auto* caption = frame->findChild<QLabel*>("LbNpv");
  auto* rate = capital->findChild<QLineEdit*>("EdtSH");
  QVERIFY(caption && rate);
  QCOMPARE(caption->text(), QString("· 项目投资财务净现值（税后）(ic=8%)"));
  TypeOver(rate, "0.0725");
  QTest::keyClick(rate, Qt::Key_Return);
  QCOMPARE(p.Value("所得税后项目投资基准收益率"), Extended(0.0725));
  QCOMPARE(caption->text(), QString("· 项目投资财务净现值（税后）(ic=7.25%)"));
  QVERIFY(p.Project->Undo());
  QCOMPARE(caption->text(), QString("· 项目投资财务净现值（税后）(ic=8%)"));
}

// ------------------------------------------------------------- whole navigator

// Every frame of this family in the navigator of each kind of project:
// a period change rebuilds their year tables, and nothing is recorded by
// building or rebuilding them.
class TestTariffTaxNavigator : public QObject {
  Q_OBJECT
private slots:
  void framesOfEachProject_data();
  void framesOfEachProject();
};

void TestTariffTaxNavigator::framesOfEachProject_data() {
  QTest::addColumn<int>("sort");
  QTest::addColumn<int>("type");
  QTest::newRow("sole wind") << int(psSole) << int(ptWindPower);
  QTest::newRow("joint venture PV") << int(psJoint) << int(ptPv);
  QTest::newRow("acquisition wind") << int(psPurchase) << int(ptWindPower);
  QTest::newRow("acquisition PV") << int(psPurchase) << int(ptPv);
}

void TestTariffTaxNavigator::framesOfEachProject() {
  QFETCH(int, sort);
  QFETCH(int, type);
  TOpenProject p{TProjectSort(sort), TProjectType(type)};
  const QStringList frames{"TFrameYearInstalledCapacity", "TFrameYield", "TFrameElecPrice", "TFrameElecPricePv",
                           "TFrameElecPriceSubsidyTaxable", "TFrameElecPriceSubsidyDutyFree", "TFrameRate",
                           "TFrameProfitabilityAnalysis"};
  TNavigator nav(p, frames);
  const bool pv = type == int(ptPv);
  QCOMPARE(nav.Info->Frame("TFrameElecPrice") != nullptr, !pv);
  QCOMPARE(nav.Info->Frame("TFrameElecPricePv") != nullptr, pv);
  std::vector<TYearGrid*> grids;
  for (const QString& name : frames.mid(1)) {
    TFrameBase* f = nav.Info->Frame(name.toStdString());
    if (!f) continue;
    for (TYearGrid* g : f->findChildren<TYearGrid*>())
      if (g->YearCount() > 0) grids.push_back(g);
  }
  QCOMPARE(grids.size(), size_t(6));  // yield 2, tariff 1, the per-year subsidies 2, income tax 1
  const int n = int(p.Value("计算期"));
  for (TYearGrid* g : grids) QCOMPARE(g->YearCount(), n);
  auto* cal = nav.Info->findChild<QLineEdit*>("EdtCal");
  TypeOver(cal, QString::number(int(p.Value("运营期")) + 3));
  nav.Info->OccurOnExit();
  QCOMPARE(int(p.Value("计算期")), n + 3);
  for (TYearGrid* g : grids) QCOMPARE(g->YearCount(), n + 3);
  // The rebuilt tariff table is still the read-only one of a single price.
  auto* price = nav.Info->FrameAs<TFrameElecPriceBase>(pv ? "TFrameElecPricePv" : "TFrameElecPrice");
  QVERIFY(price->grdYear->IsReadOnly());
  QCOMPARE(p.UndoCount(), size_t(1));
  QVERIFY(p.Sink.Messages.empty());
}

// Pointing at a control tells its meaning, unit and range: the ratio edit
// says it is a fraction of cumulative equity, the year table says why it
// cannot be edited under 各年相同.
void TestRateFrame::controlsExplainThemselves() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameRate"});
  auto* f = nav.Frame<TFrameRate>("TFrameRate");
  QVERIFY(f->profitPayoutRatioEdit->toolTip().contains("累计资本金"));
  QVERIFY(f->profitPayoutRatioEdit->toolTip().contains("0.049 表示 4.9%"));
  QVERIFY(f->taxExemptYearsEdit->toolTip().startsWith("所得税免除年限"));
  QVERIFY(!f->vatRefundCheck->toolTip().isEmpty());
  QCOMPARE(f->sameTaxRateRadio->toolTip(), f->yearlyTaxRateRadio->toolTip());
  const QString row = f->grdYear->Model()->data(f->grdYear->Model()->index(0, 3), Qt::ToolTipRole).toString();
  QVERIFY2(row.contains("所得税率") && row.contains("不可编辑"), qPrintable(row));
  Click(f->yearlyTaxRateRadio);
  const QString editable = f->grdYear->Model()->data(f->grdYear->Model()->index(0, 3), Qt::ToolTipRole).toString();
  QVERIFY2(editable.contains("所得税率") && !editable.contains("不可编辑"), qPrintable(editable));
}

RAVO_GUI_TEST(TestSubsidyFrames);
RAVO_GUI_TEST(TestRateFrame);
RAVO_GUI_TEST(TestProfitabilityFrame);
RAVO_GUI_TEST(TestTariffTaxNavigator);

#include "test_tax_frames.moc"

