// Saving the laid-out pages from the preview: PDF files of the statements
// (pages, titles, page numbers, Chinese text and figures as printed), the
// spreadsheet of the pages (blocks as rows, merged period titles, number
// format, page breaks), and what happens when the file cannot be written
// or the user cancels; long labels making their rows higher.
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "reports/uPreviewExport.h"
#include "reports/uPreviewRender.h"
#include "test_preview_fixture.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::TPreviewProject;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// Output of a command line run through the shell.
std::string Run(const std::string& command, const std::string& outFile) {
  std::system((command + " > '" + outFile + "' 2>&1").c_str());
  return ReadAll(outFile);
}

bool Have(const char* tool) { return std::system((std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

int PdfPages(const std::string& pdf, const std::string& scratch) {
  std::istringstream in(Run("pdfinfo '" + pdf + "'", scratch));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}

/// The text of one page of a PDF.
std::string PdfText(const std::string& pdf, int page, const std::string& scratch) {
  return Run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -",
             scratch);
}

const char* const kDumpWorkbook = R"PY(
import sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print("sheets " + "|".join(wb.sheetnames))
ws = wb[wb.sheetnames[0]]
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print("cell %s=%s" % (c.coordinate, c.value))
            if isinstance(c.value, (int, float)):
                print("format %s=%s" % (c.coordinate, c.number_format))
for m in ws.merged_cells.ranges:
    print("merged %s" % m)
for b in ws.row_breaks.brk:
    print("break %d" % b.id)
print("rows %d" % ws.max_row)
)PY";

/// Lines "cell A1=…", "merged A2:A3", "break 26", … of a workbook.
std::vector<std::string> DumpWorkbook(const ravo::test::TAppFolder& app, const std::string& file) {
  std::ofstream(app.File("dump.py")) << kDumpWorkbook;
  std::istringstream in(Run("/usr/bin/python3 '" + app.File("dump.py") + "' '" + file + "'", app.File("dump.txt")));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// The preview's file chooser, recording what it was offered.
struct TChooser {
  QString Answer;
  QString Proposed;
  QString Filter;
  int Calls = 0;
  TFrmPreview::TFileChooser Fn() {
    return [this](const QString& proposed, const QString& filter) {
      ++Calls;
      Proposed = proposed;
      Filter = filter;
      return Answer;
    };
  }
};

}  // namespace

class TestPreviewExport : public QObject {
  Q_OBJECT
private slots:
  void pdfOfTheStatements_data();
  void pdfOfTheStatements();
  void spreadsheetOfThePages();
  void savingThatFailsOrIsCancelled();
  void longLabelsMakeHigherRows();
};

void TestPreviewExport::pdfOfTheStatements_data() {
  QTest::addColumn<int>("report");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("firstLabel");
  QTest::addColumn<int>("pages");
  // The template's 22-year project: 2 construction and 20 operation years.
  QTest::newRow("profit statement") << 3 << "利润与利润分配表" << "销售收入" << 4;
  QTest::newRow("balance sheet") << 9 << "资产负债表" << "资产" << 3;
}

void TestPreviewExport::pdfOfTheStatements() {
  QFETCH(int, report);
  QFETCH(QString, title);
  QFETCH(QString, firstLabel);
  QFETCH(int, pages);
  if (!Have("pdfinfo -v") || !Have("pdftotext -v")) QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
  TPreviewProject p(2, 20);
  QVERIFY(p.Calculated);
  auto preview = ravo::test::ShowPreview(p, report);
  QCOMPARE(preview->PageCount(), pages);

  TChooser chooser;
  chooser.Answer = QString::fromStdString(p.App.File("报表.pdf"));
  preview->SetFileChooser(chooser.Fn());
  QTest::mouseClick(preview->ImgBtnExportPdf, Qt::LeftButton);
  QCOMPARE(chooser.Calls, 1);
  QCOMPARE(chooser.Proposed, QString::fromStdString(p.App.Path() + "Projects/") + title + ".pdf");
  QCOMPARE(chooser.Filter, QString("PDF文件 (*.pdf)"));
  const std::string pdf = chooser.Answer.toStdString();
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"导出到" + pdf + "成功！"});
  // For looking at the pages: RAVO_PREVIEW_PDF_DIR keeps a copy.
  if (const char* keep = std::getenv("RAVO_PREVIEW_PDF_DIR"))
    std::filesystem::copy_file(pdf, std::filesystem::path(keep) / ("report" + std::to_string(report) + ".pdf"),
                               std::filesystem::copy_options::overwrite_existing);

  const std::string scratch = p.App.File("out.txt");
  QCOMPARE(PdfPages(pdf, scratch), pages);
  const TPrintSource& s = preview->Layout().Source;
  for (int page = 1; page <= pages; ++page) {
    const QString text = QString::fromStdString(PdfText(pdf, page, scratch));
    // The footer of every page (the text extraction drops its narrow
    // spaces), the title on the first.
    QVERIFY2(QString(text).remove(' ').contains(QString("第%1页共%2页").arg(page).arg(pages)), qPrintable(text.right(200)));
    QCOMPARE(text.contains(title), page == 1);
    QVERIFY2(text.contains(firstLabel), qPrintable(text));
    // The years of the page with their figures of the first row, as printed.
    for (int year : preview->Layout().PageYears(page)) {
      QVERIFY2(text.contains(QString("第%1年").arg(year)), qPrintable(text));
      for (size_t c = 0; c < s.Columns.size(); ++c)
        if (s.Columns[c].Year == year) {
          const QString figure = QString::fromStdString(s.Rows.front()[c].Text);
          QVERIFY2(!figure.isEmpty() && text.contains(figure), qPrintable(figure));
        }
    }
  }
}

void TestPreviewExport::spreadsheetOfThePages() {
  if (!Have("/usr/bin/python3 -c 'import openpyxl'")) QSKIP("no /usr/bin/python3 with openpyxl");
  TPreviewProject p(2, 6);
  QVERIFY(p.Calculated);
  auto preview = ravo::test::ShowPreview(p, 3);
  QCOMPARE(preview->PageCount(), 2);
  TChooser chooser;
  chooser.Answer = QString::fromStdString(p.App.File("利润表"));  // no extension typed
  preview->SetFileChooser(chooser.Fn());
  QTest::mouseClick(preview->ImgBtnExport, Qt::LeftButton);
  QCOMPARE(chooser.Filter, QString("Excel文件 (*.xlsx)"));
  QVERIFY(chooser.Proposed.endsWith("/利润与利润分配表.xlsx"));
  const std::string file = p.App.File("利润表.xlsx");
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"导出到" + file + "成功！"});

  const std::vector<std::string> d = DumpWorkbook(p.App, file);
  const auto has = [&](const std::string& line) { QVERIFY2(Has(d, line), line.c_str()); };
  const TPrintSource& s = preview->Layout().Source;
  const size_t rows = s.Rows.size();
  has("sheets 利润与利润分配表");
  has("cell A1=利润与利润分配表");
  // Block 1: titles on rows 2-3, the periods merged over their years.
  has("cell A2=编号");
  has("merged A2:A3");
  has("cell C2=合计");
  has("cell D2=建设期");
  has("merged D2:E2");
  // Eight years: two blocks of four.
  has("cell F2=运营期");
  has("merged F2:G2");
  has("cell D3=第1年");
  has("cell G3=第4年");
  has("cell A4=1");
  has("cell B4=" + s.Rows[0][1].Text);
  // Numbers as numbers in the printed format: money with two decimals.
  has("cell G4=" + QString::number(*s.Rows[0][6].Number, 'g', 12).toStdString());
  has("format G4=0.00");
  // Block 2 on the next page: a page break, the titles again, years 5 to 8.
  const int second = 4 + static_cast<int>(rows) + 1;  // one empty row between
  has("break " + std::to_string(second - 1));
  has("cell A" + std::to_string(second) + "=编号");
  has("cell D" + std::to_string(second) + "=运营期");
  has("cell D" + std::to_string(second + 1) + "=第5年");
  has("cell G" + std::to_string(second + 1) + "=第8年");
  has("cell B" + std::to_string(second + 2) + "=" + s.Rows[0][1].Text);
  QVERIFY(!Has(d, "cell H" + std::to_string(second + 1) + "=第9年"));
  has("rows " + std::to_string(second + 1 + static_cast<int>(rows)));
  // Nothing else is left beside the file.
  for (const auto& e : std::filesystem::directory_iterator(p.App.Path()))
    QVERIFY2(e.path().filename().string().find(".xlsx.") == std::string::npos, e.path().c_str());
}

void TestPreviewExport::savingThatFailsOrIsCancelled() {
  TPreviewProject p(2, 5);
  auto preview = ravo::test::ShowPreview(p, 3);
  TChooser chooser;
  preview->SetFileChooser(chooser.Fn());

  // Cancelled: no message, no file.
  chooser.Answer.clear();
  QTest::mouseClick(preview->ImgBtnExport, Qt::LeftButton);
  QTest::mouseClick(preview->ImgBtnExportPdf, Qt::LeftButton);
  QCOMPARE(chooser.Calls, 2);
  QVERIFY(p.Sink.Messages.empty());

  // A folder of that name, and a folder that does not exist: the message,
  // and nothing written.
  std::filesystem::create_directory(p.App.File("占用.xlsx"));
  struct TCase {
    QToolButton* Button;
    std::string File;
    std::string Message;
  };
  const std::string missing = "文件夹【" + p.App.File("没有") + "】不存在！";
  const TCase cases[] = {
      {preview->ImgBtnExport, p.App.File("占用.xlsx"), "【" + p.App.File("占用.xlsx") + "】是一个文件夹，请给出要导出的文件名！"},
      {preview->ImgBtnExport, p.App.File("没有/报表.xlsx"), missing},
      {preview->ImgBtnExportPdf, p.App.File("没有/报表.pdf"), missing}};
  for (const TCase& c : cases) {
    p.Sink.Messages.clear();
    chooser.Answer = QString::fromStdString(c.File);
    QTest::mouseClick(c.Button, Qt::LeftButton);
    QCOMPARE(p.Sink.Texts(), std::vector<std::string>{c.Message});
  }
  QVERIFY(std::filesystem::is_directory(p.App.File("占用.xlsx")));
  QVERIFY(!std::filesystem::exists(p.App.File("没有")));

  // An existing file is replaced as a whole.
  const std::string pdf = p.App.File("旧.pdf");
  std::ofstream(pdf) << "old";
  p.Sink.Messages.clear();
  chooser.Answer = QString::fromStdString(pdf);
  QTest::mouseClick(preview->ImgBtnExportPdf, Qt::LeftButton);
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"导出到" + pdf + "成功！"});
  QCOMPARE(ReadAll(pdf).substr(0, 5), std::string("%PDF-"));
}

void TestPreviewExport::longLabelsMakeHigherRows() {
  TPreviewProject p(2, 5);
  auto preview = ravo::test::ShowPreview(p, 3);
  const TPrintSource& s = preview->Layout().Source;
  const TPageBlock& b = preview->Layout().Blocks.front();
  // "息税折旧摊销前利润（息税前利润+折旧+摊销）" does not fit 5 cm on one line.
  bool wrapped = false;
  for (size_t r = 0; r < s.Rows.size(); ++r) {
    const std::string& name = s.Rows[r][1].Text;
    const bool isLong = name.find("息税折旧摊销前利润") != std::string::npos;
    wrapped = wrapped || isLong;
    if (isLong) QVERIFY2(b.RowHeights[r] > 0.8, qPrintable(QString::number(b.RowHeights[r])));
    if (name == "销售收入") QCOMPARE(b.RowHeights[r], kRowHeight);
  }
  QVERIFY(wrapped);
  // Numbers never wrap; the long label takes two lines, twice the label more.
  const TTextMeasure measure = MakeTextMeasure(*LoadReportTemplate(ReportTemplateFile()));
  QCOMPARE(measure("123456789012345678901234567890", 2.4, true), kRowHeight);
  const double one = measure("销售收入", 5.0, false);
  const double two = measure("息税折旧摊销前利润（息税前利润+折旧+摊销）", 5.0, false);
  const double four = measure("息税折旧摊销前利润（息税前利润+折旧+摊销）息税折旧摊销前利润（息税前利润+折旧+摊销）", 5.0, false);
  QVERIFY(one <= kRowHeight);
  const auto lines = [&](double h) { return qRound((h - kCellPadding) / (one - kCellPadding)); };
  QCOMPARE(lines(two), 2);
  QVERIFY(lines(four) > lines(two));
}

RAVO_GUI_TEST(TestPreviewExport);
#include "test_preview_export.moc"
