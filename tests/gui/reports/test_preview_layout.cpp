// The printed layout without painting: how the years of a report are split
// into blocks (groups of 7, 8 or 9, the single block centred), the period
// headings over them, the fixed arrangement of the indicator list, the
// sensitivity tables, and how the blocks are put on pages.
#include <QtTest>
#include <numeric>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "reports/uPageLayout.h"
#include "reports/uPreviewSource.h"

using namespace ravo;
using namespace ravo::gui;

namespace {

constexpr double kEps = 1e-9;

/// A report table shaped like the ones BuildReport makes: No, Name, (sum),
/// then years 1..years, the first `build` under "建设期".
TReportTable YearTable(TReportLayout layout, int years, int build) {
  TReportTable t;
  t.ID = layout == rlBalance ? 9 : layout == rlPerformance ? 17 : layout == rlInvestment ? 1 : 3;
  t.Layout = layout;
  t.CalcYears = years;
  t.BuildYears = build;
  if (layout != rlPerformance) t.Columns.push_back({ckNo, 0, "No", "", "序号", 10, caLeft});
  t.Columns.push_back({ckName, 0, "Name", "", "项目", 20, caLeft});
  if (layout == rlYear || layout == rlInvestment) t.Columns.push_back({ckSum, 0, "SumValue", "", "合计", 15, caLeft});
  for (int k = 1; k <= years; ++k) {
    const std::string band = layout == rlInvestment ? "计算期" : k <= build ? "建设期" : "运营期";
    t.Columns.push_back({ckYear, k, "Value" + std::to_string(k), band, "第" + std::to_string(k) + "年", 15, caLeft});
  }
  TReportRow row;
  row.No = "1";
  row.Name = "销售收入";
  for (int k = 1; k <= years; ++k) row.SetYear(k, 100.0 * k);
  t.Rows.push_back(row);
  return t;
}

std::string Num(double v) {
  QString s = QString::number(v, 'f', 2);
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return s.toStdString();
}

std::string Range(const std::vector<int>& years) {
  if (years.empty()) return "-";
  if (years.size() == 1) return std::to_string(years.front());
  return std::to_string(years.front()) + "-" + std::to_string(years.back());
}

/// "1-7@0.75 建设期(1-2) 运营期(3-7); 8@0.75 运营期(8)": each block's years,
/// its left edge, and which years each heading stands over (found from
/// the positions, so a heading out of place shows).
std::string Describe(const TPrintSource& s, const std::vector<TPageBlock>& blocks) {
  std::string out;
  for (const TPageBlock& b : blocks) {
    if (!out.empty()) out += "; ";
    out += Range(b.Years) + "@" + Num(b.Left());
    for (const TBlockHeading& h : b.Headings) {
      std::vector<int> under;
      for (const TBlockColumn& c : b.Columns) {
        const TPrintColumn& col = s.Columns[static_cast<size_t>(c.Column)];
        if (col.Year > 0 && c.Left >= h.Left - kEps && c.Left + c.Width <= h.Left + h.Width + kEps)
          under.push_back(col.Year);
      }
      out += " " + h.Text + "(" + Range(under) + ")";
    }
  }
  return out;
}

/// Blocks with only row heights, for the pagination.
std::vector<TPageBlock> Blocks(const std::vector<std::vector<double>>& rows) {
  std::vector<TPageBlock> blocks;
  for (size_t i = 0; i < rows.size(); ++i) {
    TPageBlock b;
    b.Group = static_cast<int>(i) + 1;
    b.RowHeights = rows[i];
    blocks.push_back(b);
  }
  return blocks;
}

std::vector<double> Rows(int n, double h = kRowHeight) { return std::vector<double>(static_cast<size_t>(n), h); }

/// "1:1[0-21]@1.6 | 2:2[0-21]@0": per page, each slice as group[first-last]@top.
std::string Pages(const std::vector<TPageBlock>& blocks, const std::vector<TLaidOutPage>& pages) {
  std::string out;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p) out += " | ";
    out += std::to_string(p + 1) + ":";
    for (size_t i = 0; i < pages[p].Slices.size(); ++i) {
      const TPageSlice& s = pages[p].Slices[i];
      if (i) out += ",";
      out += std::to_string(blocks[static_cast<size_t>(s.Block)].Group) + "[";
      if (s.RowCount > 0) out += std::to_string(s.FirstRow) + "-" + std::to_string(s.FirstRow + s.RowCount - 1);
      out += "]@" + Num(s.Top);
    }
    if (pages[p].NoteTop) out += std::string(pages[p].Slices.empty() ? "" : ",") + "note@" + Num(*pages[p].NoteTop);
  }
  return out;
}

/// Every row of every block printed once, in order, and nothing below the
/// footer (except a single row higher than a page).
void CheckPagination(const std::vector<TPageBlock>& blocks, const std::vector<TLaidOutPage>& pages,
                     const TPageGeometry& g) {
  std::vector<int> next(blocks.size(), 0);
  for (const TLaidOutPage& page : pages) {
    for (const TPageSlice& s : page.Slices) {
      QCOMPARE(s.FirstRow, next[static_cast<size_t>(s.Block)]);
      next[static_cast<size_t>(s.Block)] += s.RowCount;
      const auto& h = blocks[static_cast<size_t>(s.Block)].RowHeights;
      const double bottom = s.Top + kHeaderHeight +
                            std::accumulate(h.begin() + s.FirstRow, h.begin() + s.FirstRow + s.RowCount, 0.0);
      if (s.RowCount > 1) QVERIFY2(bottom <= g.Height - g.FooterHeight + kEps, qPrintable(QString::number(bottom)));
    }
  }
  for (size_t b = 0; b < blocks.size(); ++b) QCOMPARE(next[b], static_cast<int>(blocks[b].RowHeights.size()));
}

}  // namespace

class TestPreviewLayout : public QObject {
  Q_OBJECT
private slots:
  void yearGroups_data();
  void yearGroups();
  void fixedArrangementStaysCentred();
  void narrowPageTakesFewerYears();
  void outputInTenThousandKwhAndThePageHeader();
  void sensitivityFactorsStayTogether();
  void coefficientTableShowsNamesOnce();
  void pagination_data();
  void pagination();
  void longBlockContinuesWithItsTitles();
  void rowHigherThanAPage();
  void numbersFollowTheDigitSetting();
};

void TestPreviewLayout::yearGroups_data() {
  QTest::addColumn<int>("layout");
  QTest::addColumn<int>("years");
  QTest::addColumn<int>("build");
  QTest::addColumn<QString>("blocks");
  const int year = static_cast<int>(rlYear), balance = static_cast<int>(rlBalance);
  const int performance = static_cast<int>(rlPerformance), investment = static_cast<int>(rlInvestment);
  // (27.7 − (7 × 2.4 + 9.4)) ÷ 2 = 0.75: seven years centred.
  QTest::newRow("7 years, one centred block") << year << 7 << 2 << "1-7@0.75 建设期(1-2) 运营期(3-7)";
  QTest::newRow("5 years, narrower block centred") << year << 5 << 2 << "1-5@3.15 建设期(1-2) 运营期(3-5)";
  // More than one block: as few as fit, the years shared out evenly, so
  // that no page carries a lone year.
  QTest::newRow("8 years, two blocks of 4") << year << 8 << 2 << "1-4@0.75 建设期(1-2) 运营期(3-4); 5-8@0.75 运营期(5-8)";
  QTest::newRow("construction fills the first block")
      << year << 14 << 7 << "1-7@0.75 建设期(1-7); 8-14@0.75 运营期(8-14)";
  QTest::newRow("construction 3, operation from year 4")
      << year << 10 << 3 << "1-5@0.75 建设期(1-3) 运营期(4-5); 6-10@0.75 运营期(6-10)";
  QTest::newRow("construction over two blocks")
      << year << 16 << 9 << "1-6@0.75 建设期(1-6); 7-11@0.75 建设期(7-9) 运营期(10-11); 12-16@0.75 运营期(12-16)";
  QTest::newRow("no construction years") << year << 9 << 0 << "1-5@0.75 运营期(1-5); 6-9@0.75 运营期(6-9)";
  QTest::newRow("22 years: 6, 6, 5, 5") << year << 22 << 2
                                        << "1-6@0.75 建设期(1-2) 运营期(3-6); 7-12@0.75 运营期(7-12); "
                                           "13-17@0.75 运营期(13-17); 18-22@0.75 运营期(18-22)";
  QTest::newRow("25 years") << year << 25 << 3
                            << "1-7@0.75 建设期(1-3) 运营期(4-7); 8-13@0.75 运营期(8-13); 14-19@0.75 运营期(14-19); "
                               "20-25@0.75 运营期(20-25)";
  QTest::newRow("balance sheet, 8 years centred") << balance << 8 << 2 << "1-8@0.75 建设期(1-2) 运营期(3-8)";
  QTest::newRow("balance sheet, 16 years: two blocks of 8")
      << balance << 16 << 2 << "1-8@0.75 建设期(1-2) 运营期(3-8); 9-16@0.75 运营期(9-16)";
  QTest::newRow("years before an acquisition, 9 centred") << performance << 9 << 2 << "1-9@0.55 建设期(1-2) 运营期(3-9)";
  QTest::newRow("years before an acquisition, 10") << performance << 10 << 2
                                                  << "1-5@0.55 建设期(1-2) 运营期(3-5); 6-10@0.55 运营期(6-10)";
  QTest::newRow("investment plan: one heading") << investment << 2 << 1 << "1-2@6.75 计算期(1-2)";
  // Working capital in the first operation year: its column is printed too.
  QTest::newRow("investment plan with working capital") << investment << 3 << 2 << "1-3@5.55 计算期(1-3)";
}

void TestPreviewLayout::yearGroups() {
  QFETCH(int, layout);
  QFETCH(int, years);
  QFETCH(int, build);
  QFETCH(QString, blocks);
  const TPrintSource s = PrintSourceOfTable(YearTable(static_cast<TReportLayout>(layout), years, build), 4);
  const std::vector<TPageBlock> b = PlanBlocks(s, 27.7);
  QCOMPARE(QString::fromStdString(Describe(s, b)), blocks);
  // Every block repeats the title columns and places its cells without gaps.
  for (const TPageBlock& block : b) {
    QCOMPARE(block.Columns.front().Column, 0);
    for (size_t i = 1; i < block.Columns.size(); ++i)
      QVERIFY(std::abs(block.Columns[i].Left - block.Columns[i - 1].Left - block.Columns[i - 1].Width) < kEps);
    QVERIFY(block.Right() <= 27.7 + kEps);
  }
}

void TestPreviewLayout::fixedArrangementStaysCentred() {
  TReportTable t;
  t.ID = 10;
  t.Layout = rlIndicator;
  t.Columns = {{ckNo, 0, "No", "", "序号", 10, caLeft},
               {ckName, 0, "Name", "", "项目", 35, caLeft},
               {ckUnits, 0, "Units", "", "单位", 8, caCenter},
               {ckValue, 0, "Value", "", "数值", 15, caLeft}};
  const TPrintSource s = PrintSourceOfTable(t, 4);
  const auto lefts = [&](double width) {
    std::vector<double> l;
    const std::vector<TPageBlock> blocks = PlanBlocks(s, width);
    for (const TBlockColumn& c : blocks.front().Columns) l.push_back(std::round(c.Left * 100) / 100);
    return l;
  };
  QCOMPARE(lefts(27.7), (std::vector<double>{8.15, 10.15, 15.65, 17.15}));
  // On a portrait page the same arrangement, moved to stay centred.
  QCOMPARE(lefts(19.0), (std::vector<double>{3.8, 5.8, 11.3, 12.8}));
  // Never off the left edge.
  QCOMPARE(lefts(5.0).front(), 0.0);
  QCOMPARE(s.Columns[2].Caption, std::string("单位"));
  QCOMPARE(s.Columns[2].Align, paCenter);
  QCOMPARE(s.Columns[3].Caption, std::string("值"));
}

void TestPreviewLayout::narrowPageTakesFewerYears() {
  // A portrait page (19 cm) cannot hold seven years beside the titles:
  // fewer per block, all of them still printed once and in order.
  const TPrintSource s = PrintSourceOfTable(YearTable(rlYear, 10, 2), 4);
  const std::vector<TPageBlock> b = PlanBlocks(s, 19.0);
  std::vector<int> all;
  for (const TPageBlock& block : b) {
    QVERIFY2(block.Right() <= 19.0 + kEps, qPrintable(QString::number(block.Right())));
    QVERIFY(!block.Years.empty());
    all.insert(all.end(), block.Years.begin(), block.Years.end());
  }
  std::vector<int> want(10);
  std::iota(want.begin(), want.end(), 1);
  QCOMPARE(all, want);
  QCOMPARE(static_cast<int>(b.size()), 4);  // 3 + 3 + 2 + 2
}

void TestPreviewLayout::sensitivityFactorsStayTogether() {
  TSensitiveTable t;
  t.Fields = {"Name"};
  t.Columns = {"指标"};
  const char* factors[] = {"投资变化分析", "产量变化分析", "电价变化分析", "利率变化分析"};
  const char* letters[] = {"T", "C", "D", "L"};
  for (int f = 0; f < 4; ++f)
    for (int k = 1; k <= 5; ++k) {
      t.Fields.push_back(letters[f] + std::to_string(k));
      t.Columns.push_back(std::string(factors[f]) + "|方案" + std::to_string(k));
    }
  t.Rows.push_back(std::vector<std::string>(t.Columns.size(), "1.5"));
  t.Rows.back()[0] = "变化幅度（%）";
  const TPrintSource s = PrintSourceOfSensitive(t, 13);
  QCOMPARE(s.Title, std::string("单因素敏感性分析表"));

  const auto headings = [&](double width) {
    std::string out;
    for (const TPageBlock& b : PlanBlocks(s, width)) {
      out += "[";
      for (const TBlockHeading& h : b.Headings) out += h.Text.substr(0, 6) + std::to_string(std::lround(h.Width / 2.0));
      out += "]";
    }
    return out;
  };
  // Two factors of five schemes a page wide; on a narrower page a factor is
  // not split between blocks although two more columns would fit.
  QCOMPARE(QString::fromStdString(headings(27.7)), QString("[投资5产量5][电价5利率5]"));
  QCOMPARE(QString::fromStdString(headings(22.0)), QString("[投资5][产量5][电价5][利率5]"));
  QVERIFY(PlanBlocks(s, 27.7).front().Right() <= 27.7);
}

void TestPreviewLayout::coefficientTableShowsNamesOnce() {
  TSensitiveTable t;
  t.Fields = {"Name", "Rate", "Profit", "Coefficient", "Critical"};
  t.Columns = {"敏感性因素", "变化幅度（%）", "内部收益率（%）", "敏感度系数", "临界点（%）"};
  t.Rows = {{"基本方案", "", "10.68", "", ""},
            {"投资变化分析", "-10", "12.1", "-1.3", "-35.2"},
            {"投资变化分析", "10", "9.4", "-1.2", "-35.2"},
            {"产量变化分析", "-10", "8.9", "1.7", "-35.2"}};
  const TPrintSource s = PrintSourceOfSensitive(t, 14);
  std::vector<std::string> names, critical, rates;
  for (const auto& row : s.Rows) {
    names.push_back(row[0].Text);
    rates.push_back(row[1].Text);
    critical.push_back(row[4].Text);
  }
  QCOMPARE(names, (std::vector<std::string>{"基本方案", "投资变化分析", "", "产量变化分析"}));
  // The critical point repeats only within a factor; a new factor shows its own.
  QCOMPARE(critical, (std::vector<std::string>{"", "-35.2", "", "-35.2"}));
  QCOMPARE(rates, (std::vector<std::string>{"", "-10", "10", "-10"}));
  // Five columns fit one centred block.
  const std::vector<TPageBlock> b = PlanBlocks(s, 27.7);
  QCOMPARE(static_cast<int>(b.size()), 1);
  QVERIFY(std::abs(b.front().Left() - (27.7 - b.front().Width()) / 2) < kEps);
}

void TestPreviewLayout::pagination_data() {
  QTest::addColumn<QVector<int>>("rows");  // rows of 0.5 cm per block
  QTest::addColumn<bool>("titleEveryPage");
  QTest::addColumn<double>("note");
  QTest::addColumn<QString>("pages");
  // Printable 19 cm: title 1.6 on top, footer 0.8 below, so rows end at 18.2.
  QTest::newRow("two statements of 22 rows: one a page")
      << QVector<int>{22, 22} << false << 0.0 << "1:1[0-21]@1.6 | 2:2[0-21]@0";
  QTest::newRow("short blocks share a page") << QVector<int>{5, 5, 5} << false << 0.0 << "1:1[0-4]@1.6,2[0-4]@5.7,3[0-4]@9.8";
  QTest::newRow("a block that fits a page is not split")
      << QVector<int>{5, 30} << false << 0.0 << "1:1[0-4]@1.6 | 2:2[0-29]@0";
  QTest::newRow("a block longer than a page goes on at once")
      << QVector<int>{5, 60} << false << 0.0 << "1:1[0-4]@1.6,2[0-21]@5.7 | 2:2[22-55]@0 | 3:2[56-59]@0";
  QTest::newRow("title on every page") << QVector<int>{22, 22} << true << 0.0 << "1:1[0-21]@1.6 | 2:2[0-21]@1.6";
  QTest::newRow("note under the last block") << QVector<int>{22} << false << 1.0 << "1:1[0-21]@1.6,note@13.9";
  QTest::newRow("note without room goes to the next page")
      << QVector<int>{30} << false << 1.0 << "1:1[0-29]@1.6 | 2:note@0";
  QTest::newRow("a table without rows keeps its titles") << QVector<int>{0} << false << 0.0 << "1:1[]@1.6";
}

void TestPreviewLayout::pagination() {
  QFETCH(QVector<int>, rows);
  QFETCH(bool, titleEveryPage);
  QFETCH(double, note);
  QFETCH(QString, pages);
  std::vector<std::vector<double>> heights;
  for (int n : rows) heights.push_back(Rows(n));
  const std::vector<TPageBlock> blocks = Blocks(heights);
  TPageGeometry g;
  g.TitleEveryPage = titleEveryPage;
  const std::vector<TLaidOutPage> laid = Paginate(blocks, g, note);
  QCOMPARE(QString::fromStdString(Pages(blocks, laid)), pages);
  CheckPagination(blocks, laid, g);
  QVERIFY(laid.front().WithTitle);
  for (size_t p = 1; p < laid.size(); ++p) QCOMPARE(laid[p].WithTitle, titleEveryPage);
}

void TestPreviewLayout::longBlockContinuesWithItsTitles() {
  // Rows of different heights: a page takes rows while they fit, the
  // block goes on at the top of the next page with its titles again.
  std::vector<double> h;
  for (int i = 0; i < 80; ++i) h.push_back(i % 3 == 0 ? 0.9 : 0.5);
  const std::vector<TPageBlock> blocks = Blocks({h});
  TPageGeometry g;
  const std::vector<TLaidOutPage> laid = Paginate(blocks, g);
  QVERIFY(laid.size() >= 3);
  CheckPagination(blocks, laid, g);
  for (size_t p = 0; p + 1 < laid.size(); ++p) {
    // A page is only left when the next row does not fit on it.
    const TPageSlice& s = laid[p].Slices.back();
    double bottom = s.Top + kHeaderHeight;
    for (int r = s.FirstRow; r < s.FirstRow + s.RowCount; ++r) bottom += h[static_cast<size_t>(r)];
    QVERIFY(bottom + h[static_cast<size_t>(s.FirstRow + s.RowCount)] > g.Height - g.FooterHeight);
    QCOMPARE(laid[p + 1].Slices.front().Top, 0.0);
  }
}

void TestPreviewLayout::rowHigherThanAPage() {
  // A row that cannot fit any page is put alone on a page of its own and
  // the rows after it go on; the layout always ends.
  const std::vector<TPageBlock> blocks = Blocks({{0.5, 25.0, 0.5}});
  TPageGeometry g;
  const std::vector<TLaidOutPage> laid = Paginate(blocks, g);
  QCOMPARE(QString::fromStdString(Pages(blocks, laid)), QString("1:1[0-0]@1.6 | 2:1[1-1]@0 | 3:1[2-2]@0"));
}

void TestPreviewLayout::numbersFollowTheDigitSetting() {
  TReportTable t = YearTable(rlYear, 2, 1);
  t.Rows[0].SetYear(1, 12.3456);
  t.Rows[0].SetYear(2, 0.0);
  t.Rows[0].SumValue = 12.3456;
  struct TCase {
    TFormatType Digits;
    const char* Year1;
    const char* Year2;
  };
  // The percent and ten-thousand kinds print the decimals their values are
  // rounded to; zeros are printed.
  const TCase cases[] = {{ftOne, "12.3", "0.0"},       {ftTwoNull, "12.35", "0.00"}, {ftThree, "12.346", "0.000"},
                         {ftFour, "12.3456", "0.0000"}, {ftPercent, "12.35", "0.00"}, {ftWan, "12.3456", "0.0000"}};
  for (const TCase& c : cases) {
    const TPrintSource s = PrintSourceOfTable(t, PrintDecimals(c.Digits));
    const auto& row = s.Rows.front();
    QCOMPARE(row[3].Text, std::string(c.Year1));
    QCOMPARE(row[4].Text, std::string(c.Year2));
    QCOMPARE(*row[3].Number, 12.3456);
    QVERIFY(s.Columns[3].Numeric && s.Columns[3].Align == paRight);
  }
  // An empty cell stays empty.
  t.Rows[0].SumValue.reset();
  QCOMPARE(PrintSourceOfTable(t, 4).Rows.front()[2].Text, std::string());
  QVERIFY(!PrintSourceOfTable(t, 4).Rows.front()[2].Number);
}

void TestPreviewLayout::outputInTenThousandKwhAndThePageHeader() {
  TReportTable t = YearTable(rlYear, 2, 1);
  TReportRow output;
  output.No = "  ";
  output.Name = "上网电量(kW·h)";
  output.SetYear(1, 0.0);
  output.SetYear(2, 219876543.2109);
  output.SumValue = 219876543.2109;
  t.Rows.push_back(output);
  const TPrintSource s = PrintSourceOfTable(t, kPrintMoneyDecimals);
  // Nine digits with four decimals ran into the borders: 万kWh, two decimals.
  const auto& row = s.Rows[1];
  QCOMPARE(row[1].Text, std::string("上网电量(万kW·h)"));
  QCOMPARE(row[2].Text, std::string("21987.65"));
  QCOMPARE(row[3].Text, std::string("0.00"));
  QCOMPARE(row[4].Text, std::string("21987.65"));
  QVERIFY(std::abs(*row[4].Number - 21987.65432109) < 1e-9);
  // Money keeps its figures, with two decimals.
  QCOMPARE(s.Rows[0][4].Text, std::string("200.00"));
  QCOMPARE(s.Unit, std::string("万元"));

  // The header line takes its band on every page, above the title.
  TPrintSource named = s;
  named.ProjectName = "东山风电场";
  named.Date = "2026-12-13";
  TPageGeometry g;
  const TPreviewLayout l = LayOutPages(named, g, {});
  QCOMPARE(l.Geometry.HeaderHeight, kPageHeaderHeight);
  QCOMPARE(l.Pages.front().Slices.front().Top, kPageHeaderHeight + g.TitleHeight);
  const TPreviewLayout plain = LayOutPages(PrintSourceOfTable(YearTable(rlIndicator, 0, 0), 2), g, {});
  QCOMPARE(plain.Geometry.HeaderHeight, 0.0);
}

RAVO_GUI_TEST(TestPreviewLayout);
#include "test_preview_layout.moc"
