/*
 * Provides the chart panel both chart windows build on: a tool bar and a chart view sharing the
 * save, copy and print actions, plus helpers that subclasses call to redraw (ResetChart,
 * AddValueAxis, SetNiceRange, SetNote, SetHint). Saving, copying and printing all go through
 * RenderChart, which lays the chart out for the target's logical size, renders its part of the
 * scene and then puts the geometry back. The file chooser and the print set-up are std::function
 * hooks that default to the dialogs defined here and can be replaced. SaveChartTo checks the
 * target name and suffix first and writes through QSaveFile.
 */
#include "uChartPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QStyle>
#include <QVBoxLayout>

#include "reports/uXlsxExport.h"
#include "shell/uGuiServices.h"

namespace ravo::gui {

namespace {

// The default suffix "png" matches the first filter, which the dialog shows first.
const char* const kFilter = "PNG 图片 (*.png);;SVG 矢量图 (*.svg);;JPG 图片 (*.jpg);;BMP 图片 (*.bmp);;PDF 文件 (*.pdf)";

/// The file dialog: the suffix typed, else the one of the chosen filter.
QString AskSaveFile(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
  QFileDialog dlg(parent, caption, suggested, filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix("png");
  // When the user switches filters, the default suffix follows: "SVG 矢量图 (*.svg)" gives "svg".
  // Only the first "*.ext" in a filter is used.
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString& f) {
    const auto m = QRegularExpression(R"(\*\.(\w+))").match(f);
    if (m.hasMatch()) dlg.setDefaultSuffix(m.captured(1));
  });
  // A cancelled dialog, or one with no file selected, gives an empty string, which SaveChart
  // treats as a cancel.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

bool AskPrinter(QPrinter& printer, QWidget* parent) {
  QPrintDialog dlg(&printer, parent);
  dlg.setWindowTitle("打印图表");
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace

TChartPanel::TChartPanel(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config), FFileChooser(AskSaveFile), FPrintSetup(AskPrinter) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FToolBar = new QToolBar;
  FToolBar->setObjectName("ChartToolBar");
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ActSaveChart = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), "保存图表", this);
  ActSaveChart->setObjectName("ActSaveChart");
  ActSaveChart->setToolTip("将图表保存为图片（PNG、SVG、JPG、BMP）或PDF文件");
  ActCopyChart = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), "复制图表", this);
  ActCopyChart->setObjectName("ActCopyChart");
  ActCopyChart->setToolTip("将图表作为图片复制到剪贴板");
  ActCopyChart->setShortcut(QKeySequence::Copy);
  // Limited to this panel and its children, so Ctrl+C only copies the chart while focus is inside
  // the panel.
  ActCopyChart->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  ActPrintChart = new QAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "打印图表", this);
  ActPrintChart->setObjectName("ActPrintChart");
  ActPrintChart->setToolTip("打印图表");
  connect(ActSaveChart, &QAction::triggered, this, [this] { Guarded([this] { SaveChart(); }); });
  connect(ActCopyChart, &QAction::triggered, this, [this] { Guarded([this] { CopyChart(); }); });
  connect(ActPrintChart, &QAction::triggered, this, [this] { Guarded([this] { PrintChart(); }); });
  FToolBar->addActions({ActSaveChart, ActCopyChart, ActPrintChart});
  FHintLabel = new QLabel;
  FHintLabel->setObjectName("lbChartHint");
  FHintLabel->setStyleSheet("color: #a02828; padding-left: 12px;");
  // addWidget returns the action that holds the label; hiding that action removes the label from
  // the tool bar.
  FHintAction = FToolBar->addWidget(FHintLabel);
  FHintAction->setVisible(false);
  layout->addWidget(FToolBar);

  FChart = new QChart;
  FChart->setTheme(QChart::ChartThemeLight);
  FChart->setBackgroundBrush(Qt::white);
  FChart->setBackgroundRoundness(0);
  FChart->setPlotAreaBackgroundVisible(false);
  FChart->legend()->setAlignment(Qt::AlignRight);
  FChart->legend()->setVisible(true);
  // Created once and parented to the chart; ResetChart only clears its text.
  FNote = new TChartNote(FChart);
  FNote->setVisible(false);
  FChartView = new QChartView(FChart);
  FChartView->setObjectName("ChartView");
  FChartView->setRenderHint(QPainter::Antialiasing);
  FChartView->setBackgroundBrush(Qt::white);
  FChartView->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The view shows these same actions as its context menu, because of the ActionsContextMenu
  // policy set above.
  FChartView->addActions({ActSaveChart, ActCopyChart, ActPrintChart});
  layout->addWidget(FChartView, 1);
  // Registered on the panel itself so the copy shortcut also works while a child has focus.
  addAction(ActCopyChart);
}

void TChartPanel::ResetChart(const QString& title, int titlePointSize) {
  // Items of the last drawing (value marks) go with it; the note stays.
  for (QGraphicsItem* item : FChart->childItems())
    if (auto* marks = dynamic_cast<TBarValueMarks*>(item)) delete marks;
  // removeAllSeries also deletes the series.
  FChart->removeAllSeries();
  for (QAbstractAxis* a : FChart->axes()) {
    // removeAxis gives ownership back to the caller, so each axis is deleted here.
    FChart->removeAxis(a);
    delete a;
  }
  QFont font("黑体", titlePointSize);
  // Fallback families, for systems without the first font.
  font.setFamilies({"黑体", "SimHei", "WenQuanYi Micro Hei"});
  FChart->setTitleFont(font);
  FChart->setTitle(title);
  SetNote({});
  SetHint({});
}

void TChartPanel::SetHint(const QString& text) {
  FHintLabel->setText(text);
  FHintAction->setVisible(!text.isEmpty());
}

QValueAxis* TChartPanel::AddValueAxis(Qt::Alignment side, const QString& title, const QString& labelFormat) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setLabelFormat(labelFormat);
  FChart->addAxis(axis, side);
  return axis;
}

void TChartPanel::SetNiceRange(QValueAxis* axis, qreal lo, qreal hi) {
  // Bounds given in the wrong order are swapped.
  if (!(lo <= hi)) std::swap(lo, hi);
  // A range that is empty relative to its size is widened by 10% of the value, or by 1 around
  // zero: lo = hi = 50 gives 45..55, and lo = hi = 0 gives -1..1.
  if (hi - lo < 1e-12 * std::max<qreal>(1, std::abs(hi))) {
    const qreal pad = std::abs(hi) > 0 ? std::abs(hi) * 0.1 : 1;
    lo -= pad;
    hi += pad;
  }
  axis->setRange(lo, hi);
  // applyNiceNumbers may widen the range further to reach round tick values.
  axis->applyNiceNumbers();
}

QString TChartPanel::ChartTitle() const { return FChart->title().isEmpty() ? QString("图表") : FChart->title(); }

QSize TChartPanel::ExportSize() const {
  const QSize s = FChartView->size();
  // A view that is hidden or smaller than 200×150 falls back to 1000×650, so exports of an unshown
  // chart still have a usable size.
  if (FChartView->isVisible() && s.width() >= 200 && s.height() >= 150) return s;
  return kDefaultExportSize;
}

void TChartPanel::RenderChart(QPainter& painter, const QRectF& target, const QSizeF& logical) {
  const QRectF old = FChart->geometry();
  // Layout is activated both after resizing and after restoring, so the render uses the target
  // layout and the screen view is laid out as before.
  FChart->setGeometry(QRectF(QPointF(0, 0), logical));
  // The chart lays itself out when the layout request is processed; do it now.
  if (FChart->layout()) FChart->layout()->activate();
  // Only the chart's region of the scene is drawn, scaled into target.
  FChartView->scene()->render(&painter, target, FChart->sceneBoundingRect());
  FChart->setGeometry(old);
  if (FChart->layout()) FChart->layout()->activate();
}

QImage TChartPanel::RenderImage(const QSize& size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  // A white background, since JPG and BMP have no transparency.
  img.fill(Qt::white);
  QPainter painter(&img);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  RenderChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), QSizeF(size));
  return img;
}

namespace {

/// Draws on one page of `device`, filling its printable area: the chart is
/// laid out as on a 96-dpi screen of the page's size and scaled up.
template <class Render>
bool PaintPage(QPagedPaintDevice& device, int dpi, Render render) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The printable area in device pixels. At 300 dpi the scale is 3.125, so a landscape A4 page
  // with 10 mm margins (277×190 mm) becomes about 1047×718 logical pixels.
  const QRectF page = device.pageLayout().paintRectPixels(dpi);
  const qreal scale = dpi / 96.0;
  painter.scale(scale, scale);
  const QSizeF logical = page.size() / scale;
  render(painter, QRectF(QPointF(0, 0), logical), logical);
  // A failed end() also counts as a failure.
  return painter.end();
}

}  // namespace

bool TChartPanel::SaveChart() {
  // Suggests a file next to the project file, named after the chart title.
  const QString suggested = QFileInfo(Q(FProject.FileName())).absoluteDir().filePath(ChartTitle() + ".png");
  // Without a chooser, saving is cancelled.
  const QString file = FFileChooser ? FFileChooser(this, "保存图表", suggested, kFilter) : QString();
  if (file.isEmpty()) return false;
  if (!SaveChartTo(file)) return false;
  QString saved = file;
  // The message shows the name with ".png" added, just as SaveChartTo named the file.
  if (QFileInfo(saved).suffix().isEmpty()) saved += ".png";  // as SaveChartTo names it
  Common::MsgBox(S("图表已保存到" + saved + "！"), mtInfo);
  return true;
}

bool TChartPanel::SaveChartTo(const QString& fileName) {
  QString file = fileName;
  // The suffix is compared in lower case, so "Chart.PNG" is accepted while the file keeps its
  // spelling.
  QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix.isEmpty()) {
    suffix = "png";
    file += ".png";
  }
  // Neither a project (this one's own file included) nor a protected
  // project under another name is ever replaced by a picture.
  if (const std::string refused = ProjectFileTargetRefusal(S(file), ".png"); !refused.empty()) {
    Common::MsgBox(refused, mtInfo);
    return false;
  }
  // "jpeg" is accepted here and passed to the image writer as "jpg".
  static const QStringList kPictures{"png", "jpg", "jpeg", "bmp"};
  if (suffix != "pdf" && suffix != "svg" && !kPictures.contains(suffix)) {
    Common::MsgBox(S("不支持的文件类型“." + suffix + "”，请保存为PNG、SVG、JPG、BMP或PDF文件！"), mtInfo);
    return false;
  }
  // QSaveFile writes to a temporary file; the target is replaced only by commit, so a failed write
  // leaves an existing file untouched.
  QSaveFile out(file);
  bool ok = out.open(QIODevice::WriteOnly);
  if (ok && suffix == "pdf") {
    QPdfWriter writer(&out);
    writer.setTitle(ChartTitle());
    writer.setCreator("Ravo");
    // 300 dpi on a landscape A4 page with 10 mm margins; PaintPage lays the chart out for that
    // page.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
    ok = PaintPage(writer, writer.resolution(), [this](QPainter& p, const QRectF& t, const QSizeF& l) {
      RenderChart(p, t, l);
    });
  } else if (ok && suffix == "svg") {
    // Vector drawing of the chart at its export size (text stays text).
    const QSize size = ExportSize();
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    // Size and view box are equal, so one SVG unit is one logical pixel.
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(ChartTitle());
    QPainter painter;
    ok = painter.begin(&svg);
    if (ok) {
      painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
      painter.setRenderHint(QPainter::Antialiasing);
      RenderChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), QSizeF(size));
      ok = painter.end();
    }
  } else if (ok) {
    ok = RenderImage(ExportSize()).save(&out, suffix == "jpeg" ? "jpg" : qPrintable(suffix));
  }
  // Because of short-circuiting, a failed render is never committed.
  if (!ok || !out.commit()) {
    Common::MsgBox(S("文件【" + file + "】保存失败，请检查文件是否被占用、目录是否可写！"), mtInfo);
    return false;
  }
  return true;
}

void TChartPanel::CopyChart() { QApplication::clipboard()->setImage(RenderImage(ExportSize())); }

bool TChartPanel::PrintChart() {
  // Landscape is only the default; the print dialog may change it.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(ChartTitle());
  // A missing hook or a cancelled dialog returns false without a message.
  if (!FPrintSetup || !FPrintSetup(printer, this)) return false;
  return PrintChartTo(printer);
}

bool TChartPanel::PrintChartTo(QPrinter& printer) {
  const bool ok = PaintPage(printer, printer.resolution(), [this](QPainter& p, const QRectF& t, const QSizeF& l) {
    RenderChart(p, t, l);
  });
  if (!ok) Common::MsgBox("无法打印图表，请检查打印机设置！", mtInfo);
  return ok;
}

}  // namespace ravo::gui
