// The report view: every report of every kind of project shows the cells
// of the report table, with its heading, its two-level year titles drawn
// as one cell over their years, frozen columns that stay while the rest
// scrolls, numbers of a run shown once, the note, a bar over numbers that
// predate the last change of the inputs, and the reason a report could not
// be built.
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "engine/uNotDefined.h"
#include "reports/uReportGrid.h"
#include "test_report_helpers.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::QS;
using ravo::test::TReportFixture;

Q_DECLARE_METATYPE(ravo::TProjectSort)
Q_DECLARE_METATYPE(ravo::TProjectType)
Q_DECLARE_METATYPE(ravo::TFormatType)

namespace {

/// Every cell of a model as shown.
QStringList Texts(const QAbstractItemModel* m) {
  QStringList out;
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data().toString();
  return out;
}

bool Shown(QWidget* w) { return w->isVisibleTo(w->window()); }

}  // namespace

class TestReportView : public QObject {
  Q_OBJECT
private slots:
  void showsTheCoreTable_data();
  void showsTheCoreTable();
  void headingAndYearTitles();
  void twoLevelTitlesSpanTheirYears();
  void frozenColumnsStayWhileScrolling();
  void repeatedNumbersShownOnce();
  void note_data();
  void note();
  void staleResultsAreFlagged();
  void missingParameterIsReported();
  void reportWithoutTable();
};

void TestReportView::showsTheCoreTable_data() {
  QTest::addColumn<TProjectSort>("sort");
  QTest::addColumn<TProjectType>("type");
  QTest::addColumn<int>("yearStyle");
  QTest::addColumn<TFormatType>("digits");
  QTest::newRow("独资 风电") << psSole << ptWindPower << 0 << ftFour;
  QTest::newRow("合资 光伏, 日历年") << psJoint << ptPv << 1 << ftFour;
  QTest::newRow("收购 风电, 两位小数") << psPurchase << ptWindPower << 0 << ftTwoNull;
}

void TestReportView::showsTheCoreTable() {
  QFETCH(TProjectSort, sort);
  QFETCH(TProjectType, type);
  QFETCH(int, yearStyle);
  QFETCH(TFormatType, digits);
  TReportFixture f(sort, type);
  f.Main->Config().SetYearStyle(yearStyle);
  f.Main->Config().SetDigitsSumPrice(digits);
  f.Main->Config().SetDigitsFactor(digits);

  int reports = 0;
  for (int id : ReportsOfSort(sort)) {
    if (IsSensitivityReport(id)) continue;
    ++reports;
    f.Show(id);
    const TReportTable core = f.Core(id);
    const QByteArray what = QByteArray::number(id);
    QVERIFY2(core.Ok(), core.Error.c_str());
    QCOMPARE(f.Page()->CurrentView(), f.View());
    QCOMPARE(f.Project->CurModule(), miReport);
    QCOMPARE(f.View()->ReportID(), id);
    QCOMPARE(f.View()->lblTitle()->text(), QS(GetReportHeading(id)));

    const QAbstractItemModel* m = f.View()->grdReport()->model();
    QCOMPARE(m->columnCount(), static_cast<int>(core.Columns.size()));
    QCOMPARE(m->rowCount(), static_cast<int>(core.Rows.size()));
    QVERIFY2(m->rowCount() > 0, what);
    for (int c = 0; c < m->columnCount(); ++c) {
      const auto [band, caption] = HeaderTitles(m, c);
      QCOMPARE(caption, QS(core.Columns[static_cast<size_t>(c)].Caption));
      QCOMPARE(band, QS(core.Columns[static_cast<size_t>(c)].Band));
    }
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c) {
        const QString text = m->index(r, c).data().toString();
        QCOMPARE(text, QS(core.DisplayText(static_cast<size_t>(r), static_cast<size_t>(c))));
        // Rounded by the setting, shown with four decimals.
        if (digits == ftTwoNull && core.Columns[static_cast<size_t>(c)].Numeric() && !text.isEmpty() &&
            text != QS(kNotDefinedText))
          QVERIFY2(text.endsWith("00"), qPrintable(text));
      }
    QCOMPARE(f.View()->grdReport()->FrozenColumns(), core.FrozenColumns);
    QVERIFY(!Shown(f.View()->NeedCalBar()));
    QVERIFY(!Shown(f.View()->ErrorBar()));
  }
  QCOMPARE(reports, sort == psJoint ? 11 : 10);
  QVERIFY(f.Sink.Messages.empty());
}

void TestReportView::headingAndYearTitles() {
  TReportFixture f;  // a wind farm: 2 construction years, 20 operation years, from 2025
  f.Show(3);
  QLabel* title = f.View()->lblTitle();
  QCOMPARE(title->text(), QString("利润与利润分配表"));
  QCOMPARE(title->font().pixelSize(), 20);
  QVERIFY(title->font().bold());
  QCOMPARE(f.View()->findChild<QWidget*>("pnlTop")->height(), 41);

  const QAbstractItemModel* m = f.View()->grdReport()->model();
  QCOMPARE(m->columnCount(), 3 + 22);
  const std::vector<std::pair<QString, QString>> nth = {
      {"", "序号"}, {"", "项目"}, {"", "合计"}, {"建设期", "第1年"}, {"建设期", "第2年"}, {"运营期", "第3年"}};
  for (int c = 0; c < 6; ++c) QCOMPARE(HeaderTitles(m, c), nth[static_cast<size_t>(c)]);
  QCOMPARE(HeaderTitles(m, 24), std::make_pair(QString("运营期"), QString("第22年")));

  f.Main->Config().SetYearStyle(1);
  f.Show(3);
  QCOMPARE(HeaderTitles(m, 3), std::make_pair(QString("建设期"), QString("2025年")));
  QCOMPARE(HeaderTitles(m, 5), std::make_pair(QString("运营期"), QString("2027年")));

  // A narrow table has its heading centred over it, not over the view.
  f.Show(10);
  QCOMPARE(title->text(), QString("财务指标汇总表"));
  QVERIFY(title->width() >= f.View()->grdReport()->ColumnsWidth());
  QVERIFY(title->width() < f.View()->width());
  QCOMPARE(title->alignment(), Qt::AlignCenter);
}

void TestReportView::twoLevelTitlesSpanTheirYears() {
  TReportFixture f;
  f.Show(3);
  TReportGrid* grid = f.View()->grdReport();
  auto* header = qobject_cast<TTwoLevelHeader*>(grid->horizontalHeader());
  QVERIFY(header);
  QVERIFY(header->HasBands());
  QCOMPARE(header->height(), 2 * header->LineHeight());
  QCOMPARE(header->BandRange(0), std::make_pair(0, 0));
  QCOMPARE(header->BandRange(4), std::make_pair(3, 4));
  QCOMPARE(header->BandRange(5), std::make_pair(5, 24));
  QCOMPARE(header->BandRange(24), std::make_pair(5, 24));

  // Painted: between two operation years the upper half is one cell (no
  // dividing line), the lower half has the line.  Take a boundary well
  // away from the title "运营期".
  grid->horizontalScrollBar()->setValue(0);
  const QImage img = header->grab().toImage();
  const int spanLeft = header->sectionViewportPosition(5);
  const int spanRight = header->sectionViewportPosition(24) + header->sectionSize(24);
  // The title stands in the middle of its cell or of the part of it in
  // view (right of the frozen columns).
  const int inset = grid->FrozenView()->isVisible() ? grid->FrozenView()->width() : 0;
  const int centre = (spanLeft + spanRight) / 2;
  const int seenCentre = (std::max(spanLeft, inset) + std::min(spanRight, header->width())) / 2;
  int boundary = -1;
  for (int k = 6; k <= 24 && boundary < 0; ++k) {
    const int x = header->sectionViewportPosition(k);
    if (x > inset + 5 && x < img.width() - 5 && std::abs(x - centre) > 80 && std::abs(x - seenCentre) > 80)
      boundary = x;
  }
  QVERIFY2(boundary > 0, "no boundary in view");
  const int upperY = header->height() / 4;
  const int lowerY = header->height() * 3 / 4;
  auto lineAt = [&](int y) {
    const QRgb background = img.pixel(boundary - 6, y);
    for (int x = boundary - 2; x <= boundary + 1; ++x)
      if (img.pixel(x, y) != background) return true;
    return false;
  };
  QVERIFY(!lineAt(upperY));
  QVERIFY(lineAt(lowerY));

  // The indicator list has one title line.
  f.Show(10);
  QVERIFY(!header->HasBands());
  QCOMPARE(header->height(), header->LineHeight());
}

void TestReportView::frozenColumnsStayWhileScrolling() {
  TReportFixture f;
  f.Show(5);  // long enough to scroll both ways
  TReportGrid* grid = f.View()->grdReport();
  QTableView* frozen = grid->FrozenView();
  QVERIFY(frozen->isVisible());
  for (int c = 0; c < grid->model()->columnCount(); ++c) QCOMPARE(frozen->isColumnHidden(c), c >= 3);
  QCOMPARE(frozen->width(), grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2));
  QCOMPARE(frozen->horizontalHeader()->height(), grid->horizontalHeader()->height());

  // Scrolled to the last year, the number and label columns are still
  // there, on the rows of the scrolled grid.
  QScrollBar* h = grid->horizontalScrollBar();
  QVERIFY(h->maximum() > 0);
  h->setValue(h->maximum());
  QVERIFY(grid->columnViewportPosition(0) < 0);
  QCOMPARE(frozen->columnViewportPosition(0), 0);
  QCOMPARE(frozen->indexAt(QPoint(3, 3)).column(), 0);
  QScrollBar* v = grid->verticalScrollBar();
  QVERIFY(v->maximum() > 0);
  v->setValue(v->maximum());
  QCOMPARE(frozen->verticalScrollBar()->value(), v->value());
  const int last = grid->model()->rowCount() - 1;
  QCOMPARE(frozen->rowViewportPosition(last), grid->rowViewportPosition(last));

  // Selecting a row marks it in both parts.
  const QModelIndex cell = grid->model()->index(last, 10);
  grid->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QVERIFY(frozen->selectionModel()->isRowSelected(last, {}));

  // The balance sheet keeps two columns, the indicator list none.
  f.Show(9);
  QVERIFY(frozen->isVisible());
  QCOMPARE(frozen->width(), grid->columnWidth(0) + grid->columnWidth(1));
  f.Show(10);
  QVERIFY(!frozen->isVisible());

  // In a window too narrow for them the frozen columns scroll with the rest.
  f.Show(5);
  f.Main->resize(560, 500);
  QTest::qWait(20);
  QVERIFY(grid->viewport()->width() < 600);
  QVERIFY(!frozen->isVisible());
  f.Main->resize(1200, 760);
  QTest::qWait(20);
  QVERIFY(frozen->isVisible());
}

void TestReportView::repeatedNumbersShownOnce() {
  TReportFixture f;
  f.Show(6);  // the indicators under the cash flows all read "计算指标"
  const TReportTable core = f.Core(6);
  const QAbstractItemModel* m = f.View()->grdReport()->model();
  int hidden = 0;
  for (size_t r = 1; r < core.Rows.size(); ++r) {
    const std::string no = core.CellText(core.Rows[r], core.Columns[0]);
    if (no.empty() || no != core.CellText(core.Rows[r - 1], core.Columns[0])) continue;
    ++hidden;
    QCOMPARE(m->index(static_cast<int>(r), 0).data().toString(), QString());
    QCOMPARE(m->index(static_cast<int>(r), 0).data(Qt::ToolTipRole).toString(), QS(no));
  }
  QVERIFY2(hidden > 0, "no run of equal numbers");
  QCOMPARE(m->index(0, 0).data().toString(), QS(core.Rows[0].No));
}

void TestReportView::note_data() {
  QTest::addColumn<TProjectSort>("sort");
  QTest::addColumn<int>("id");
  QTest::addColumn<bool>("shown");
  QTest::newRow("总成本费用估算表") << psSole << 2 << true;
  QTest::newRow("财务计划现金流量表") << psSole << 5 << true;
  QTest::newRow("投资各方现金流量表") << psJoint << 15 << true;
  QTest::newRow("利润表没有注") << psSole << 3 << false;
  QTest::newRow("收购项目从不显示") << psPurchase << 2 << false;
}

void TestReportView::note() {
  QFETCH(TProjectSort, sort);
  QFETCH(int, id);
  QFETCH(bool, shown);
  TReportFixture f(sort);
  f.Show(id);
  QPlainTextEdit* memo = f.View()->mmRemark();
  QCOMPARE(Shown(memo), shown);
  if (!shown) return;
  QVERIFY(memo->isReadOnly());
  QVERIFY(memo->toPlainText().startsWith("注："));
  QCOMPARE(memo->toPlainText(), QS(f.Core(id).Note));
  // As high as its text: nothing to scroll, and far less than the view.
  QTest::qWait(20);
  QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
  QVERIFY(memo->height() < f.View()->height() / 3);
  QVERIFY(f.View()->grdReport()->height() > memo->height());
}

void TestReportView::staleResultsAreFlagged() {
  TReportFixture f(psSole, ptWindPower, false);
  // Never calculated.
  f.Show(3);
  QVERIFY(Shown(f.View()->NeedCalBar()));
  QVERIFY(f.View()->NeedCalBar()->text().contains("请先计算"));

  QVERIFY(f.Main->CalcAll());
  f.Show(3);
  QVERIFY(!Shown(f.View()->NeedCalBar()));
  const QStringList calculated = Texts(f.View()->grdReport()->model());

  // An input changes: the old numbers are shown, flagged.
  const Extended price = f.Project->GetValueByName("电价各年相同输入值");
  QVERIFY(f.Edit("电价各年相同输入值", price * 1.2));
  f.Show(3);
  QVERIFY(Shown(f.View()->NeedCalBar()));
  QCOMPARE(Texts(f.View()->grdReport()->model()), calculated);

  // Calculated again: new numbers, no bar.
  QVERIFY(f.Main->CalcAll());
  f.Show(3);
  QVERIFY(!Shown(f.View()->NeedCalBar()));
  QVERIFY(Texts(f.View()->grdReport()->model()) != calculated);
  QVERIFY(f.Sink.Messages.empty());
}

void TestReportView::missingParameterIsReported() {
  TReportFixture f(psJoint);
  // Six partners, while the file holds the shares of five: a damaged file
  // (the input rules refuse the count), so it is written directly.
  TParameter& count = f.Project->ParamManager()->Param("合资企业个数");
  count.SetValue(6);
  count.SaveValue();
  f.Sink.Messages.clear();
  f.Show(1);
  const TReportTable core = f.Core(1);
  QVERIFY(!core.Ok());
  QLabel* bar = f.View()->ErrorBar();
  QVERIFY(Shown(bar));
  QVERIFY(bar->text().contains("合资企业6股份"));
  QCOMPARE(f.Sink.Texts(), std::vector<std::string>{core.Error});
  // The rows built before the failure stay.
  QCOMPARE(f.View()->grdReport()->model()->rowCount(), static_cast<int>(core.Rows.size()));
  QVERIFY(core.Rows.size() > 0);

  // Another report of the same project is fine, and the bar goes.
  f.Show(4);
  QVERIFY(!Shown(bar));
  QCOMPARE(f.Sink.Messages.size(), size_t(1));
}

void TestReportView::reportWithoutTable() {
  TReportFixture f;
  f.Show(3);
  QVERIFY(f.View()->grdReport()->model()->rowCount() > 0);
  // "资金来源与运用表" has no table: an empty grid under its own heading.
  f.Show(8);
  QCOMPARE(f.View()->lblTitle()->text(), QString("资金来源与运用表"));
  QCOMPARE(f.View()->grdReport()->model()->columnCount(), 0);
  QCOMPARE(f.View()->grdReport()->model()->rowCount(), 0);
  QVERIFY(!f.View()->grdReport()->FrozenView()->isVisible());
  QVERIFY(!Shown(f.View()->ErrorBar()));
  QVERIFY(!Shown(f.View()->NeedCalBar()));
  QVERIFY(!Shown(f.View()->mmRemark()));
  QVERIFY(f.Sink.Messages.empty());
}

RAVO_GUI_TEST(TestReportView);
#include "test_report_view.moc"
