// The three sensitivity result tables after analyses run from the set-up
// dialog, checked against what the project file holds: the columns shown,
// the two-level titles, every result cell, the coefficients and critical
// points, the empty layouts when the stored kind does not match, and a
// stored result that cannot be shown.
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <cmath>

#include "sensitivity/uFrmSensitive.h"
#include "sensitivity/uFrmSensitiveCoefficient.h"
#include "sensitivity/uFrmSensitiveMore.h"
#include "sensitivity/uFrmSensitiveSingle.h"
#include "sensitivity_helpers.h"

using namespace ravo;
using namespace ravo::gui;
using namespace ravo::test;

namespace {

const char* const kIrr = "所得税后项目投资财务内部收益率";
const QStringList kFactors{"投资变化分析", "产量变化分析", "电价变化分析", "利率变化分析"};

const QStringList kMoreLayout{"投资变化幅度",
                              "产量变化幅度",
                              "电价变化幅度",
                              "利率变化幅度",
                              "              评价指标",
                              "投资回收期（所得税后）（年）",
                              "项目投资财务内部收益率（所得税前）（%）",
                              "项目投资财务内部收益率（所得税后）（%）",
                              "资本金财务内部收益率（%）",
                              "项目投资财务净现值（所得税后）(ic=8%)（万元）",
                              "资本金财务净现值(ic=10%)（万元）",
                              "总投资收益率（ROI）（%）",
                              "投资利税率（%）",
                              "项目资本金净利润率（ROE）（%）",
                              "资产负债率（%）"};
const QStringList kSingleLayout{"变化幅度（%）",
                                "投资回收期(所得税后) (年)",
                                "项目投资财务内部收益率(所得税前)(%)",
                                "项目投资财务内部收益率(所得税后)(%)",
                                "资本金财务内部收益率（%）",
                                "项目投资财务净现值（所得税后）(ic=8%)（万元）",
                                "资本金财务净现值(ic=10%)（万元）",
                                "总投资收益率（ROI）（%）",
                                "投资利税率（%）",
                                "项目资本金净利润率（ROE）（%）",
                                "资产负债率（%）"};

/// The label of a result row: its stored caption, and for a net present
/// value the benchmark rate before the unit (the project's 8 % after tax,
/// 10 % for the equity).
QString Labelled(const std::pair<std::string, std::string>& target) {
  QString label = QString::fromStdString(target.second);
  if (target.first == "所得税后项目投资财务净现值Last") label.replace("（万元）", "(ic=8%)（万元）");
  if (target.first == "资本金财务净现值Last") label.replace("（万元）", "(ic=10%)（万元）");
  return label;
}

QStringList CoefficientLayout() {
  QStringList r{"基本方案"};
  for (const QString& f : kFactors)
    for (int k = 0; k < 5; ++k) r << f;
  return r;
}

/// The full text of every cell of a column.
QStringList Column(const TSensitiveTableModel* m, int column) {
  QStringList r;
  for (int row = 0; row < m->rowCount(); ++row) r << m->Cell(row, column);
  return r;
}

/// Every cell of the shown columns, row by row.
QStringList Cells(TFrmSensitiveTable& t) {
  QStringList r;
  const TSensitiveTableModel* m = t.Model();
  for (int row = 0; row < m->rowCount(); ++row)
    for (int c = 0; c < m->columnCount(); ++c)
      if (!t.Grid()->isColumnHidden(c)) r << m->Cell(row, c);
  return r;
}

/// Whether a curtailment ("X1".."X5") or market price ("S1".."S5") column
/// of the single-factor table.
bool CurtailmentOrMarketColumn(const QString& field) {
  return field.size() == 2 && (field[0] == 'X' || field[0] == 'S') && field[1].isDigit();
}

/// Whether a table is its empty layout: `labels` down the first column,
/// nothing else, every column shown but those of curtailment and the
/// market price (the wind farm of these tests uses neither).
void CheckLayout(TFrmSensitiveTable& t, const QStringList& labels) {
  const TSensitiveTableModel* m = t.Model();
  QCOMPARE(Column(m, 0), labels);
  for (int c = 1; c < m->columnCount(); ++c) {
    const QString field = m->Columns()[static_cast<size_t>(c)].Field;
    QCOMPARE(t.Grid()->isColumnHidden(c), CurtailmentOrMarketColumn(field));
    if (CurtailmentOrMarketColumn(field)) continue;
    for (int row = 0; row < m->rowCount(); ++row) QVERIFY(m->Cell(row, c).isEmpty());
  }
}

/// Every visible column at least as wide as its layout says, and wide
/// enough for its title and every text in it.
void CheckWidths(TFrmSensitiveTable& t, const std::vector<int>& widths) {
  const TSensitiveTableModel* m = t.Model();
  QTableView* grid = t.Grid();
  const QFontMetrics cells(grid->font()), titles(grid->horizontalHeader()->font());
  for (int c = 0; c < m->columnCount(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    const int w = grid->columnWidth(c);
    QVERIFY2(w >= widths[static_cast<size_t>(c)], qPrintable(QString::number(c)));
    QVERIFY(titles.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) < w);
    for (int row = 0; row < m->rowCount(); ++row)
      QVERIFY2(cells.horizontalAdvance(m->Cell(row, c)) < w, qPrintable(m->Cell(row, c)));
  }
}

/// Saves a picture of a widget when RAVO_SHOTS_DIR names a folder.
void Shot(QWidget& w, const char* name, QSize size) {
  const QByteArray dir = qgetenv("RAVO_SHOTS_DIR");
  if (dir.isEmpty()) return;
  w.resize(size);
  w.show();
  QCoreApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

/// A project with its three tables (made before any analysis, as the
/// main window makes them) and the set-up dialog.
struct TTables {
  TOpenProject O;
  TRecordingSink Sink;
  TFrmSensitiveMore More{*O.P, O.Config};
  TFrmSensitiveSingle Single{*O.P, O.Config};
  TFrmSensitiveCoefficient Coefficient{*O.P, O.Config};
  TFrmSensitive Dlg{*O.P, O.Config};

  TTables() {
    Dlg.show();
    if (!QTest::qWaitForWindowExposed(&Dlg)) throw std::runtime_error("dialog not shown");
  }
  void LoadAll() {
    More.LoadData();
    Single.LoadData();
    Coefficient.LoadData();
  }
  /// Investment with all its schemes (the first typed as -20%), output
  /// with its first and last.
  bool RunSingle() {
    QTableView* g = Dlg.SingleGrid();
    ClickCell(g, 0, 0);
    if (!TypeInCell(g, 0, 3, "-20%")) return false;
    ClickCell(g, 1, 2);
    ClickCell(g, 1, 10);
    QTest::mouseClick(Dlg.AnalyseButton(), Qt::LeftButton);
    LoadAll();
    return Dlg.LastStatus() == srDone;
  }
  /// Investment and electricity price changed together in positions 1 and 3.
  bool RunMulti() {
    QTest::mouseClick(Dlg.MultiChoice(), Qt::LeftButton);
    ClickCell(Dlg.MoreGrid(), 0, 0);
    ClickCell(Dlg.MoreGrid(), 2, 0);
    QTest::mouseClick(Dlg.SchemeCheck(0), Qt::LeftButton);
    QTest::mouseClick(Dlg.SchemeCheck(2), Qt::LeftButton);
    QTest::mouseClick(Dlg.AnalyseButton(), Qt::LeftButton);
    LoadAll();
    return Dlg.LastStatus() == srDone;
  }
};

}  // namespace

class TestSensitiveTables : public QObject {
  Q_OBJECT
private slots:
  void beforeAnyAnalysis();
  void singleFactorTable();
  void coefficientTable();
  void multiFactorTable();
  void bothKindsOfResultsAreKept();
  void resultThatCannotBeShown();
};

void TestSensitiveTables::beforeAnyAnalysis() {
  TTables t;
  QCOMPARE(t.More.Heading()->text(), QString("多因素敏感性分析"));
  QCOMPARE(t.Single.Heading()->text(), QString("单因素敏感性分析"));
  QCOMPARE(t.Coefficient.Heading()->text(), QString("敏感性系数与临界点"));
  // A new project holds single-factor choices without results: the
  // multi-factor and coefficient tables show their layouts, the
  // single-factor table its labels and changes without values.
  CheckLayout(t.More, kMoreLayout);
  CheckLayout(t.Coefficient, CoefficientLayout());
  const TSensitiveTableModel* m = t.Single.Model();
  QCOMPARE(m->rowCount(), 1 + static_cast<int>(Targets(t.O.Db()).size()));
  QCOMPARE(m->Cell(0, 0), QString("变化幅度（%）"));
  QCOMPARE(m->Cell(0, m->FieldColumn("T1")), QString("-10"));
  QCOMPARE(m->Cell(0, m->FieldColumn("L5")), QString("15"));
  for (int row = 1; row < m->rowCount(); ++row)
    for (int c = 1; c < m->columnCount(); ++c) QVERIFY(m->Cell(row, c).isEmpty());
  QVERIFY(t.Sink.Messages.empty());

  // Scrolled to its last column, the single-factor table still shows the
  // labels at its left edge.
  t.Single.resize(900, 400);
  t.Single.show();
  QVERIFY(QTest::qWaitForWindowExposed(&t.Single));
  auto* grid = static_cast<TSensitiveGrid*>(t.Single.Grid());
  grid->scrollTo(m->index(3, m->FieldColumn("L5")));
  QVERIFY(grid->horizontalScrollBar()->value() > 0);
  QTableView* frozen = grid->FrozenView();
  QVERIFY(frozen->isVisible());
  QCOMPARE(frozen->horizontalScrollBar()->value(), 0);
  QCOMPARE(frozen->geometry().left(), grid->viewport()->geometry().left());
  QCOMPARE(frozen->geometry().width(), grid->columnWidth(0));
  QCOMPARE(frozen->indexAt(QPoint(5, 5)).column(), 0);
  grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
  QCOMPARE(frozen->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
  Shot(t.Single, "single-factor-layout-scrolled.png", {900, 400});
}

void TestSensitiveTables::singleFactorTable() {
  TTables t;
  const int fullHeading = t.Single.Heading()->maximumWidth();
  QVERIFY(t.RunSingle());
  TDatabase& db = t.O.Db();
  const TSensitiveTableModel* m = t.Single.Model();
  QTableView* grid = t.Single.Grid();

  // Titles: "指标", then each factor's name over its five schemes
  // (curtailment and the market price last).
  QCOMPARE(m->columnCount(), 31);
  QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("指标"));
  QCOMPARE(m->headerData(0, Qt::Horizontal, TSensitiveTableModel::kBandRole).toString(), QString());
  QCOMPARE(m->headerData(0, Qt::Horizontal, TSensitiveTableModel::kTitleRole).toString(), QString("指标"));
  const char* const letters[4] = {"T", "C", "D", "L"};
  for (int f = 0; f < 4; ++f)
    for (int k = 1; k <= 5; ++k) {
      const int c = m->FieldColumn(QString("%1%2").arg(letters[f]).arg(k));
      QCOMPARE(c, 1 + 5 * f + k - 1);
      QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), QString("方案%1").arg(k));
      QCOMPARE(m->headerData(c, Qt::Horizontal, TSensitiveTableModel::kBandRole).toString(), kFactors[f]);
      QCOMPARE(m->headerData(c, Qt::Horizontal, TSensitiveTableModel::kTitleRole).toString(),
               kFactors[f] + QString("|方案%1").arg(k));
    }
  std::vector<int> widths(21, 80);
  widths[0] = 240;
  CheckWidths(t.Single, widths);

  // Shown: the ticked schemes of the ticked factors.
  QStringList shown;
  for (int c = 1; c < m->columnCount(); ++c)
    if (!grid->isColumnHidden(c)) shown << m->Columns()[static_cast<size_t>(c)].Field;
  QCOMPARE(shown, (QStringList{"T1", "T2", "T3", "T4", "T5", "C1", "C5"}));
  QStringList changes;
  for (const QString& f : shown) changes << m->Cell(0, m->FieldColumn(f));
  QCOMPARE(changes, (QStringList{"-20", "-5", "5", "10", "15", "-10", "15"}));
  QVERIFY(t.Single.Heading()->maximumWidth() < fullHeading);
  QVERIFY(t.Single.Heading()->maximumWidth() >= 240 + 7 * 80);

  // Every result cell as the file holds it.
  const auto targets = Targets(db);
  QCOMPARE(m->rowCount(), 1 + static_cast<int>(targets.size()));
  for (size_t i = 0; i < targets.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    QCOMPARE(m->Cell(row, 0), Labelled(targets[i]));
    for (const QString& f : shown) {
      const int sid = f.startsWith('T') ? 1 : 2;
      const int svid = SchemeID(db, sid, f.mid(1).toInt() - 1);
      const QString expected = StoredResult(db, sid, svid, targets[i].first);
      QVERIFY2(!expected.isEmpty(), qPrintable(f));
      QCOMPARE(m->Cell(row, m->FieldColumn(f)), expected);
      QCOMPARE(m->data(m->index(row, m->FieldColumn(f)), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
               int(Qt::AlignRight));
    }
  }
  // The name column stays in place when the grid scrolls sideways.
  QVERIFY(t.Single.findChild<QTableView*>("FrozenColumns"));
  for (int c = 0; c < m->columnCount(); ++c)
    QCOMPARE(static_cast<TSensitiveGrid*>(grid)->FrozenView()->isColumnHidden(c), c != 0);

  Shot(t.Single, "single-factor-table.png", {1260, 420});
  Shot(t.Dlg, "setup-dialog-single.png", {640, 440});
}

void TestSensitiveTables::coefficientTable() {
  TTables t;
  QVERIFY(t.RunSingle());
  TDatabase& db = t.O.Db();
  const TSensitiveTableModel* m = t.Coefficient.Model();
  const TParamManager& pm = *t.O.P->ParamManager();
  enum { Name, Rate, Profit, Coefficient, Critical };
  QCOMPARE(m->columnCount(), 5);
  const QStringList titles{"敏感性因素", "变化幅度（%）", "内部收益率（%）", "敏感度系数", "临界点（%）"};
  for (int c = 0; c < 5; ++c) QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), titles[c]);
  CheckWidths(t.Coefficient, {200, 100, 145, 100, 100});

  // The base case: the project's after-tax IRR as stored.
  const double baseIrr = [&] {
    TStatement st(db, "select Value from Params where Name=?");
    st.Bind(1, kIrr);
    return st.Step() ? st.GetDouble(0) : std::nan("");
  }();
  const TParameter* irr = pm.GetParamByName(kIrr);
  QCOMPARE(m->Cell(0, Name), QString("基本方案"));
  QCOMPARE(m->Cell(0, Profit),
           QString::fromStdString(FormatFixed(static_cast<Extended>(baseIrr) / irr->Factor(), std::max(0, -irr->RoundUp()))));

  // One row per ticked scheme: investment's five, then output's two.
  QCOMPARE(m->rowCount(), 8);
  QCOMPARE(Column(m, Name), (QStringList{"基本方案", kFactors[0], kFactors[0], kFactors[0], kFactors[0], kFactors[0],
                                         kFactors[1], kFactors[1]}));
  QCOMPARE(Column(m, Rate), (QStringList{"", "-20", "-5", "5", "10", "15", "-10", "15"}));
  const struct {
    int Row, Sid, Position;
    double Change;
  } schemes[] = {{1, 1, 0, -0.2}, {2, 1, 1, -0.05}, {3, 1, 2, 0.05}, {4, 1, 3, 0.1},
                 {5, 1, 4, 0.15}, {6, 2, 0, -0.1},  {7, 2, 4, 0.15}};
  for (const auto& s : schemes) {
    const int svid = SchemeID(db, s.Sid, s.Position);
    QCOMPARE(m->Cell(s.Row, Profit), StoredResult(db, s.Sid, svid, kIrr));
    // The coefficient: relative change of the IRR over the relative change.
    const TParameter* coefficient = pm.GetParamByName(s.Sid == 1 ? "敏感性系数1" : "敏感性系数2");
    const double factor = coefficient->Factor() == 0 ? 1 : coefficient->Factor();
    QCOMPARE(m->Cell(s.Row, Coefficient),
             QString::fromStdString(FormatFixed(coefficient->GetParamValues(s.Position) / factor, 4)));
    const double byHand = ((StoredValue(db, s.Sid, svid, kIrr) - baseIrr) / baseIrr) / s.Change;
    QVERIFY2(std::abs(m->Cell(s.Row, Coefficient).toDouble() * factor - byHand) < 1e-3,
             qPrintable(m->Cell(s.Row, Coefficient) + " / " + QString::number(byHand)));
  }
  // The critical point of each factor, shown once like the factor's name.
  for (const auto& [sid, first, last] : {std::tuple{1, 1, 5}, std::tuple{2, 6, 7}}) {
    const TParameter* critical = pm.GetParamByName(sid == 1 ? "临界点1" : "临界点2");
    const QString c = QString::fromStdString(CriticalPointText(critical->Value(), critical->Factor()));
    QVERIFY(!c.isEmpty());
    for (int row = first; row <= last; ++row) {
      QCOMPARE(m->Cell(row, Critical), c);
      QCOMPARE(m->ShownCell(row, Critical), row == first ? c : QString());
      QCOMPARE(m->ShownCell(row, Name), row == first ? kFactors[sid - 1] : QString());
      QCOMPARE(m->data(m->index(row, Name)).toString(), m->ShownCell(row, Name));
    }
  }
  Shot(t.Coefficient, "coefficient-table.png", {700, 300});

  // Two factors without a critical point within ±100 % each show "—":
  // a repeated critical point is hidden within its factor only.
  for (const char* name : {"临界点1", "临界点2"}) {
    pm.GetParamByName(name)->SetValue(0);
    pm.GetParamByName(std::string(name) + "不存在")->SetValue(1);
  }
  t.Coefficient.LoadData();
  QCOMPARE(m->ShownCell(1, Critical), QString("—"));
  QCOMPARE(m->ShownCell(2, Critical), QString());
  QCOMPARE(m->ShownCell(6, Critical), QString("—"));
  QCOMPARE(m->ShownCell(7, Critical), QString());
  // The multi-factor table has nothing to show.
  CheckLayout(t.More, kMoreLayout);

}

void TestSensitiveTables::multiFactorTable() {
  TTables t;
  QVERIFY(t.RunMulti());
  TDatabase& db = t.O.Db();
  const TSensitiveTableModel* m = t.More.Model();
  QCOMPARE(m->columnCount(), 6);
  QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("敏感性因素及评价指标"));
  for (int k = 1; k <= 5; ++k) {
    QCOMPARE(m->headerData(k, Qt::Horizontal).toString(), QString("方案%1").arg(k));
    QVERIFY(!t.More.Grid()->isColumnHidden(k));
  }
  CheckWidths(t.More, {300, 80, 80, 80, 80, 80});
  auto row = [&](int r) {
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c) cells << m->Cell(r, c);
    return cells;
  };
  QCOMPARE(row(0), (QStringList{"投资变化幅度", "-10%", "", "5%", "", ""}));
  QCOMPARE(row(1), (QStringList{"产量变化幅度", "", "", "", "", ""}));
  QCOMPARE(row(2), (QStringList{"电价变化幅度", "-10%", "", "5%", "", ""}));
  QCOMPARE(row(3), (QStringList{"利率变化幅度", "", "", "", "", ""}));
  QCOMPARE(row(4), (QStringList{"              评价指标", "", "", "", "", ""}));
  const auto targets = Targets(db);
  QCOMPARE(m->rowCount(), 5 + static_cast<int>(targets.size()));
  for (size_t i = 0; i < targets.size(); ++i) {
    const QStringList cells = row(5 + static_cast<int>(i));
    QCOMPARE(cells[0], Labelled(targets[i]));
    // Positions 1 and 3 were computed; their results stand under no factor, by position.
    for (int k : {0, 2}) {
      const QString expected = StoredResult(db, kMultiFactorResultsID, k + 1, targets[i].first);
      QVERIFY(!expected.isEmpty());
      QCOMPARE(cells[k + 1], expected);
    }
    for (int k : {1, 3, 4}) QCOMPARE(cells[k + 1], QString());
  }
  QCOMPARE(t.More.Grid()->currentIndex().row(), 0);
  // No column of this table stays in place.
  QVERIFY(t.More.findChild<QTableView*>("FrozenColumns")->isHidden());
  // The single-factor tables show their layouts.
  CheckLayout(t.Single, kSingleLayout);
  CheckLayout(t.Coefficient, CoefficientLayout());

  Shot(t.More, "multi-factor-table.png", {720, 440});
  t.Dlg.Memo()->clear();
  Shot(t.Dlg, "setup-dialog-multi.png", {640, 440});
}

void TestSensitiveTables::bothKindsOfResultsAreKept() {
  // Whatever is stored, Init shows the layout; LoadData shows the results
  // of the table's own kind, and a run of the other kind keeps them.
  TTables t;
  QVERIFY(t.RunSingle());
  t.More.LoadData();
  CheckLayout(t.More, kMoreLayout);
  const QStringList single = Cells(t.Single), coefficients = Cells(t.Coefficient);
  QVERIFY(!StoredResult(t.O.Db(), 1, SchemeID(t.O.Db(), 1, 0), kIrr).isEmpty());
  QVERIFY(single.contains(StoredResult(t.O.Db(), 1, SchemeID(t.O.Db(), 1, 0), kIrr)));
  t.Single.Init();
  CheckLayout(t.Single, kSingleLayout);
  t.Coefficient.Init();
  CheckLayout(t.Coefficient, CoefficientLayout());

  // A multi-factor analysis after it: both side by side.
  QVERIFY(t.RunMulti());
  QCOMPARE(Cells(t.Single), single);
  QCOMPARE(Cells(t.Coefficient), coefficients);
  QCOMPARE(t.More.Model()->Cell(0, 1), QString("-10%"));
  QVERIFY(!t.More.Model()->Cell(7, 1).isEmpty());
  // And a single-factor analysis again keeps the multi-factor results.
  const QStringList more = Cells(t.More);
  QCOMPARE(t.O.Model().CalcAnalysis(t.O.Model().StoredChoices(smSingle)).Status, srDone);
  t.LoadAll();
  QCOMPARE(Cells(t.More), more);
  QCOMPARE(Cells(t.Single), single);
  // Init hides no column, even after a load that hid some.
  t.Single.Init();
  CheckLayout(t.Single, kSingleLayout);
  t.More.Init();
  CheckLayout(t.More, kMoreLayout);
  QVERIFY(t.Sink.Messages.empty());
}

void TestSensitiveTables::resultThatCannotBeShown() {
  TTables t;
  QVERIFY(t.RunSingle());
  // A result whose rounding digit no number can be rounded to.
  t.O.Db().Execute("update SensitiveTargetResult set Roundup=25 where Name=?", kIrr);
  t.O.Model().LoadData();
  t.Single.LoadData();
  QCOMPARE(t.Sink.Messages.size(), size_t(1));
  QCOMPARE(t.Sink.Messages[0].Type, mtError);
  QVERIFY2(QString::fromStdString(t.Sink.Last()).contains("超出-20～20"), t.Sink.Last().c_str());
  CheckLayout(t.Single, kSingleLayout);
  t.Coefficient.LoadData();
  QCOMPARE(t.Sink.Messages.size(), size_t(2));
  CheckLayout(t.Coefficient, CoefficientLayout());
}

RAVO_GUI_TEST(TestSensitiveTables);
#include "test_sensitive_tables.moc"
