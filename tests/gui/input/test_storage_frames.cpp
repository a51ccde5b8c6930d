// The storage and replacement-investment frames as a user drives them: the
// switch that enables the storage inputs, the power method that enables its
// edit, the construction-year table of the investment shares, the
// replacement amounts over the calculation period and the capitalised /
// expensed choice, with undo and redo shown in the controls.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "input/uFrameReplacementInvestment.h"
#include "input/uFrameStorage.h"
#include "input_fixture.h"
#include "shell/uNavigation.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

// Frame class names passed to each TNavigator in the first five tests; the last test builds its
// navigator from the project alone.
const QStringList kFrames{"TFrameYearInstalledCapacity", "TFrameStorage", "TFrameReplacementInvestment"};

// Returns the text of the first QLabel under w's parent, searched recursively, whose buddy is w,
// or an empty string when there is none; captions are found through the buddy link, not by widget
// name.
QString LabelOf(QWidget* w) {
  for (QLabel* l : w->parentWidget()->findChildren<QLabel*>())
    if (l->buddy() == w) return l->text();
  return {};
}

}  // namespace

class TestStorageFrames : public QObject {
  Q_OBJECT
private slots:
  void theSwitchEnablesTheStorageInputsAndUndoDisablesThemAgain();
  void thePowerMethodChoosesTheEditInUse();
  void editsShowAndRecordTheirParameters();
  void theSharesTableFollowsTheConstructionPeriod();
  void replacementAmountsAndTreatmentRecordAndUndo();
  void bothPanelsAreForEveryKindOfProject();
};

// The switch parameter stores 1 when ticked and 0 when not. Each Undo or Redo is followed by
// processEvents so that any pending refresh of the frame has run before the checkbox and the panel
// are checked.
void TestStorageFrames::theSwitchEnablesTheStorageInputsAndUndoDisablesThemAgain() {
  TOpenProject p;
  TNavigator nav(p, kFrames);
  auto* f = nav.Frame<TFrameStorage>("TFrameStorage");
  QVERIFY(f);
  QVERIFY(!f->chkStorage->isChecked());
  QVERIFY(!f->pnlStorage->isEnabled());
  Click(f->chkStorage);
  QCOMPARE(p.Value("配储"), Extended{1});
  QVERIFY(f->pnlStorage->isEnabled());
  p.Project->Undo();
  QApplication::processEvents();
  QCOMPARE(p.Value("配储"), Extended{0});
  QVERIFY(!f->chkStorage->isChecked());
  QVERIFY(!f->pnlStorage->isEnabled());
  p.Project->Redo();
  QApplication::processEvents();
  QVERIFY(f->chkStorage->isChecked());
  QVERIFY(f->pnlStorage->isEnabled());
}

void TestStorageFrames::thePowerMethodChoosesTheEditInUse() {
  TOpenProject p;
  TNavigator nav(p, kFrames);
  auto* f = nav.Frame<TFrameStorage>("TFrameStorage");
  Click(f->chkStorage);
  // The template sizes storage by a ratio of the capacity.
  QVERIFY(f->ratioRadio->isChecked());
  QVERIFY(f->ratioEdit->isEnabled());
  QVERIFY(!f->powerEdit->isEnabled());
  // Choosing power stores 0 for the method parameter and swaps which of the two edits is enabled;
  // one Undo brings back the ratio button and disables the power edit again.
  Click(f->powerRadio);
  QCOMPARE(p.Value("储能功率计算方式"), Extended{0});
  QVERIFY(f->powerEdit->isEnabled());
  QVERIFY(!f->ratioEdit->isEnabled());
  p.Project->Undo();
  QApplication::processEvents();
  QVERIFY(f->ratioRadio->isChecked());
  QVERIFY(!f->powerEdit->isEnabled());
}

void TestStorageFrames::editsShowAndRecordTheirParameters() {
  TOpenProject p;
  TNavigator nav(p, kFrames);
  auto* f = nav.Frame<TFrameStorage>("TFrameStorage");
  Click(f->chkStorage);
  // Each row holds the edit, its parameter name, its caption, the text the template shows and the
  // text typed over it; the typed text differs from the shown one, so the stored value proves the
  // commit.
  struct {
    QLineEdit* Edit;
    const char* Param;
    const char* Label;
    const char* Shown;
    const char* Typed;
  } const cases[] = {
      {f->ratioEdit, "储能配置比例", "储能配置比例：", "0.1", "0.2"},
      {f->durationEdit, "储能时长", "储能时长（h）：", "2", "4"},
      {f->unitCostEdit, "储能单位造价", "储能单位造价（元/kWh）：", "800", "650"},
      {f->omRateEdit, "储能运维费率", "储能运维费率：", "0.02", "0.015"},
      {f->lossRateEdit, "储能损耗率", "储能损耗率：", "0.01", "0.02"},
      {f->lifeEdit, "储能折旧年限", "储能折旧年限：", "10", "12"},
      {f->replacementYearEdit, "储能更换年份", "储能更换年份（运营期第几年）：", "0", "9"},
      {f->replacementShareEdit, "储能更换费用比例", "储能更换费用比例：", "0.5", "0.4"},
      {f->leasePriceEdit, "储能容量租赁价格", "储能容量租赁价格（元/kW·年）：", "0", "150"},
  };
  // For every row the edit must show the template text, carry its caption through a buddy label,
  // keep the parameter ID in its Tag property and name the parameter in its tooltip. Return then
  // commits the typed text; for example, the duration goes from 2 to a stored 4.
  for (const auto& c : cases) {
    QCOMPARE(c.Edit->text(), QString(c.Shown));
    QCOMPARE(LabelOf(c.Edit), QString(c.Label));
    QCOMPARE(c.Edit->property("Tag").toInt(), p.Param(c.Param).ID());
    QVERIFY2(c.Edit->toolTip().contains(c.Param), c.Param);
    TypeOver(c.Edit, c.Typed);
    QTest::keyClick(c.Edit, Qt::Key_Return);
    QCOMPARE(p.Value(c.Param), Extended(QString(c.Typed).toDouble()));
  }
  // A refused value keeps the stored one: the loss is a fraction below 1.
  TypeOver(f->lossRateEdit, "1.5");
  QTest::keyClick(f->lossRateEdit, Qt::Key_Return);
  QApplication::processEvents();
  QCOMPARE(p.Value("储能损耗率"), Extended{0.02});
  QVERIFY(p.Sink.Last().find("储能损耗率取值范围") != std::string::npos);
  // Undo walks back through the typed values.
  p.Project->Undo();
  QApplication::processEvents();
  QCOMPARE(f->leasePriceEdit->text(), QString("0"));
}

void TestStorageFrames::theSharesTableFollowsTheConstructionPeriod() {
  TOpenProject p;
  TNavigator nav(p, kFrames);
  auto* f = nav.Frame<TFrameStorage>("TFrameStorage");
  auto* g = f->grdShares;
  // There is one row, whose first column holds the row name, plus one further column per
  // construction year.
  QCOMPARE(g->Model()->rowCount(), 1);
  QCOMPARE(g->CellText(0, 0), QString("储能投资分年比例"));
  QCOMPARE(g->Model()->columnCount(), 1 + 2);  // the two construction years
  // Saving 3 as the construction period through the parameter manager adds a year column; undoing
  // that save removes it again.
  p.PM().SaveParam(UpdateClass<TParamUpdate>, p.Param("建设期").ID(), TVariant(3.0));
  QApplication::processEvents();
  QCOMPARE(g->Model()->columnCount(), 1 + 3);
  p.Project->Undo();
  QApplication::processEvents();
  QCOMPARE(g->Model()->columnCount(), 1 + 2);
}

void TestStorageFrames::replacementAmountsAndTreatmentRecordAndUndo() {
  TOpenProject p;
  TNavigator nav(p, kFrames);
  auto* f = nav.Frame<TFrameReplacementInvestment>("TFrameReplacementInvestment");
  QVERIFY(f);
  QVERIFY(f->capitalisedRadio->isChecked());
  QVERIFY(f->lblTreatment->text().startsWith("资本化"));
  // Column 0 names the row, so 22 years give 23 columns, and value index 9 sits in column 10.
  QCOMPARE(f->grdYear->Model()->columnCount(), 1 + 22);
  QCOMPARE(f->grdYear->CellText(0, 0), QString("维持运营投资（万元）"));
  // Choosing expensed stores 1 and changes the opening word of the treatment label.
  Click(f->expensedRadio);
  QCOMPARE(p.Value("维持运营投资处理方式"), Extended{1});
  QVERIFY(f->lblTreatment->text().startsWith("费用化"));
  // Year value 9 is set to 800 with 0 recorded as its old value, which is what the first Undo
  // restores.
  p.PM().SaveParamValue(ValueUpdateClass<TParamValueUpdate>, p.Param("维持运营投资（金额）").ID(), 9, TVariant(800.0),
                        TVariant(0.0));
  QApplication::processEvents();
  QCOMPARE(f->grdYear->CellText(0, 1 + 9).toDouble(), 800.0);
  // Two undos reverse the two commands in turn: first the amount, then the treatment choice.
  p.Project->Undo();
  QApplication::processEvents();
  QCOMPARE(p.Value("维持运营投资（金额）", 9), Extended{0});
  QCOMPARE(f->grdYear->CellText(0, 1 + 9).toDouble(), 0.0);
  p.Project->Undo();
  QApplication::processEvents();
  QVERIFY(f->capitalisedRadio->isChecked());
  QVERIFY(f->lblTreatment->text().startsWith("资本化"));
}

// Acquisitions calculate storage and replacement investment like every
// other project: every kind of project has both panels and their buttons.
void TestStorageFrames::bothPanelsAreForEveryKindOfProject() {
  // Every project sort is opened as a PV project. A navigator built without a frame list must
  // still hold both frames, and every navigation entry for either action must be shown for that
  // sort.
  for (TProjectSort sort : {psSole, psJoint, psPurchase}) {
    TOpenProject p(sort, ptPv);
    TNavigator nav(p);
    QVERIFY(nav.Info->Frame("TFrameStorage") != nullptr);
    QVERIFY(nav.Info->Frame("TFrameReplacementInvestment") != nullptr);
    for (const TNavEntry& e : NavigationTable())
      if (std::string_view(e.Action) == "ActShowStorage" || std::string_view(e.Action) == "ActShowReplacement")
        QVERIFY2(NavShownFor(e, sort), e.Action);
  }
}

RAVO_GUI_TEST(TestStorageFrames);
#include "test_storage_frames.moc"
