// The preview window on calculated projects: its pages and year groups for
// different periods, the balance sheet, the indicator list and the
// investment plan, the missing or faulty template, the zoom box and
// buttons, page navigation, page set-up and printing, and the main
// window's preview action.
#include <QAction>
#include <QGraphicsView>
#include <QScrollBar>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintPreviewWidget>
#include <QToolButton>
#include <fstream>

#include "reports/uPreviewSource.h"
#include "shell/uMain.h"
#include "test_preview_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TPreviewProject;

namespace {

std::vector<int> Years(int from, int to) {
  std::vector<int> v;
  for (int k = from; k <= to; ++k) v.push_back(k);
  return v;
}

QString Text(const std::vector<int>& years) {
  QStringList l;
  for (int y : years) l << QString::number(y);
  return l.join(",");
}

/// The years printed on each page, "1-7 | 8".
QString PageYears(const TFrmPreview& p) {
  QStringList pages;
  for (int page = 1; page <= p.PageCount(); ++page) {
    const std::vector<int> y = p.Layout().PageYears(page);
    pages << (y.empty() ? QString("-") : y.size() == 1 ? QString::number(y.front())
                                                       : QString("%1-%2").arg(y.front()).arg(y.back()));
  }
  return pages.join(" | ");
}

/// Types into the zoom box as a user does and confirms with Enter.
void TypeZoom(TFrmPreview& p, const QString& text, bool enter = true) {
  QLineEdit* edit = p.cbbZoom->lineEdit();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
  if (enter) QTest::keyClick(edit, Qt::Key_Return);
}

/// Chooses an item of the zoom box from its list.
void ChooseZoom(TFrmPreview& p, const QString& item) {
  const int index = p.cbbZoom->findText(item);
  QVERIFY(index >= 0);
  p.cbbZoom->showPopup();
  QAbstractItemView* view = p.cbbZoom->view();
  QVERIFY(QTest::qWaitForWindowExposed(view->window()));
  const QRect r = view->visualRect(view->model()->index(index, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

void Click(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

}  // namespace

class TestPreview : public QObject {
  Q_OBJECT
private slots:
  void pagesAndYearGroups_data();
  void pagesAndYearGroups();
  void balanceSheetInBlocksOfEight();
  void indicatorListAndInvestmentPlan();
  void acquisitionLayouts_data();
  void acquisitionLayouts();
  void calendarYearCaptions();
  void missingTemplate();
  void faultyTemplateKeys();
  void zoomBox_data();
  void zoomBox();
  void zoomItemsAndButtons();
  void pageNavigation();
  void pageSetupLaysOutAgain();
  void printing();
  void previewAction();
};

void TestPreview::pagesAndYearGroups_data() {
  QTest::addColumn<int>("build");
  QTest::addColumn<int>("operation");
  QTest::addColumn<QString>("pages");
  // The profit statement has 22 rows: one block of years fills most of a
  // page, so each block is a page; the years are shared out evenly, so
  // that no page carries a lone year.
  QTest::newRow("7 years") << 2 << 5 << "1-7";
  QTest::newRow("8 years") << 2 << 6 << "1-4 | 5-8";
  QTest::newRow("16 years") << 2 << 14 << "1-6 | 7-11 | 12-16";
  QTest::newRow("24 years") << 2 << 22 << "1-6 | 7-12 | 13-18 | 19-24";
  QTest::newRow("25 years") << 3 << 22 << "1-7 | 8-13 | 14-19 | 20-25";
}

void TestPreview::pagesAndYearGroups() {
  QFETCH(int, build);
  QFETCH(int, operation);
  QFETCH(QString, pages);
  TPreviewProject p(build, operation);
  QVERIFY(p.Calculated);
  auto preview = ravo::test::ShowPreview(p, 3);
  QVERIFY2(p.Sink.Messages.empty(), p.Sink.Last().c_str());
  QCOMPARE(PageYears(*preview), pages);
  const int count = static_cast<int>(pages.count('|')) + 1;
  QCOMPARE(preview->PageCount(), count);
  QCOMPARE(preview->frxPreview->pageCount(), count);
  QCOMPARE(preview->lblPageCount->text(), QString("共 %1 页").arg(count));
  QCOMPARE(preview->edtPage->text(), QString("1"));
  QCOMPARE(preview->Layout().Source.Title, std::string("利润与利润分配表"));
  // One block per page; the first years' block starts 0.75 cm from the left.
  for (int page = 1; page <= count; ++page) {
    QCOMPARE(static_cast<int>(preview->Layout().Pages[static_cast<size_t>(page - 1)].Slices.size()), 1);
    QVERIFY(std::abs(preview->Layout().Blocks[static_cast<size_t>(page - 1)].Left() - 0.75) < 1e-9);
  }
  // Every row of the statement is printed in every block.
  const size_t rows = preview->Layout().Source.Rows.size();
  QVERIFY(rows > 15);
  for (const TLaidOutPage& page : preview->Layout().Pages)
    QCOMPARE(static_cast<size_t>(page.Slices.front().RowCount), rows);
  // The construction heading stands over the construction years of block 1.
  const TPageBlock& first = preview->Layout().Blocks.front();
  QCOMPARE(first.Headings.front().Text, std::string("建设期"));
  QVERIFY(std::abs(first.Headings.front().Width - build * 2.4) < 1e-9);
}

void TestPreview::balanceSheetInBlocksOfEight() {
  TPreviewProject p(2, 14);
  auto preview = ravo::test::ShowPreview(p, 9);
  QCOMPARE(PageYears(*preview), QString("1-8 | 9-16"));
  const TPrintSource& s = preview->Layout().Source;
  QCOMPARE(s.Title, std::string("资产负债表"));
  // No total: 编号, 项目, then the years.
  QCOMPARE(s.Columns[0].Caption, std::string("编号"));
  QCOMPARE(s.Columns[1].Caption, std::string("项目"));
  QCOMPARE(s.Columns[2].Caption, std::string("第1年"));
  QCOMPARE(Text(preview->Layout().Blocks[1].Years), Text(Years(9, 16)));
  // The printed figures are the report table's.
  const TReportTable table = BuildReport(*p.Project, 9, TReportOptions::FromConfig(p.Config));
  const TReportRow* assets = table.FindRow("1");
  QVERIFY(assets);
  // Money in print: two decimals, whatever the screen's digit setting.
  QCOMPARE(s.Rows.front()[2 + 15].Text, FormatFixed(*assets->Year(16), kPrintMoneyDecimals));
}

void TestPreview::indicatorListAndInvestmentPlan() {
  TPreviewProject p(1, 6);
  QVERIFY(p.Calculated);
  {
    auto preview = ravo::test::ShowPreview(p, 10);
    // 32 rows with the discounted paybacks and the levelised cost and its
    // parts: the list continues on a second page.
    QCOMPARE(preview->PageCount(), 2);
    QCOMPARE(preview->Layout().Source.Title, std::string("财务指标汇总表"));
    std::vector<double> lefts;
    for (const TBlockColumn& c : preview->Layout().Blocks.front().Columns) lefts.push_back(std::round(c.Left * 100) / 100);
    QCOMPARE(lefts, (std::vector<double>{8.15, 10.15, 15.65, 17.15}));
  }
  {
    // One construction year: the plan shows year 2 as well (working
    // capital comes in the first operation year), under "计算期".
    auto preview = ravo::test::ShowPreview(p, 1);
    QCOMPARE(preview->Layout().Source.Title, std::string("项目投资使用计划与资金筹措表"));
    QCOMPARE(PageYears(*preview), QString("1-2"));
    QCOMPARE(preview->Layout().Blocks.front().Headings.size(), size_t(1));
    QCOMPARE(preview->Layout().Blocks.front().Headings.front().Text, std::string("计算期"));
  }
}

void TestPreview::acquisitionLayouts_data() {
  QTest::addColumn<int>("report");
  QTest::addColumn<QString>("blocks");
  QTest::addColumn<double>("left");
  QTest::addColumn<QString>("headings");
  // The template's acquisition: bought in year 6 of 22, two construction years.
  QTest::newRow("years before the acquisition") << 17 << "1-5" << 5.35 << "建设期 运营期";
  QTest::newRow("forecast from the acquisition") << 18 << "6-14, 15-22" << 0.55 << "运营期";
  QTest::newRow("profit statement from the acquisition") << 3 << "6-11, 12-17, 18-22" << 0.75 << "运营期";
  QTest::newRow("book values") << 16 << "" << 8.15 << "";
}

void TestPreview::acquisitionLayouts() {
  QFETCH(int, report);
  QFETCH(QString, blocks);
  QFETCH(double, left);
  QFETCH(QString, headings);
  TPreviewProject p(0, 0, psPurchase);
  QVERIFY(p.Calculated);
  auto preview = ravo::test::ShowPreview(p, report);
  QVERIFY2(p.Sink.Messages.empty(), p.Sink.Last().c_str());
  QStringList b;
  for (const TPageBlock& block : preview->Layout().Blocks)
    if (!block.Years.empty())
      b << QString("%1-%2").arg(block.Years.front()).arg(block.Years.back());
  QCOMPARE(b.join(", "), blocks);
  QVERIFY2(std::abs(preview->Layout().Blocks.front().Left() - left) < 1e-9,
           qPrintable(QString::number(preview->Layout().Blocks.front().Left())));
  QStringList h;
  for (const TBlockHeading& x : preview->Layout().Blocks.front().Headings) h << QString::fromStdString(x.Text);
  QCOMPARE(h.join(" "), headings);
  // Each year column prints the figure of its own year.
  const TReportTable table = BuildReport(*p.Project, report, TReportOptions::FromConfig(p.Config));
  const TPrintSource& s = preview->Layout().Source;
  for (size_t c = 0; c < s.Columns.size(); ++c)
    if (s.Columns[c].Year > 0) {
      const TReportValue v = table.Rows.front().Year(s.Columns[c].Year);
      QCOMPARE(s.Rows.front()[c].Text, v ? FormatFixed(*v, kPrintMoneyDecimals) : std::string());
      QCOMPARE(s.Columns[c].Caption, "第" + std::to_string(s.Columns[c].Year) + "年");
    }
}

void TestPreview::calendarYearCaptions() {
  TPreviewProject p(2, 6);
  p.Config.SetYearStyle(TSysConfig::ysCalendarYear);
  const int start = static_cast<int>(std::lround(p.Project->ParamManager()->GetParamValueByName("建设起始年")));
  auto preview = ravo::test::ShowPreview(p, 3);
  // Eight years: two blocks of four; the second starts with year 5.
  const TPageBlock& second = preview->Layout().Blocks[1];
  const TPrintColumn& year5 = preview->Layout().Source.Columns[static_cast<size_t>(second.Columns[3].Column)];
  QCOMPARE(year5.Caption, std::to_string(start + 4) + "年");
  QCOMPARE(year5.Band, std::string("运营期"));
}

void TestPreview::missingTemplate() {
  TPreviewProject p(2, 5, psSole, false);
  auto preview = ravo::test::ShowPreview(p, 3);
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"报表模板不存在！"});
  QCOMPARE(p.Sink.Messages.front().Type, mtInfo);
  QCOMPARE(preview->ReportPath(), p.App.Path() + "ReportTemplate/ReportTemplate.ini");
  QCOMPARE(preview->PageCount(), 0);
  QCOMPARE(preview->lblPageCount->text(), QString("共 0 页"));
  for (QToolButton* b : {preview->ImgBtnPrint, preview->ImgBtnExport, preview->ImgBtnExportPdf, preview->ImgBtnNext,
                         preview->ImgBtnLast, preview->ImgBtnSet})
    QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));

  // Put in place, the next opening finds it.
  ravo::test::InstallReportTemplate(p.App);
  p.Sink.Messages.clear();
  preview->hide();
  preview->show();
  QVERIFY(p.Sink.Messages.empty());
  QCOMPARE(preview->PageCount(), 1);
  QVERIFY(preview->ImgBtnPrint->isEnabled());
}

void TestPreview::faultyTemplateKeys() {
  TPreviewProject p(2, 5, psSole, false);
  std::filesystem::create_directories(p.App.Path() + "ReportTemplate");
  std::ofstream(p.App.Path() + "ReportTemplate/ReportTemplate.ini")
      << "[Page]\nPaper=A9\nOrientation=Portrait\nMarginLeft=abc\n[Cell]\nSize=9\n";
  auto preview = ravo::test::ShowPreview(p, 3);
  QCOMPARE(p.Sink.Texts(),
           std::vector<std::string>{"报表模板中以下设置无效，已按默认值处理：Page/Paper、Page/MarginLeft！"});
  // The valid keys are used: A4 portrait with 1 cm margins.
  QVERIFY(std::abs(preview->Layout().Geometry.Width - 19.0) < 1e-6);
  QVERIFY(std::abs(preview->Layout().Geometry.Height - 27.7) < 1e-6);
  QVERIFY(preview->PageCount() > 0);
  for (const TPageBlock& b : preview->Layout().Blocks) QVERIFY(b.Right() <= 19.0 + 1e-9);
}

void TestPreview::zoomBox_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("with %") << "150%" << "150%";
  QTest::newRow("without %") << "80" << "80%";
  QTest::newRow("text after %") << "60%abc" << "60%";
  QTest::newRow("not a number") << "abc" << "100%";
  QTest::newRow("empty") << "" << "100%";
  QTest::newRow("zero is the smallest zoom") << "0%" << "10%";
  QTest::newRow("negative") << "-50" << "10%";
  QTest::newRow("too large") << "9999%" << "500%";
}

void TestPreview::zoomBox() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  TPreviewProject p(2, 5);
  auto preview = ravo::test::ShowPreview(p, 3);
  QCOMPARE(preview->cbbZoom->currentText(), QString("页宽"));
  QCOMPARE(preview->frxPreview->zoomMode(), QPrintPreviewWidget::FitToWidth);
  // Typing alone changes nothing.
  const double before = preview->frxPreview->zoomFactor();
  TypeZoom(*preview, "200%", false);
  QCOMPARE(preview->frxPreview->zoomFactor(), before);
  TypeZoom(*preview, typed);
  QCOMPARE(preview->cbbZoom->currentText(), shown);
  QCOMPARE(preview->frxPreview->zoomMode(), QPrintPreviewWidget::CustomZoom);
  QVERIFY(std::abs(preview->frxPreview->zoomFactor() - shown.chopped(1).toDouble() / 100) < 1e-9);
}

void TestPreview::zoomItemsAndButtons() {
  TPreviewProject p(2, 5);
  auto preview = ravo::test::ShowPreview(p, 3);
  QPrintPreviewWidget* w = preview->frxPreview;
  ChooseZoom(*preview, "150%");
  QCOMPARE(preview->cbbZoom->currentText(), QString("150%"));
  QVERIFY(std::abs(w->zoomFactor() - 1.5) < 1e-9);
  ChooseZoom(*preview, "整页");
  QCOMPARE(w->zoomMode(), QPrintPreviewWidget::FitInView);
  ChooseZoom(*preview, "页宽");
  QCOMPARE(w->zoomMode(), QPrintPreviewWidget::FitToWidth);

  // The buttons step by 25 % from the zoom shown and write it into the box.
  ChooseZoom(*preview, "100%");
  Click(preview->ImgBtnZoomIn);
  QCOMPARE(preview->cbbZoom->currentText(), QString("125%"));
  QVERIFY(std::abs(w->zoomFactor() - 1.25) < 1e-9);
  Click(preview->ImgBtnZoomOut);
  Click(preview->ImgBtnZoomOut);
  QCOMPARE(preview->cbbZoom->currentText(), QString("75%"));
  QVERIFY(std::abs(w->zoomFactor() - 0.75) < 1e-9);
  // From a fitted page the step starts at the zoom the fit chose.
  ChooseZoom(*preview, "整页");
  const double fitted = w->zoomFactor();
  Click(preview->ImgBtnZoomIn);
  QCOMPARE(preview->cbbZoom->currentText(), QString("%1%").arg(qRound(fitted * 100 + 25)));
  // Never below the smallest zoom.
  TypeZoom(*preview, "25");
  Click(preview->ImgBtnZoomOut);
  QCOMPARE(preview->cbbZoom->currentText(), QString("10%"));
  QVERIFY(w->zoomFactor() > 0);
  Click(preview->ImgBtnZoomOut);
  QCOMPARE(preview->cbbZoom->currentText(), QString("10%"));
}

void TestPreview::pageNavigation() {
  TPreviewProject p(3, 22);
  auto preview = ravo::test::ShowPreview(p, 3);
  QCOMPARE(preview->PageCount(), 4);
  struct TStep {
    QToolButton* Button;
    int Page;
  };
  // Previous on the first page and next on the last stay where they are.
  const TStep steps[] = {{preview->ImgBtnPrevious, 1}, {preview->ImgBtnNext, 2}, {preview->ImgBtnNext, 3},
                         {preview->ImgBtnLast, 4},     {preview->ImgBtnNext, 4}, {preview->ImgBtnPrevious, 3},
                         {preview->ImgBtnFirst, 1}};
  for (const TStep& s : steps) {
    Click(s.Button);
    QCOMPARE(preview->CurrentPage(), s.Page);
    QCOMPARE(preview->frxPreview->currentPage(), s.Page);
    QCOMPARE(preview->edtPage->text(), QString::number(s.Page));
  }
  // The page box shows; typing into it does nothing.
  QVERIFY(preview->edtPage->isReadOnly());
  // Scrolling to the end shows the last page in the box.
  auto* view = preview->frxPreview->findChild<QGraphicsView*>();
  QVERIFY(view);
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  QCOMPARE(preview->edtPage->text(), QString("4"));
}

void TestPreview::pageSetupLaysOutAgain() {
  TPreviewProject p(2, 6);
  auto preview = ravo::test::ShowPreview(p, 3);
  QCOMPARE(PageYears(*preview), QString("1-4 | 5-8"));
  // Cancelled: nothing changes.
  preview->SetPageSetupDialog([](QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Portrait);
    return false;
  });
  Click(preview->ImgBtnSet);
  QCOMPARE(PageYears(*preview), QString("1-4 | 5-8"));
  // Portrait: fewer years a block, none of them off the page.
  preview->SetPageSetupDialog([](QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Portrait);
    return true;
  });
  Click(preview->ImgBtnSet);
  QVERIFY(std::abs(preview->Layout().Geometry.Width - 19.0) < 1e-6);
  for (const TPageBlock& b : preview->Layout().Blocks) QVERIFY(b.Right() <= 19.0 + 1e-9);
  std::vector<int> all;
  for (int page = 1; page <= preview->PageCount(); ++page) {
    const auto y = preview->Layout().PageYears(page);
    all.insert(all.end(), y.begin(), y.end());
  }
  QCOMPARE(Text(all), Text(Years(1, 8)));
  QCOMPARE(preview->frxPreview->pageCount(), preview->PageCount());
  QCOMPARE(preview->edtPage->text(), QString("1"));
}

void TestPreview::printing() {
  if (std::system("pdfinfo -v >/dev/null 2>&1") != 0) QSKIP("pdfinfo is not installed");
  TPreviewProject p(3, 22);
  auto preview = ravo::test::ShowPreview(p, 3);
  const std::string pdf = p.App.File("printed.pdf");
  const auto pages = [&] {
    const std::string out = p.App.File("info.txt");
    std::system(("pdfinfo '" + pdf + "' > '" + out + "' 2>&1").c_str());
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    return -1;
  };

  // Cancelled: nothing is printed.
  preview->SetPrintDialog([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return false;
  });
  Click(preview->ImgBtnPrint);
  QVERIFY(!std::filesystem::exists(pdf));

  // Printed: every page.
  preview->SetPrintDialog([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPrintRange(QPrinter::AllPages);
    return true;
  });
  Click(preview->ImgBtnPrint);
  QCOMPARE(pages(), 4);

  // A page range chosen in the dialog.
  preview->SetPrintDialog([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    return true;
  });
  Click(preview->ImgBtnPrint);
  QCOMPARE(pages(), 2);
  QVERIFY2(p.Sink.Messages.empty(), p.Sink.Last().c_str());
  // The preview still shows every page.
  QCOMPARE(preview->frxPreview->pageCount(), 4);
}

void TestPreview::previewAction() {
  ravo::test::TAppFolder app;
  ravo::test::InstallReportTemplate(app);
  ravo::test::TRecordingSink sink;
  const std::string file = ravo::test::MakeProject(app.Project("风场.ravo"));
  TFrmMain main;
  QVERIFY(main.OpenProject(QString::fromStdString(file)));

  // In the input view the action does nothing.
  bool seen = ravo::test::DriveModal<TFrmPreview>([&] { main.ActPreView->trigger(); },
                                                 [](TFrmPreview* p) { p->reject(); });
  QVERIFY(!seen);

  // A report: the preview of that report, modal.
  main.Action("ActProfit")->trigger();
  int id = 0, pages = 0;
  std::string title;
  seen = ravo::test::DriveModal<TFrmPreview>([&] { main.ActPreView->trigger(); },
                                            [&](TFrmPreview* p) {
                                              id = p->ReportID();
                                              pages = p->PageCount();
                                              title = p->Layout().Source.Title;
                                              p->reject();
                                            });
  QVERIFY(seen);
  QCOMPARE(id, 3);
  QCOMPARE(pages, 4);  // 22 years: 7 + 7 + 7 + 1
  QCOMPARE(title, std::string("利润与利润分配表"));

  // A sensitivity table: its own columns, in the same window.
  main.Action("ActSensitiveCoefficient")->trigger();
  std::vector<std::string> names;
  seen = ravo::test::DriveModal<TFrmPreview>([&] { main.ActPreView->trigger(); },
                                            [&](TFrmPreview* p) {
                                              id = p->ReportID();
                                              title = p->Layout().Source.Title;
                                              for (const auto& row : p->Layout().Source.Rows) names.push_back(row[0].Text);
                                              p->reject();
                                            });
  QVERIFY(seen);
  QCOMPARE(id, 14);
  QCOMPARE(title, std::string("敏感度系数和临界点分析表"));
  // Without results: the base row and five rows per factor, each name once.
  QCOMPARE(names.size(), size_t(21));
  QCOMPARE(names[0], std::string("基本方案"));
  QCOMPARE(names[1], std::string("投资变化分析"));
  QCOMPARE(names[2], std::string());
  QCOMPARE(names[6], std::string("产量变化分析"));
  QCOMPARE(static_cast<int>(main.findChildren<TFrmPreview*>().size()), 1);
  QVERIFY(sink.Messages.empty());
}

RAVO_GUI_TEST(TestPreview);
#include "test_preview.moc"
