// Getting a chart out of the program: saving it from the tool bar as a
// picture or PDF (file choice injected), copying it to the clipboard, and
// printing it, also when its view was never on screen.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include "chart_fixture.h"
#include "charts/uFrmChartAnalysis.h"
#include "charts/uFrmProjectInvestInnerYieldChart.h"
#include "store/uProjectKey.h"

using namespace ravo;
using namespace ravo::gui;
using ravo::test::CountColor;
using ravo::test::InkBounds;
using ravo::test::TChartProject;

namespace {

void Click(TChartPanel& chart, QAction* action) {
  auto* button = qobject_cast<QToolButton*>(chart.ToolBar()->widgetForAction(action));
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
}

QByteArray Head(const QString& file, int n) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

/// The first page of a PDF as a picture, through poppler's pdftoppm.
QImage PdfPage(const QString& pdf, int dpi) {
  const QString out = pdf + "-page";
  if (QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, out}) != 0) return {};
  return QImage(out + ".png");
}

}  // namespace

class TestChartOutput : public QObject {
  Q_OBJECT
private slots:
  void saveFromTheToolBar();
  void saveFormats_data();
  void saveFormats();
  void copyToTheClipboard();
  void printANeverShownChart();
  void cancelledChoicesDoNothing();
  void projectFilesAreNeverReplaced();
};

void TestChartOutput::saveFromTheToolBar() {
  TChartProject p;
  QVERIFY(p.Calculate());
  TFrmChartAnalysis chart(*p.Project, p.Config);
  chart.resize(900, 600);
  chart.show();
  QVERIFY(QTest::qWaitForWindowExposed(&chart));
  chart.DrawBEP();
  const QSize viewSize = chart.ChartView()->size();
  const QSizeF chartSize = chart.Chart()->size();

  QTemporaryDir dir;
  const QString file = dir.filePath("保存的图.png");
  QString caption, suggested, filter;
  chart.SetFileChooser([&](QWidget*, const QString& c, const QString& s, const QString& f) {
    caption = c;
    suggested = s;
    filter = f;
    return file;
  });
  Click(chart, chart.ActSaveChart);
  QCOMPARE(caption, QString("保存图表"));
  // Suggested: the chart's title beside the project file.
  QCOMPARE(QFileInfo(suggested).fileName(), QString("项目盈亏平衡分析图.png"));
  QCOMPARE(QFileInfo(suggested).absolutePath(), QFileInfo(QString::fromStdString(p.File)).absolutePath());
  QVERIFY(filter.contains("*.png") && filter.contains("*.pdf"));

  const QImage img(file);
  QVERIFY(!img.isNull());
  QCOMPARE(img.size(), viewSize);
  // The whole chart is in the picture: ink from edge to edge, the revenue
  // line (red) and the total cost line (green) among it.
  const QRect ink = InkBounds(img);
  QVERIFY2(ink.width() > img.width() * 0.8 && ink.height() > img.height() * 0.8, qPrintable(QString("%1x%2").arg(ink.width()).arg(ink.height())));
  QVERIFY(CountColor(img, QColor(255, 0, 0)) > 100);
  QVERIFY(CountColor(img, QColor(0, 128, 0)) > 100);
  // Drawing the picture left the chart on screen as it was.
  QCOMPARE(chart.Chart()->size(), chartSize);
  // Saved, and said where.
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"图表已保存到" + file.toStdString() + "！"});
}

void TestChartOutput::saveFormats_data() {
  QTest::addColumn<QString>("name");     // what the user chose
  QTest::addColumn<QString>("written");  // the file that must exist afterwards ("" none)
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<QString>("message");
  QTest::newRow("png") << "c.png" << "c.png" << QByteArray("\x89PNG") << "";
  QTest::newRow("jpg") << "c.jpg" << "c.jpg" << QByteArray("\xFF\xD8\xFF") << "";
  QTest::newRow("bmp") << "c.BMP" << "c.BMP" << QByteArray("BM") << "";
  QTest::newRow("pdf") << "c.pdf" << "c.pdf" << QByteArray("%PDF") << "";
  QTest::newRow("svg") << "c.svg" << "c.svg" << QByteArray("<?xml") << "";
  QTest::newRow("no suffix: png") << "c" << "c.png" << QByteArray("\x89PNG") << "";
  QTest::newRow("unknown suffix") << "c.gif" << "" << QByteArray() << "不支持的文件类型“.gif”";
  QTest::newRow("folder missing") << "no/such/c.png" << "" << QByteArray() << "保存失败";
}

void TestChartOutput::saveFormats() {
  QFETCH(QString, name);
  QFETCH(QString, written);
  QFETCH(QByteArray, head);
  QFETCH(QString, message);
  TChartProject p;
  QVERIFY(p.Calculate());
  QCOMPARE(p.Analyse({0}).Status, srDone);
  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.DrawAllLinesIRR();
  QTemporaryDir dir;
  chart.SetFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return dir.filePath(name); });
  Click(chart, chart.ActSaveChart);
  const QStringList files = QDir(dir.path()).entryList(QDir::Files);
  if (written.isEmpty()) {
    QVERIFY2(files.isEmpty(), qPrintable(files.join(",")));
    QVERIFY2(QString::fromStdString(p.Sink.Last()).contains(message), p.Sink.Last().c_str());
    return;
  }
  QCOMPARE(files, QStringList{written});  // nothing left beside it
  QCOMPARE(Head(dir.filePath(written), head.size()), head);
  QCOMPARE(p.Sink.Texts(), std::vector<std::string>{"图表已保存到" + dir.filePath(written).toStdString() + "！"});
  if (written.endsWith(".svg")) {
    // A vector drawing of the export size whose texts stay texts.
    QFile f(dir.filePath(written));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(f.readAll());
    QVERIFY(svg.contains("width=\"1000\"") || svg.contains("viewBox=\"0 0 1000 650\""));
    QVERIFY(svg.contains("项目投资财务内部收益率分析图"));
  } else if (!written.endsWith(".pdf")) {
    QCOMPARE(QImage(dir.filePath(written)).size(), TChartPanel::kDefaultExportSize);
  }
}

void TestChartOutput::copyToTheClipboard() {
  TChartProject p;
  QVERIFY(p.Calculate());
  TFrmChartAnalysis chart(*p.Project, p.Config);
  chart.resize(820, 560);
  chart.show();
  QApplication::setActiveWindow(&chart);
  QVERIFY(QTest::qWaitForWindowActive(&chart));
  chart.DrawNetCashFlowChart();
  QApplication::clipboard()->clear();
  chart.ChartView()->setFocus();
  QTest::keyClick(chart.ChartView(), Qt::Key_C, Qt::ControlModifier);
  const QImage img = QApplication::clipboard()->image();
  QCOMPARE(img.size(), chart.ChartView()->size());
  QVERIFY(CountColor(img, QColor(143, 188, 143), 20) > 200);  // the bars
  // The tool bar button does the same.
  QApplication::clipboard()->clear();
  Click(chart, chart.ActCopyChart);
  QCOMPARE(QApplication::clipboard()->image().size(), chart.ChartView()->size());
}

void TestChartOutput::printANeverShownChart() {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is needed to look at the PDF");
  TChartProject p;
  QVERIFY(p.Calculate());
  QCOMPARE(p.Analyse({0, 1}).Status, srDone);
  TFrmProjectInvestInnerYieldChart chart(*p.Project, p.Config);
  chart.DrawAllLinesIRR();
  QVERIFY(!chart.isVisible());
  QTemporaryDir dir;
  const QString pdf = dir.filePath("print.pdf");
  bool asked = false;
  QPageLayout::Orientation offered = QPageLayout::Portrait;
  chart.SetPrintSetup([&](QPrinter& printer, QWidget*) {
    asked = true;
    offered = printer.pageLayout().orientation();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  chart.ActPrintChart->trigger();
  QVERIFY(asked);
  QCOMPARE(offered, QPageLayout::Landscape);
  QCOMPARE(Head(pdf, 4), QByteArray("%PDF"));

  const QImage page = PdfPage(pdf, 40);
  QVERIFY(!page.isNull());
  ravo::test::KeepImage(page, "printed_page");
  QVERIFY(page.width() > page.height());
  // The chart fills the page's printable area, not a corner of it.
  const QRect ink = InkBounds(page);
  QVERIFY2(ink.width() > page.width() * 0.85 && ink.height() > page.height() * 0.8,
           qPrintable(QString("ink %1x%2 on %3x%4").arg(ink.width()).arg(ink.height()).arg(page.width()).arg(page.height())));
  QVERIFY(CountColor(page, QColor(255, 0, 0), 60) > 20);  // the investment line
  QVERIFY(CountColor(page, QColor(0, 0, 255), 60) > 20);  // the output line

  // A picture of the never-shown chart is laid out for its own size too.
  const QImage img = chart.RenderImage(chart.ExportSize());
  QCOMPARE(img.size(), TChartPanel::kDefaultExportSize);
  const QRect imgInk = InkBounds(img);
  QVERIFY(imgInk.width() > img.width() * 0.85 && imgInk.height() > img.height() * 0.85);
  QVERIFY(p.Sink.Messages.empty());
}

void TestChartOutput::cancelledChoicesDoNothing() {
  TChartProject p;
  QVERIFY(p.Calculate());
  TFrmChartAnalysis chart(*p.Project, p.Config);
  chart.DrawElecYearChart();
  QTemporaryDir dir;
  chart.SetFileChooser([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
  chart.SetPrintSetup([&](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("never.pdf"));
    return false;
  });
  Click(chart, chart.ActSaveChart);
  Click(chart, chart.ActPrintChart);
  QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  QVERIFY(p.Sink.Messages.empty());
}

void TestChartOutput::projectFilesAreNeverReplaced() {
  TChartProject p;
  QVERIFY(p.Calculate());
  TFrmChartAnalysis chart(*p.Project, p.Config);
  chart.DrawBEP();
  QTemporaryDir dir;
  // An unprotected project with a picture's ending (the program opens any
  // name containing ".ravo"), and a protected project under a picture's
  // name: the first bytes tell it, whatever the name.
  const QString named = dir.filePath("other.ravo.png");
  QVERIFY(QFile::copy(QString::fromStdString(p.File), named));
  TSysConfig config(dir.filePath("SysConfig.ini").toStdString());
  const QString disguised = dir.filePath("secret.png");
  {
    const std::string file = ravo::test::MakeProject(dir.filePath("secret.ravo").toStdString(), psSole, ptWindPower);
    TProjects projects(config);
    TProject* secret = projects.OpenProject(file, nullptr);
    QVERIFY(secret);
    QCOMPARE(ChangeProjectPassword(*secret, config, "", "pw", "pw"), std::string());
    projects.CloseProject(secret);
    QVERIFY(QFile::rename(QString::fromStdString(file), disguised));
  }
  struct TCase {
    QString Target;
    QString Message;
  };
  const TCase cases[] = {
      {QString::fromStdString(p.File), "是项目文件，不能导出到项目文件"},  // the open project itself
      {named, "是项目文件，不能导出到项目文件"},
      {disguised, "是加密的项目文件，不能覆盖"},
  };
  for (const TCase& c : cases) {
    QFile f(c.Target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    p.Sink.Messages.clear();
    chart.SetFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return c.Target; });
    Click(chart, chart.ActSaveChart);
    QVERIFY2(QString::fromStdString(p.Sink.Last()).contains(c.Message), p.Sink.Last().c_str());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY2(f.readAll() == before, qPrintable(c.Target));
  }
  QCOMPARE(FileKeying(disguised.toStdString()), TFileKeying::fkProtected);
}

RAVO_GUI_TEST(TestChartOutput);
#include "test_chart_output.moc"
