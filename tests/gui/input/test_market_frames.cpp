// The frames "发电量折减" and "市场化电价及绿证", and the tariff method
// "市场化电价" of the tariff frames: what the controls store, what they
// enable, and undo.  With RAVO_SHOTS_DIR set, each frame is photographed.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "input/uFrameElecPrice.h"
#include "input/uFrameElecPricePv.h"
#include "input/uFrameMarketPrice.h"
#include "input/uFrameOutputDeduction.h"
#include "input/uFrameYield.h"
#include "input_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

void Shot(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("RAVO_SHOTS_DIR");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  QVERIFY(w->grab().save(dir + "/" + name + ".png"));
}

/// Types `text` into the edit and leaves it with Return.
void Enter(QLineEdit* e, const QString& text) {
  TypeOver(e, text);
  QTest::keyClick(e, Qt::Key_Return);
  QApplication::processEvents();
}

}  // namespace

// ------------------------------------------------------------ output deductions

class TestOutputDeductionFrame : public QObject {
  Q_OBJECT
private slots:
  void namedDeductionsMakeTheCoefficientReadOnly();
};

void TestOutputDeductionFrame::namedDeductionsMakeTheCoefficientReadOnly() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameYield", "TFrameOutputDeduction"});
  auto* f = nav.Frame<TFrameOutputDeduction>("TFrameOutputDeduction");
  auto* yield = nav.Frame<TFrameYield>("TFrameYield");
  QVERIFY(f && yield);
  // The coefficient is entered: the rates take no part.
  QVERIFY(f->RbEntered->isChecked());
  QVERIFY(!f->EdtFirstYear->isEnabled() && !f->EdtCurtailment->isEnabled());
  QVERIFY(f->grdYear->IsReadOnly());
  QVERIFY(!yield->grdYear->IsReadOnly());

  Click(f->RbNamed);
  QCOMPARE(p.Value("发电折减计算方式"), 1.0);
  QVERIFY(f->EdtFirstYear->isEnabled() && f->EdtAnnual->isEnabled() && f->EdtCurtailment->isEnabled());
  QVERIFY(f->grdYear->IsReadOnly());       // one rate for all years
  QVERIFY(yield->grdYear->IsReadOnly());   // the coefficient is worked out now
  Enter(f->EdtFirstYear, "0.01");
  Enter(f->EdtCurtailment, "0.05");
  QCOMPARE(p.Value("首年衰减率"), 0.01);
  QCOMPARE(p.Value("限电率各年相同"), 0.05);
  // A curtailment of more than everything is refused and not recorded.
  const size_t before = p.UndoCount();
  Enter(f->EdtCurtailment, "1.5");
  QCOMPARE(p.Value("限电率各年相同"), 0.05);
  QCOMPARE(p.UndoCount(), before);
  Click(f->RbPerYear);
  QCOMPARE(p.Value("限电率各年是否相同"), 1.0);
  QVERIFY(!f->grdYear->IsReadOnly());
  QVERIFY(!f->EdtCurtailment->isEnabled());
  Shot(nav.Info.get(), "frame-output-deduction");

  // Undo back to the entered coefficient: both tables follow.
  while (p.UndoCount() > 0) QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("发电折减计算方式"), 0.0);
  QVERIFY(f->RbEntered->isChecked());
  QVERIFY(!yield->grdYear->IsReadOnly());
  QVERIFY(!f->EdtFirstYear->isEnabled());
  nav.Info->OccurOnExit();
}

// ---------------------------------------------------------------- market price

class TestMarketPriceFrame : public QObject {
  Q_OBJECT
private slots:
  void windTariffMethodAndMarketInputs();
  void pvTariffMethodHidesTheEnteredTariff();
};

void TestMarketPriceFrame::windTariffMethodAndMarketInputs() {
  TOpenProject p;
  TNavigator nav(p, {"TFrameElecPrice", "TFrameMarketPrice"});
  auto* tariff = nav.Frame<TFrameElecPrice>("TFrameElecPrice");
  auto* f = nav.Frame<TFrameMarketPrice>("TFrameMarketPrice");
  QVERIFY(tariff && f);
  QCOMPARE(tariff->RbEle4->text(), QString("市场化电价"));
  QVERIFY(f->LblMethod->text().contains("不是“市场化电价”"));
  QCOMPARE(f->EdtMechanismPrice->text(), QString("0.32"));
  QCOMPARE(f->EdtTerm->text(), QString("12"));

  Click(tariff->RbEle4);
  QCOMPARE(p.Value("电价输入方式"), 3.0);
  // The tariff frame shows no entered or solved tariff for this method.
  for (QWidget* w : {tariff->pnlfocus, tariff->pnlxmtz, tariff->pnlzbj}) QVERIFY(!w->isVisibleTo(tariff));
  QVERIFY(f->LblMethod->text().contains("电价计算方式为“市场化电价”"));

  // Solving the mechanism price: only its target rate is open.
  QVERIFY(f->RbPriceEntered->isChecked());
  QVERIFY(!f->EdtProjectIrr->isEnabled() && !f->EdtEquityIrr->isEnabled());
  Click(f->RbPriceEquityIrr);
  QCOMPARE(p.Value("机制电价计算方式"), 2.0);
  QVERIFY(!f->EdtProjectIrr->isEnabled() && f->EdtEquityIrr->isEnabled());
  Enter(f->EdtMechanismPrice, "0.35");
  Enter(f->EdtTerm, "10");
  Enter(f->EdtShare, "0.75");
  QCOMPARE(p.Value("机制电价（含增值税）"), 0.35);
  QCOMPARE(p.Value("机制电价执行年限"), 10.0);
  QCOMPARE(p.Value("机制电量比例各年相同"), 0.75);

  // Per-year market prices and certificates open their tables.
  QVERIFY(f->grdMarket->IsReadOnly() && f->grdGreen->IsReadOnly() && f->grdShare->IsReadOnly());
  Click(f->RbMarketPerYear);
  Click(f->RbGreenPerYear);
  QVERIFY(!f->grdMarket->IsReadOnly() && !f->grdGreen->IsReadOnly());
  QVERIFY(!f->EdtMarketPrice->isEnabled() && !f->EdtGreenPrice->isEnabled());
  QCOMPARE(f->grdGreen->Model()->rowCount(), 2);
  Shot(nav.Info.get(), "frame-market-price");

  // Undo the two modes (the undo stack keeps the last five edits).
  QVERIFY(p.Project->Undo());
  QVERIFY(p.Project->Undo());
  QVERIFY(f->RbMarketSame->isChecked() && f->RbGreenSame->isChecked());
  QVERIFY(f->grdMarket->IsReadOnly() && f->grdGreen->IsReadOnly());
  QVERIFY(f->EdtMarketPrice->isEnabled());
  nav.Info->OccurOnExit();
}

void TestMarketPriceFrame::pvTariffMethodHidesTheEnteredTariff() {
  TOpenProject p(psSole, ptPv);
  TNavigator nav(p, {"TFrameElecPricePv", "TFrameMarketPrice"});
  auto* tariff = nav.Frame<TFrameElecPricePv>("TFrameElecPricePv");
  auto* f = nav.Frame<TFrameMarketPrice>("TFrameMarketPrice");
  QVERIFY(tariff && f);
  QVERIFY(tariff->pnlfocus->isVisibleTo(tariff));
  Click(tariff->RbEle4);
  QCOMPARE(p.Value("电价输入方式"), 3.0);
  for (QWidget* w : {tariff->pnlfocus, tariff->pnlxmtz, tariff->pnlzbj}) QVERIFY(!w->isVisibleTo(tariff));
  QVERIFY(f->LblMethod->text().contains("电价计算方式为“市场化电价”"));
  Shot(nav.Info.get(), "frame-market-price-pv");
  // Undo: the entered tariff again, and the market frame says so.
  QVERIFY(p.Project->Undo());
  QCOMPARE(p.Value("电价输入方式"), 0.0);
  QVERIFY(tariff->RbEle1->isChecked());
  QVERIFY(tariff->pnlfocus->isVisibleTo(tariff));
  QVERIFY(f->LblMethod->text().contains("不是“市场化电价”"));
  nav.Info->OccurOnExit();
}

RAVO_GUI_TEST(TestOutputDeductionFrame);
RAVO_GUI_TEST(TestMarketPriceFrame);

#include "test_market_frames.moc"
