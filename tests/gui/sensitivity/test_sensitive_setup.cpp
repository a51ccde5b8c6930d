// The sensitivity set-up dialog, used as a user uses it: the two panels,
// the coupled ticks, typing schemes, running the analysis with "分析",
// stopping a run, and opening the dialog from the main window.
#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include "sensitivity/uFrmSensitive.h"
#include "sensitivity/uFrmSensitiveSingle.h"
#include "sensitivity/uSensitiveSetupModel.h"
#include "sensitivity_helpers.h"
#include "shell/uMain.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

using TSetup = TSensitiveSetupModel;

// The factor tick column, shared by both grids; ticking it in the single-factor grid also drives
// that row's scheme ticks.
constexpr int kRowTick = TSetup::kSelectedColumn;
// The single-factor grid pairs a tick with each scheme after the tick and name columns: k=0 gives
// columns 2 and 3, k=4 gives 10 and 11, so that grid has 12 columns.
int Tick(int k) { return 2 + 2 * k; }         // single-factor grid: tick of scheme k
int Scheme(int k) { return 3 + 2 * k; }       // single-factor grid: scheme k
// The multi-factor grid has no per-scheme ticks, so scheme k sits at column 2+k: 2 to 6, seven
// columns in all.
int MoreScheme(int k) { return 2 + k; }       // multi-factor grid: scheme k

// The exact text the sink must record when a typed scheme is not a number; compared whole, so any
// change to the dialog's wording breaks schemeEntry.
const char* const kBadNumber = "请输入正确定的数字！";
// Names scheme 1 because schemeEntry always types into the first scheme column.
const char* const kOutOfRange = "方案1的变化幅度应在-99%到1000%之间！";

// Concatenates every row of the three sensitivity tables and the stored mode, each query ordered
// by ID so two dumps of an unchanged file compare equal; used to prove a refused or stopped run
// wrote nothing.
std::string Dump(TDatabase& db) {
  std::string r;
  for (const char* sql : {"select * from Sensitive order by ID", "select * from SensitiveValues order by ID",
                          "select * from SensitiveTargetResult order by ID",
                          "select cast(Value as integer) from Params where Name='敏感性计算方式选择'"})
    for (const std::string& row : Rows(db, sql)) r += row + "\n";
  return r;
}

// Members are built in declaration order, so the project and the sink exist before the dialog that
// reads them and outlive it on destruction.
struct TDialog {
  TOpenProject O;
  TRecordingSink Sink;
  TFrmSensitive Dlg{*O.P, O.Config};
  TDialog() {
    Dlg.show();
    // Throws rather than using QVERIFY, since QVERIFY returns from the function and cannot abort a
    // constructor.
    if (!QTest::qWaitForWindowExposed(&Dlg)) throw std::runtime_error("dialog not shown");
  }
  QAbstractItemModel* Single() const { return Dlg.SingleGrid()->model(); }
  QAbstractItemModel* More() const { return Dlg.MoreGrid()->model(); }
  // Tests read LastStatus right after this click, so they rely on the run finishing before the
  // click returns.
  void Analyse() { QTest::mouseClick(Dlg.AnalyseButton(), Qt::LeftButton); }
};

}  // namespace

// Each private slot is one Qt test function; a slot ending in _data supplies the rows its namesake
// is run with.
class TestSensitiveSetup : public QObject {
  Q_OBJECT
private slots:
  void opensWithNothingTicked();
  void curtailmentAndMarketPriceAreOfferedWhereTheyApply();
  void kindChoosesThePanel();
  void ticksAreCoupledInTheSingleFactorGrid();
  void multiFactorGridTicksFactorsOnly();
  void schemeEntry_data();
  void schemeEntry();
  void singleFactorAnalysisStoresTheChoices();
  void multiFactorAnalysisUsesTheTickedPositions();
  void refusedRuns_data();
  void refusedRuns();
  void stoppingARun_data();
  void stoppingARun();
  void fromTheMainWindow();
};

void TestSensitiveSetup::opensWithNothingTicked() {
  TDialog d;
  // The template stores every factor and scheme as chosen; the dialog
  // still opens with nothing ticked and the schemes as percentages.  A wind
  // farm at a fixed tariff without a curtailment rate is not offered the
  // curtailment and market price factors.
  QCOMPARE(Rows(d.O.Db(), "select count(*) from SensitiveValues where Checked=1"), std::vector<std::string>{"30"});
  QCOMPARE(d.Dlg.windowTitle(), QString("敏感性分析"));
  QVERIFY(d.Dlg.SingleChoice()->isChecked());
  QCOMPARE(d.Dlg.SingleChoice()->text(), QString("单因素敏感性分析"));
  QCOMPARE(d.Dlg.MultiChoice()->text(), QString("多因素敏感性分析"));
  QCOMPARE(d.Dlg.AnalyseButton()->text(), QString("分析"));
  const QStringList names{"投资变化分析", "产量变化分析", "电价变化分析", "利率变化分析"};
  const QStringList schemes{"-10%", "-5%", "5%", "10%", "15%"};
  // The same checks run over both grids; `single` picks the column layout of each.
  for (QAbstractItemModel* m : {d.Single(), d.More()}) {
    const bool single = m == d.Single();
    QCOMPARE(m->rowCount(), 4);
    // 12 is tick, name and five tick/scheme pairs; 7 is tick, name and five schemes.
    QCOMPARE(m->columnCount(), single ? 12 : 7);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("选择"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("敏感性因素"));
    for (int row = 0; row < 4; ++row) {
      QCOMPARE(Text(m, row, TSetup::kNameColumn), names[row]);
      // Factor names cannot be edited and carry the configured read-only colour as their
      // background.
      QVERIFY(!(m->flags(m->index(row, TSetup::kNameColumn)) & Qt::ItemIsEditable));
      QCOMPARE(m->data(m->index(row, TSetup::kNameColumn), Qt::BackgroundRole).value<QColor>(),
               ToQColor(d.O.Config.ColorReadOnly()));
      QVERIFY(!Ticked(m, row, kRowTick));
      for (int k = 0; k < 5; ++k) {
        QCOMPARE(Text(m, row, single ? Scheme(k) : MoreScheme(k)), schemes[k]);
        QCOMPARE(m->headerData(single ? Scheme(k) : MoreScheme(k), Qt::Horizontal).toString(),
                 QString("方案%1").arg(k + 1));
        // Only the single-factor grid has per-scheme ticks; the multi-factor grid chooses
        // positions with the scheme check boxes checked below.
        if (single) QVERIFY(!Ticked(m, row, Tick(k)));
      }
    }
  }
  for (int k = 0; k < 5; ++k) {
    QCOMPARE(d.Dlg.SchemeCheck(k)->text(), QString("方案%1").arg(k + 1));
    QVERIFY(!d.Dlg.SchemeCheck(k)->isChecked());
  }
  // Scheme column widths differ between the two grids: 55 single, 75 multi.
  QCOMPARE(d.Dlg.SingleGrid()->columnWidth(Scheme(0)), 55);
  QCOMPARE(d.Dlg.MoreGrid()->columnWidth(MoreScheme(0)), 75);
}

void TestSensitiveSetup::kindChoosesThePanel() {
  TDialog d;
  // The panel is found by object name, so renaming pnlPanels breaks this test; each check asks
  // whether the current page contains the expected grid instead of comparing page indexes.
  auto* panels = d.Dlg.findChild<QStackedWidget*>("pnlPanels");
  QVERIFY(panels);
  QVERIFY(panels->currentWidget()->isAncestorOf(d.Dlg.SingleGrid()));
  QTest::mouseClick(d.Dlg.MultiChoice(), Qt::LeftButton);
  QVERIFY(d.Dlg.MultiChoice()->isChecked());
  QVERIFY(panels->currentWidget()->isAncestorOf(d.Dlg.MoreGrid()));
  QVERIFY(d.Dlg.SchemeCheck(0)->isVisible());
  QTest::mouseClick(d.Dlg.SingleChoice(), Qt::LeftButton);
  QVERIFY(panels->currentWidget()->isAncestorOf(d.Dlg.SingleGrid()));
}

void TestSensitiveSetup::ticksAreCoupledInTheSingleFactorGrid() {
  TDialog d;
  QTableView* g = d.Dlg.SingleGrid();
  QAbstractItemModel* m = d.Single();
  // One character per scheme, '1' for ticked: "00100" means only the third scheme (k=2) is ticked.
  auto ticks = [&](int row) {
    QString s;
    for (int k = 0; k < 5; ++k) s += Ticked(m, row, Tick(k)) ? '1' : '0';
    return s;
  };

  // A scheme ticks its factor; the factor stays ticked while any scheme is.
  ClickCell(g, 0, Tick(2));
  QVERIFY(Ticked(m, 0, kRowTick));
  QCOMPARE(ticks(0), QString("00100"));
  // Ticking scheme 1 and unticking scheme 3 leaves "10000"; the factor stays ticked because a
  // scheme still is.
  ClickCell(g, 0, Tick(0));
  ClickCell(g, 0, Tick(2));
  QVERIFY(Ticked(m, 0, kRowTick));
  QCOMPARE(ticks(0), QString("10000"));
  // Clearing the last ticked scheme clears the factor as well.
  ClickCell(g, 0, Tick(0));
  QVERIFY(!Ticked(m, 0, kRowTick));
  QCOMPARE(ticks(0), QString("00000"));

  // The factor ticks and clears all its schemes, and no other factor's.
  ClickCell(g, 1, Tick(3));
  // Row 1 starts with its fourth scheme ticked, which ticked the factor; clicking the factor then
  // clears it and every scheme, and a second click ticks all five.
  ClickCell(g, 1, kRowTick);
  QVERIFY(!Ticked(m, 1, kRowTick));
  QCOMPARE(ticks(1), QString("00000"));
  ClickCell(g, 1, kRowTick);
  QVERIFY(Ticked(m, 1, kRowTick));
  QCOMPARE(ticks(1), QString("11111"));
  QCOMPARE(ticks(0), QString("00000"));
  QCOMPARE(ticks(2), QString("00000"));

  // The space bar on a tick cell ticks it too.
  g->setCurrentIndex(m->index(3, Tick(4)));
  QTest::keyClick(g, Qt::Key_Space);
  QCOMPARE(ticks(3), QString("00001"));
  QVERIFY(Ticked(m, 3, kRowTick));

  // A click on a scheme's text does not tick anything.
  ClickCell(g, 2, Scheme(1));
  QCOMPARE(ticks(2), QString("00000"));
  QVERIFY(!Ticked(m, 2, kRowTick));
}

void TestSensitiveSetup::multiFactorGridTicksFactorsOnly() {
  TDialog d;
  QTest::mouseClick(d.Dlg.MultiChoice(), Qt::LeftButton);
  ClickCell(d.Dlg.MoreGrid(), 1, kRowTick);
  QVERIFY(Ticked(d.More(), 1, kRowTick));
  QVERIFY(!Ticked(d.More(), 0, kRowTick));
  // An invalid CheckStateRole means the scheme cells offer no tick at all, not merely an unticked
  // one.
  for (int k = 0; k < 5; ++k) QVERIFY(!d.More()->data(d.More()->index(1, MoreScheme(k)), Qt::CheckStateRole).isValid());
  QTest::mouseClick(d.Dlg.SchemeCheck(2), Qt::LeftButton);
  QVERIFY(d.Dlg.SchemeCheck(2)->isChecked());
  // The single-factor grid is a grid of its own.
  QVERIFY(!Ticked(d.Single(), 1, kRowTick));
}

void TestSensitiveSetup::schemeEntry_data() {
  QTest::addColumn<bool>("single");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<double>("change");  // NaN: refused, the old scheme stays
  QTest::addColumn<QString>("message");  // of a refusal
  // NaN marks a refused entry; schemeEntry tests it with isnan, as no accepted change can be NaN.
  const double refused = std::nan("");
  // Every case runs on both grids; the tag prefix keeps row names unique.
  for (bool single : {true, false}) {
    const char* g = single ? "single " : "multi ";
    // Returns the row so the following << append values in the order the columns were added.
    auto row = [&](const char* tag) -> QTestData& { return QTest::newRow(qPrintable(QString(g) + tag)) << single; };
    row("fraction") << QString("0.1") << QString("10%") << 0.1 << QString();
    row("negative fraction") << QString("-0.05") << QString("-5%") << -0.05 << QString();
    row("percent kept as typed") << QString("-5%") << QString("-5%") << -0.05 << QString();
    row("two percent signs") << QString("5%%") << QString("5%%") << 0.05 << QString();
    // 0.12346 is 12.346 %, rounded to two decimals: shown as 12.35 % and stored as 0.1235, so the
    // stored change is rounded too.
    row("fraction to two decimals") << QString("0.12346") << QString("12.35%") << 0.1235 << QString();
    row("exponent") << QString("1e-1") << QString("10%") << 0.1 << QString();
    row("blanks around") << QString(" 0.2 ") << QString("20%") << 0.2 << QString();
    row("zero") << QString("0") << QString("0%") << 0.0 << QString();
    // A refused entry leaves the template's first scheme, shown as -10 %.
    row("letters") << QString("abc") << QString("-10%") << refused << QString(kBadNumber);
    row("empty") << QString("") << QString("-10%") << refused << QString(kBadNumber);
    row("percent alone") << QString("%") << QString("-10%") << refused << QString(kBadNumber);
    row("letters with percent") << QString("5x%") << QString("-10%") << refused << QString(kBadNumber);
    row("decimal comma") << QString("1,5") << QString("-10%") << refused << QString(kBadNumber);
    row("hexadecimal") << QString("0x10") << QString("-10%") << refused << QString(kBadNumber);
    row("infinite") << QString("inf") << QString("-10%") << refused << QString(kBadNumber);
    row("two minus signs") << QString("--5%") << QString("-10%") << refused << QString(kBadNumber);
    // From −99 % to +1000 %: a factor of nothing or beyond any meaning is not a scheme.
    row("lowest") << QString("-99%") << QString("-99%") << -0.99 << QString();
    row("highest") << QString("10") << QString("1000%") << 10.0 << QString();
    row("minus 100 percent") << QString("-100%") << QString("-10%") << refused << QString(kOutOfRange);
    row("minus 1 as a fraction") << QString("-1") << QString("-10%") << refused << QString(kOutOfRange);
    row("huge") << QString("1e308") << QString("-10%") << refused << QString(kOutOfRange);
    row("huge percent") << QString("1e308%") << QString("-10%") << refused << QString(kOutOfRange);
  }
}

void TestSensitiveSetup::schemeEntry() {
  QFETCH(bool, single);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QFETCH(double, change);
  QFETCH(QString, message);
  TDialog d;
  if (!single) QTest::mouseClick(d.Dlg.MultiChoice(), Qt::LeftButton);
  QTableView* g = single ? d.Dlg.SingleGrid() : d.Dlg.MoreGrid();
  // The typed setup models are read directly so the stored change itself is checked, not only its
  // text.
  auto* m = single ? d.Dlg.SingleModel() : d.Dlg.MoreModel();
  const int column = single ? Scheme(0) : MoreScheme(0);
  QVERIFY(TypeInCell(g, 0, column, typed));
  QCOMPARE(Text(g->model(), 0, column), shown);
  const double used = m->Rows()[0].Schemes[0].Value;
  if (std::isnan(change)) {
    // A refusal records exactly one message, of the info type, and keeps the old -0.1.
    QCOMPARE(d.Sink.Texts(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(d.Sink.Messages[0].Type, mtInfo);
    QCOMPARE(used, -0.1);
  } else {
    // On failure the last recorded message is printed.
    QVERIFY2(d.Sink.Messages.empty(), d.Sink.Last().c_str());
    // Compared within 1e-12 because the parsed change is a floating value.
    QVERIFY2(std::abs(used - change) < 1e-12, qPrintable(QString::number(used)));
  }
  // The other grid keeps its own scheme.
  QTableView* other = single ? d.Dlg.MoreGrid() : d.Dlg.SingleGrid();
  // Typing in one grid must leave the other grid's first scheme at the template's -10 %.
  QCOMPARE(Text(other->model(), 0, single ? MoreScheme(0) : Scheme(0)), QString("-10%"));
}

// A market-priced wind farm with a curtailment rate is offered six factors;
// a run of the market price stores results for it.
void TestSensitiveSetup::curtailmentAndMarketPriceAreOfferedWhereTheyApply() {
  TOpenProject o;
  TParamManager& pm = *o.P->ParamManager();
  // The parameters are set before the dialog is made, so its grids are built with the curtailment
  // and market price rows.
  pm.Param("电价输入方式").SetValue(3);
  pm.Param("机制电量比例各年相同").SetValue(0);
  pm.Param("市场电价各年相同（含增值税）").SetValue(0.5);
  pm.Param("发电折减计算方式").SetValue(1);
  pm.Param("限电率各年相同").SetValue(0.05);
  TRecordingSink sink;
  TFrmSensitive dlg(*o.P, o.Config);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  QAbstractItemModel* m = dlg.SingleGrid()->model();
  QCOMPARE(m->rowCount(), 6);
  QCOMPARE(Text(m, 4, TSetup::kNameColumn), QString("限电率变化分析"));
  QCOMPARE(Text(m, 5, TSetup::kNameColumn), QString("市场电价变化分析"));
  QCOMPARE(dlg.MoreGrid()->model()->rowCount(), 6);
  // Tick(3) is the fourth scheme, the template's +10 %.
  ClickCell(dlg.SingleGrid(), 5, Tick(3));  // the market price +10 %
  QTest::mouseClick(dlg.AnalyseButton(), Qt::LeftButton);
  QCOMPARE(dlg.LastStatus(), srDone);
  QVERIFY2(sink.Messages.empty(), sink.Last().c_str());
  // Only the sixth factor, the market price, is stored as chosen.
  QCOMPARE(Rows(o.Db(), "select ID, Checked from Sensitive order by ID"),
           (std::vector<std::string>{"1\t0", "2\t0", "3\t0", "4\t0", "5\t0", "6\t1"}));
  const char* irr = "所得税后项目投资财务内部收益率";
  // Raising the market price by 10 % must give a stored IRR above the project's own value.
  QVERIFY(StoredValue(o.Db(), 6, SchemeID(o.Db(), 6, 3), irr) > static_cast<double>(pm.Param(irr).Value()));
}

void TestSensitiveSetup::singleFactorAnalysisStoresTheChoices() {
  TDialog d;
  TDatabase& db = d.O.Db();
  // The investment values are copied before the run so the check below can prove the run restored
  // them.
  const std::vector<Extended> investment = [&] {
    std::vector<Extended> v;
    const TParameter* p = d.O.P->ParamManager()->GetParamByName("建设投资");
    for (int i = 0; i < p->ValueCount(); ++i) v.push_back(p->GetParamValues(i));
    return v;
  }();
  QTableView* g = d.Dlg.SingleGrid();
  ClickCell(g, 0, kRowTick);  // investment: all five schemes
  QVERIFY(TypeInCell(g, 0, Scheme(0), "-20%"));
  ClickCell(g, 1, Tick(0));  // output: the first and the last scheme
  ClickCell(g, 1, Tick(4));
  // The spy is made before the click so it sees the one emission of Analysed.
  QSignalSpy analysed(&d.Dlg, &TFrmSensitive::Analysed);
  d.Analyse();

  QCOMPARE(d.Dlg.LastStatus(), srDone);
  QCOMPARE(analysed.count(), 1);
  QVERIFY2(d.Sink.Messages.empty(), d.Sink.Last().c_str());
  QVERIFY(d.Dlg.Memo()->toPlainText().contains("敏感性分析完成"));
  // After a run the bar is full, the analyse button usable again and cancel disabled.
  QVERIFY(d.Dlg.Progress()->maximum() > 1);
  QCOMPARE(d.Dlg.Progress()->value(), d.Dlg.Progress()->maximum());
  QVERIFY(d.Dlg.AnalyseButton()->isEnabled());
  QVERIFY(!d.Dlg.CancelButton()->isEnabled());

  // The choices as ticked and typed, the mode, one result per indicator
  // and scheme; the inputs as they were.
  QCOMPARE(Rows(db, "select ID, Checked from Sensitive order by ID"),
           (std::vector<std::string>{"1\t1", "2\t1", "3\t0", "4\t0", "5\t0", "6\t0"}));
  // Investment's five schemes with the typed -0.2 first, all ticked; output ticked at its first
  // and fifth scheme only.
  QCOMPARE(Rows(db, "select Value, Checked from SensitiveValues where SensitiveID<=2 order by ID"),
           (std::vector<std::string>{"-0.2\t1", "-0.05\t1", "0.05\t1", "0.1\t1", "0.15\t1", "-0.1\t1", "-0.05\t0",
                                     "0.05\t0", "0.1\t0", "0.15\t1"}));
  QCOMPARE(Rows(db, "select cast(Value as integer) from Params where Name='敏感性计算方式选择'"), std::vector<std::string>{"0"});
  const auto targets = Targets(db);
  // Seven ticked schemes (five plus two), each with one result per indicator.
  QCOMPARE(Rows(db, "select count(*) from SensitiveTargetResult"),
           std::vector<std::string>{std::to_string(7 * targets.size())});
  // The unticked second output scheme gets no results.
  QCOMPARE(Rows(db, "select count(*) from SensitiveTargetResult where SensitiveValueID=" +
                        std::to_string(SchemeID(db, 2, 1))),
           std::vector<std::string>{"0"});
  const TParameter* p = d.O.P->ParamManager()->GetParamByName("建设投资");
  for (int i = 0; i < p->ValueCount(); ++i) QCOMPARE(p->GetParamValues(i), investment[static_cast<size_t>(i)]);
  // Less investment, better return.
  const char* irr = "所得税后项目投资财务内部收益率";
  // Scheme 0 is -20 % and scheme 4 is +15 % investment, so the first must give the higher IRR.
  QVERIFY(StoredValue(db, 1, SchemeID(db, 1, 0), irr) > StoredValue(db, 1, SchemeID(db, 1, 4), irr));
}

void TestSensitiveSetup::multiFactorAnalysisUsesTheTickedPositions() {
  TDialog d;
  TDatabase& db = d.O.Db();
  QTest::mouseClick(d.Dlg.MultiChoice(), Qt::LeftButton);
  ClickCell(d.Dlg.MoreGrid(), 0, kRowTick);
  ClickCell(d.Dlg.MoreGrid(), 2, kRowTick);
  QTest::mouseClick(d.Dlg.SchemeCheck(0), Qt::LeftButton);
  QTest::mouseClick(d.Dlg.SchemeCheck(2), Qt::LeftButton);
  // A scheme still being typed when "分析" is pressed counts.
  QVERIFY(TypeInCell(d.Dlg.MoreGrid(), 2, MoreScheme(2), "0.08", false));
  d.Analyse();
  // The text open in the editor was committed before the run: 0.08 shown as 8 %.
  QCOMPARE(Text(d.More(), 2, MoreScheme(2)), QString("8%"));
  QCOMPARE(d.Dlg.LastStatus(), srDone);
  // The stored mode is 1 after a multi-factor run and 0 after a single-factor one.
  QCOMPARE(Rows(db, "select cast(Value as integer) from Params where Name='敏感性计算方式选择'"), std::vector<std::string>{"1"});
  // The single-factor choices stay as they were; the run keeps its own
  // changes with its results: positions 1 and 3, under no factor.
  QCOMPARE(Rows(db, "select ID, Checked from Sensitive order by ID"),
           (std::vector<std::string>{"1\t1", "2\t1", "3\t1", "4\t1", "5\t1", "6\t1"}));
  // Rows of this show name record each factor's change at each computed position: investment keeps
  // the grid's -0.1 and 0.05, the price at position 3 takes the typed 0.08.
  QCOMPARE(Rows(db, "select SensitiveValueID, Name, Value from SensitiveTargetResult where ShowName='变化幅度' "
                    "order by 1, 2"),
           (std::vector<std::string>{"1\t投资变化分析\t-0.1", "1\t电价变化分析\t-0.1", "3\t投资变化分析\t0.05",
                                     "3\t电价变化分析\t0.08"}));
  // Multi-factor results are stored with SensitiveID 0, and their SensitiveValueID is the position
  // itself.
  QCOMPARE(Rows(db, "select distinct SensitiveID, SensitiveValueID from SensitiveTargetResult order by 2"),
           (std::vector<std::string>{"0\t1", "0\t3"}));
}

void TestSensitiveSetup::refusedRuns_data() {
  QTest::addColumn<QString>("typed");  // typed into the first investment scheme; empty: nothing ticked
  QTest::addColumn<QString>("message");
  // The single case leaves `typed` empty, so nothing is ticked.
  QTest::newRow("nothing ticked") << QString() << QString("请选择敏感性因素及其方案！");
  // A change out of range never reaches the run: the cell refuses it
  // (schemeEntry); the run's own refusal is a core test.
}

void TestSensitiveSetup::refusedRuns() {
  QFETCH(QString, typed);
  QFETCH(QString, message);
  TDialog d;
  if (!typed.isEmpty()) {
    ClickCell(d.Dlg.SingleGrid(), 0, kRowTick);
    QVERIFY(TypeInCell(d.Dlg.SingleGrid(), 0, Scheme(0), typed));
  }
  // Dumped before the run so the comparison proves a refused run wrote nothing.
  const std::string before = Dump(d.O.Db());
  d.Analyse();
  QCOMPARE(d.Dlg.LastStatus(), srFailed);
  QCOMPARE(d.Sink.Texts(), std::vector<std::string>{message.toStdString()});
  QVERIFY(d.Dlg.Memo()->toPlainText().contains("敏感性分析未完成"));
  QCOMPARE(Dump(d.O.Db()), before);
  QVERIFY(d.Dlg.AnalyseButton()->isEnabled());
}

void TestSensitiveSetup::stoppingARun_data() {
  QTest::addColumn<QString>("how");
  // The row tag names the way of stopping; the column picks the action taken.
  QTest::newRow("取消") << QString("cancel");
  QTest::newRow("Escape") << QString("escape");
  QTest::newRow("closing the window") << QString("close");
}

void TestSensitiveSetup::stoppingARun() {
  QFETCH(QString, how);
  TDialog d;
  QTableView* g = d.Dlg.SingleGrid();
  ClickCell(g, 0, kRowTick);
  // A first completed run leaves results that the stopped run must not disturb.
  d.Analyse();  // results to keep
  QCOMPARE(d.Dlg.LastStatus(), srDone);

  // The choices then change: investment is unticked and the price ticked with -30 %.
  ClickCell(g, 0, kRowTick);
  ClickCell(g, 2, kRowTick);
  QVERIFY(TypeInCell(g, 2, Scheme(0), "-30%"));
  // File, parameter values and result count are captured after the edits but before the run, as
  // the baseline to restore.
  const std::string file = Dump(d.O.Db());
  const std::vector<Extended> params = ParameterValues(*d.O.P);
  const size_t results = d.O.Model().Items(0)->ResultList().size();
  QVERIFY(results > 0);

  // The user stops the run once the progress bar has moved twice.
  bool stopped = false, runningWhenStopped = false, cancelEnabled = false, analyseEnabled = true;
  // Fires during the run each time the bar moves; waits until it reaches 2, acts only once through
  // `stopped`, and records the dialog's state at that moment. The dialog as context disconnects
  // the lambda when the dialog goes.
  connect(d.Dlg.Progress(), &QProgressBar::valueChanged, &d.Dlg, [&](int value) {
    if (stopped || value < 2) return;
    stopped = true;
    runningWhenStopped = d.Dlg.Running();
    cancelEnabled = d.Dlg.CancelButton()->isEnabled();
    analyseEnabled = d.Dlg.AnalyseButton()->isEnabled();
    if (how == "cancel") QTest::mouseClick(d.Dlg.CancelButton(), Qt::LeftButton);
    else if (how == "escape") QTest::keyClick(&d.Dlg, Qt::Key_Escape);
    else d.Dlg.close();
  });
  d.Analyse();

  QVERIFY(stopped);
  QVERIFY(runningWhenStopped);
  QVERIFY(cancelEnabled);
  QVERIFY(!analyseEnabled);
  QCOMPARE(d.Dlg.LastStatus(), srCancelled);
  QVERIFY(d.Dlg.isVisible());
  QVERIFY(d.Dlg.Memo()->toPlainText().contains("敏感性分析已取消，项目参数已恢复，原有结果未改变。"));
  // Inputs, results and file as before the run.
  QVERIFY(ParameterValues(*d.O.P) == params);
  QCOMPARE(Dump(d.O.Db()), file);
  // The model's item selection is still the one from the completed run, not the edited choices.
  QVERIFY(d.O.Model().Items(0)->Selected());
  QVERIFY(!d.O.Model().Items(2)->Selected());
  QCOMPARE(d.O.Model().Items(0)->ResultList().size(), results);
  // The dialog keeps what the user entered and can run again.
  QVERIFY(Ticked(d.Single(), 2, kRowTick));
  QCOMPARE(Text(d.Single(), 2, Scheme(0)), QString("-30%"));
  QVERIFY(d.Dlg.AnalyseButton()->isEnabled());
  QVERIFY(!d.Dlg.CancelButton()->isEnabled());
  QVERIFY(d.Sink.Messages.empty());
}

void TestSensitiveSetup::fromTheMainWindow() {
  TAppFolder app;
  TRecordingSink sink;
  TFrmMain main;
  // The project is opened through the main window, so the dialog used later is the one its page
  // owns.
  QVERIFY(main.OpenProject(QString::fromStdString(MakeProject(app.Project("m.ravo")))));
  TProjectPage* page = main.ActivePage();
  QVERIFY(page);

  TSensitiveRunStatus status = srFailed;
  // The first callback triggers the action that opens the modal dialog; the second drives the
  // dialog while it is shown. The status is captured inside because it is read after the dialog
  // closes.
  QVERIFY(DriveModal<TFrmSensitive>([&] { main.ActSensitive->trigger(); },
                                    [&](TFrmSensitive* dlg) {
                                      ClickCell(dlg->SingleGrid(), 2, kRowTick);  // electricity price
                                      QTest::mouseClick(dlg->AnalyseButton(), Qt::LeftButton);
                                      status = dlg->LastStatus();
                                      QTest::mouseClick(dlg->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
                                    }));
  QCOMPARE(status, srDone);
  // The close button hides the page's dialog.
  QVERIFY(!page->SensitiveSetup()->isVisible());

  // The single-factor table shows the price columns with their results.
  main.Action("ActSensitiveSingle")->trigger();
  TFrmSensitiveSingle* single = page->SensitiveSingle();
  QCOMPARE(page->CurrentView(), single);
  TSensitiveTableModel* m = single->Model();
  for (int k = 1; k <= 5; ++k) {
    // The ticked price factor shows its D columns with values in row 3, while investment's T
    // columns stay hidden.
    QVERIFY(!single->Grid()->isColumnHidden(m->FieldColumn(QString("D%1").arg(k))));
    QVERIFY(single->Grid()->isColumnHidden(m->FieldColumn(QString("T%1").arg(k))));
    QVERIFY(!m->Cell(3, m->FieldColumn(QString("D%1").arg(k))).isEmpty());
  }

  // Opened again: the same dialog, the ticks kept, the memo emptied.
  bool kept = false, memoEmpty = false;
  QVERIFY(DriveModal<TFrmSensitive>([&] { main.ActSensitive->trigger(); },
                                    [&](TFrmSensitive* dlg) {
                                      // The second opening must return the same dialog object,
                                      // with the price row still ticked in column 0.
                                      kept = dlg == page->SensitiveSetup() && Ticked(dlg->SingleGrid()->model(), 2, 0);
                                      memoEmpty = dlg->Memo()->toPlainText().isEmpty();
                                      // Closed without running, so no new results or messages.
                                      dlg->reject();
                                    }));
  QVERIFY(kept);
  QVERIFY(memoEmpty);
  QVERIFY2(sink.Messages.empty(), sink.Last().c_str());
}

RAVO_GUI_TEST(TestSensitiveSetup);
#include "test_sensitive_setup.moc"
