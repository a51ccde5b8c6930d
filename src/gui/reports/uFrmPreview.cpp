/*
 * A print-preview dialog over a QPrintPreviewWidget that paints on a high-resolution printer the
 * dialog owns, with a toolbar for zoom, page navigation, page setup, printing and export. Each
 * non-spontaneous show runs RefreshReport, which loads the template, applies its page layout to
 * the printer, takes the explicit source or builds one from the project, and calls Relayout.
 * Relayout stores the laid-out pages in FLayout and asks the preview to repaint, which comes back
 * through paintRequested to OnPaintRequested. Printing, PDF and xlsx export all use that same
 * FLayout. Optional function members replace the Qt page-setup, print and file dialogs.
 */
#include "uFrmPreview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "reports/uReport.h"
#include "shell/uGuiServices.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"
#include "uPreviewExport.h"
#include "uPreviewRender.h"
#include "uPreviewSource.h"

namespace ravo::gui {

namespace {

/// The preview's background: a light grey-blue.
constexpr TColor kPreviewBackground = 15920353;

// The last two entries are matched by text to kPageWidth and kWholePage; cbbZoomClick parses the
// others as percentages.
const char* const kZoomItems[] = {"25%", "50%", "75%", "100%", "150%", "200%", "页宽", "整页"};
const char* const kPageWidth = "页宽";
const char* const kWholePage = "整页";

}  // namespace

// The printer is created in the initialiser list, before the preview widget that is given its
// pointer.
TFrmPreview::TFrmPreview(QWidget* parent) : QDialog(parent), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName("FrmPreview");
  setWindowTitle("报表预览");
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  resize(1100, 760);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(6, 4, 6, 4);
  bar->setSpacing(2);
  cbbZoom = new QComboBox(this);
  cbbZoom->setObjectName("cbbZoom");
  cbbZoom->setEditable(true);
  // Typed zoom values are applied but never added to the list.
  cbbZoom->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : kZoomItems) cbbZoom->addItem(item);
  // Starts at fit-to-width; Relayout reapplies whichever fit mode is selected after each layout.
  cbbZoom->setCurrentText(kPageWidth);
  cbbZoom->setMinimumWidth(80);
  // activated covers picks from the list, and returnPressed covers typed text.
  connect(cbbZoom, &QComboBox::activated, this, [this] { cbbZoomClick(); });
  connect(cbbZoom->lineEdit(), &QLineEdit::returnPressed, this, [this] { cbbZoomClick(); });

  ImgBtnZoomIn = AddButton("ImgBtnZoomIn", "放大", QStyle::SP_ArrowUp);
  ImgBtnZoomOut = AddButton("ImgBtnZoomOut", "缩小", QStyle::SP_ArrowDown);
  ImgBtnFirst = AddButton("ImgBtnFirst", "首页", QStyle::SP_MediaSkipBackward);
  ImgBtnPrevious = AddButton("ImgBtnPrevious", "上一页", QStyle::SP_MediaSeekBackward);
  edtPage = new QLineEdit("1", this);
  edtPage->setObjectName("edtPage");
  // Read-only: the box only reports the current page, and moving between pages goes through the
  // buttons or scrolling.
  edtPage->setReadOnly(true);
  edtPage->setAlignment(Qt::AlignCenter);
  edtPage->setFixedWidth(48);
  lblPageCount = new QLabel(this);
  lblPageCount->setObjectName("lblPageCount");
  ImgBtnNext = AddButton("ImgBtnNext", "下一页", QStyle::SP_MediaSeekForward);
  ImgBtnLast = AddButton("ImgBtnLast", "末页", QStyle::SP_MediaSkipForward);
  ImgBtnSet = AddButton("ImgBtnSet", "页面设置", QStyle::SP_FileDialogDetailedView);
  ImgBtnPrint = AddButton("ImgBtnPrint", "打印", QStyle::SP_DialogSaveButton);
  ImgBtnExport = AddButton("ImgBtnExport", "导出", QStyle::SP_DriveFDIcon);
  ImgBtnExportPdf = AddButton("ImgBtnExportPdf", "导出PDF", QStyle::SP_FileIcon);
  ImgBtnClose = AddButton("ImgBtnClose", "关闭", QStyle::SP_DialogCloseButton);

  bar->addWidget(new QLabel("缩放", this));
  bar->addWidget(cbbZoom);
  bar->addWidget(ImgBtnZoomIn);
  bar->addWidget(ImgBtnZoomOut);
  bar->addSpacing(12);
  bar->addWidget(ImgBtnFirst);
  bar->addWidget(ImgBtnPrevious);
  bar->addWidget(edtPage);
  bar->addWidget(lblPageCount);
  bar->addWidget(ImgBtnNext);
  bar->addWidget(ImgBtnLast);
  bar->addSpacing(12);
  bar->addWidget(ImgBtnSet);
  bar->addWidget(ImgBtnPrint);
  bar->addWidget(ImgBtnExport);
  bar->addWidget(ImgBtnExportPdf);
  bar->addStretch(1);
  bar->addWidget(ImgBtnClose);

  frxPreview = new QPrintPreviewWidget(FPrinter.get(), this);
  frxPreview->setObjectName("frxPreview");
  if (auto* view = frxPreview->findChild<QGraphicsView*>()) {
    if (view->scene()) view->scene()->setBackgroundBrush(ToQColor(kPreviewBackground));
    // Scrolling through the pages (wheel, scroll bar) keeps the page box
    // on the page shown.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &TFrmPreview::UpdatePageBox);
  }
  // updatePreview raises paintRequested, so pages are painted only through OnPaintRequested.
  connect(frxPreview, &QPrintPreviewWidget::paintRequested, this, &TFrmPreview::OnPaintRequested);
  connect(frxPreview, &QPrintPreviewWidget::previewChanged, this, &TFrmPreview::UpdatePageBox);

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addLayout(bar);
  main->addWidget(frxPreview, 1);

  connect(ImgBtnZoomIn, &QToolButton::clicked, this, &TFrmPreview::ImgBtnZoomInClick);
  connect(ImgBtnZoomOut, &QToolButton::clicked, this, &TFrmPreview::ImgBtnZoomOutClick);
  connect(ImgBtnFirst, &QToolButton::clicked, this, &TFrmPreview::ImgBtnFirstClick);
  connect(ImgBtnPrevious, &QToolButton::clicked, this, &TFrmPreview::ImgBtnPreviousClick);
  connect(ImgBtnNext, &QToolButton::clicked, this, &TFrmPreview::ImgBtnNextClick);
  connect(ImgBtnLast, &QToolButton::clicked, this, &TFrmPreview::ImgBtnLastClick);
  connect(ImgBtnSet, &QToolButton::clicked, this, &TFrmPreview::ImgBtnSetClick);
  connect(ImgBtnPrint, &QToolButton::clicked, this, &TFrmPreview::ImgBtnPrintClick);
  connect(ImgBtnExport, &QToolButton::clicked, this, &TFrmPreview::ImgBtnExportClick);
  connect(ImgBtnExportPdf, &QToolButton::clicked, this, &TFrmPreview::ImgBtnExportPdfClick);
  connect(ImgBtnClose, &QToolButton::clicked, this, &QDialog::reject);
  // Sets the buttons' enabled state before the first report is loaded.
  UpdateButtons();
}

TFrmPreview::~TFrmPreview() {
  // The preview goes before the printer it paints on.
  delete frxPreview;
}

// The icon arrives as an int and is cast to the style's standard pixmap enum.
QToolButton* TFrmPreview::AddButton(const char* name, const QString& text, int icon) {
  auto* b = new QToolButton(this);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(text);
  b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  return b;
}

void TFrmPreview::SetProject(const TProject* project, const TSysConfig* config) {
  FProject = project;
  FConfig = config;
}

void TFrmPreview::showEvent(QShowEvent* e) {
  // Restoring a minimised window shows it again without a new report.
  if (!e->spontaneous()) RefreshReport(true);
  QDialog::showEvent(e);
}

void TFrmPreview::RefreshReport(bool isShow) {
  // Clears the page box, source and layout first, so a failed template load leaves nothing to
  // paint.
  edtPage->setText("1");
  FReportPath = ReportTemplateFile();
  FSource = {};
  FLayout = {};
  std::vector<std::string> invalid;
  FTemplate = LoadReportTemplate(FReportPath, &invalid);
  // Without a template the preview is refreshed empty and the buttons are disabled, page setup
  // included.
  if (!FTemplate) {
    Common::MsgBox(kTemplateMissing, mtInfo);
    frxPreview->updatePreview();
    UpdatePageBox();
    UpdateButtons();
    return;
  }
  if (!invalid.empty()) {
    std::string keys;
    // Invalid keys are joined with "、": {"A","B"} gives "A、B".
    for (const std::string& k : invalid) keys += (keys.empty() ? "" : "、") + k;
    Common::MsgBox("报表模板中以下设置无效，已按默认值处理：" + keys + "！", mtInfo);
  }
  // The printer takes the template's page layout before layout, because Relayout reads the
  // geometry back from the printer.
  FPrinter->setPageLayout(FTemplate->PageLayout());
  // An explicit source wins over the project; with neither, the source stays empty and no pages
  // result.
  if (FExplicitSource) {
    FSource = *FExplicitSource;
  } else if (FProject && FProject->ParamManager()) {
    std::string error;
    // The source is built inside Guarded; any error text it reports is shown afterwards, and
    // Relayout still runs.
    Guarded([&] {
      // Options come from the settings when they are set, else the defaults.
      const TReportOptions options = FConfig ? TReportOptions::FromConfig(*FConfig) : TReportOptions{};
      FSource = MakePrintSource(*FProject, FReprotID, options, &error);
    });
    if (!error.empty()) Common::MsgBox(error, mtInfo);
  }
  Relayout();
  // The page view takes the keys (arrows, Page Up, Page Down) at once.
  if (isShow) {
    if (auto* view = frxPreview->findChild<QGraphicsView*>()) view->setFocus();
  }
}

void TFrmPreview::Relayout() {
  if (FTemplate)
    FLayout = LayOutPages(FSource, GeometryOf(*FTemplate, FPrinter->pageLayout()), MakeTextMeasure(*FTemplate));
  else
    FLayout = {};
  frxPreview->updatePreview();
  // Fit modes are reapplied after the repaint because they depend on the page size; a percentage
  // zoom is left as it is.
  const QString zoom = cbbZoom->currentText();
  if (zoom == kPageWidth) frxPreview->fitToWidth();
  else if (zoom == kWholePage) frxPreview->fitInView();
  ShowPage(1);
  UpdateButtons();
}

void TFrmPreview::OnPaintRequested(QPrinter* printer) {
  // Without pages nothing is painted, so the preview stays empty.
  if (!FTemplate || FLayout.Pages.empty()) return;
  PaintPages(FLayout, *FTemplate, *printer);
}

int TFrmPreview::CurrentPage() const {
  // No pages gives 0; otherwise the preview's page is held within 1..PageCount.
  if (PageCount() == 0) return 0;
  return std::clamp(frxPreview->currentPage(), 1, PageCount());
}

void TFrmPreview::ShowPage(int page) {
  if (PageCount() == 0) {
    UpdatePageBox();
    return;
  }
  // Clamping keeps Previous on page 1 and Next on the last page from leaving the range.
  frxPreview->setCurrentPage(std::clamp(page, 1, PageCount()));
  UpdatePageBox();
}

void TFrmPreview::UpdatePageBox() {
  // The box shows at least 1 while pages exist and 0 when there are none.
  edtPage->setText(QString::number(std::max(CurrentPage(), PageCount() ? 1 : 0)));
  lblPageCount->setText(QString("共 %1 页").arg(PageCount()));
}

void TFrmPreview::UpdateButtons() {
  const bool pages = PageCount() > 0;
  for (QToolButton* b : {ImgBtnFirst, ImgBtnPrevious, ImgBtnNext, ImgBtnLast, ImgBtnPrint, ImgBtnExport, ImgBtnExportPdf})
    b->setEnabled(pages);
  // Page setup needs only a template, not pages.
  ImgBtnSet->setEnabled(FTemplate.has_value());
}

// ---------------------------------------------------------------- zoom

void TFrmPreview::SetZoomPercent(double percent) {
  // Clamped to kMinZoom..kMaxZoom and shown rounded: 137.5 shows as "138%".
  percent = std::clamp(percent, static_cast<double>(kMinZoom), static_cast<double>(kMaxZoom));
  frxPreview->setZoomFactor(percent / 100);
  cbbZoom->setEditText(QString::number(qRound(percent)) + "%");
}

void TFrmPreview::cbbZoomClick() {
  const QString text = cbbZoom->currentText().trimmed();
  if (text == kPageWidth) {
    frxPreview->fitToWidth();
    return;
  }
  if (text == kWholePage) {
    frxPreview->fitInView();
    return;
  }
  const qsizetype percent = text.indexOf('%');
  bool ok = false;
  // "150%" gives 150 and " 80 " gives 80; text that does not parse falls back to 100.
  const int n = (percent >= 0 ? text.left(percent) : text).trimmed().toInt(&ok);
  SetZoomPercent(ok ? n : 100);
}

// Steps of 25 percentage points from the current factor: 1.0 becomes 125%.
void TFrmPreview::ImgBtnZoomInClick() { SetZoomPercent(frxPreview->zoomFactor() * 100 + 25); }

void TFrmPreview::ImgBtnZoomOutClick() { SetZoomPercent(frxPreview->zoomFactor() * 100 - 25); }

// ---------------------------------------------------------- navigation

void TFrmPreview::ImgBtnFirstClick() { ShowPage(1); }
void TFrmPreview::ImgBtnPreviousClick() { ShowPage(CurrentPage() - 1); }
void TFrmPreview::ImgBtnNextClick() { ShowPage(CurrentPage() + 1); }
void TFrmPreview::ImgBtnLastClick() { ShowPage(PageCount()); }

// ------------------------------------------------- printing and saving

void TFrmPreview::ImgBtnSetClick() {
  if (!FTemplate) return;
  // An injected FPageSetupDialog replaces the Qt dialog and returns whether it was accepted; the
  // pages are laid out again only on acceptance.
  const bool accepted = FPageSetupDialog ? FPageSetupDialog(*FPrinter)
                                         : QPageSetupDialog(FPrinter.get(), this).exec() == QDialog::Accepted;
  if (accepted) Relayout();
}

void TFrmPreview::ImgBtnPrintClick() {
  if (!FTemplate || PageCount() == 0) return;
  bool accepted = false;
  if (FPrintDialog) {
    accepted = FPrintDialog(*FPrinter);
  } else {
    QPrintDialog dialog(FPrinter.get(), this);
    // The dialog's page range is limited to the pages laid out.
    dialog.setMinMax(1, PageCount());
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (!accepted) return;
  // The print dialog may have changed the paper or its orientation.
  Relayout();
  int first = 1, last = PageCount();
  // Only a page range with a positive start narrows the output, and a zero end means the last
  // page: 3..0 of 10 pages prints 3..10.
  if (FPrinter->printRange() == QPrinter::PageRange && FPrinter->fromPage() > 0) {
    first = std::max(1, FPrinter->fromPage());
    last = std::min(PageCount(), FPrinter->toPage() > 0 ? FPrinter->toPage() : PageCount());
  }
  // A start past the end (from 12 of 10 pages) or a failed paint shows the failure message.
  if (first > last || !PaintPages(FLayout, *FTemplate, *FPrinter, first, last)) Common::MsgBox("打印失败！", mtInfo);
}

QString TFrmPreview::ProposedPath(const QString& extension) const {
  // The proposed file sits next to the project file when it has a name, else in the project path,
  // and is named after the source title or PrintTitle.
  QString dir = Q(Common::GetProjectPath());
  if (FProject && !FProject->FileName().empty()) dir = QFileInfo(Q(FProject->FileName())).absolutePath();
  const QString title = Q(FSource.Title.empty() ? PrintTitle(FReprotID) : FSource.Title);
  return dir + "/" + title + "." + extension;
}

namespace {

QString ChooseFile(QWidget* parent, const TFrmPreview::TFileChooser& chooser, const QString& proposed,
                   const QString& filter) {
  QString file;
  // An injected chooser replaces the Qt save dialog; an empty result means cancelled.
  if (chooser) {
    file = chooser(proposed, filter);
  } else {
    QFileDialog dialog(parent, "导出", proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QFileInfo(proposed).suffix());
    dialog.selectFile(proposed);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) file = dialog.selectedFiles().front();
  }
  // A name without a suffix gets the proposed one: "report" becomes "report.xlsx".
  if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += "." + QFileInfo(proposed).suffix();
  return file;
}

}  // namespace

void TFrmPreview::ImgBtnExportClick() {
  // The xlsx export works from the laid-out pages alone, so unlike PDF it does not check for a
  // template.
  if (PageCount() == 0) return;
  const QString file = ChooseFile(this, FFileChooser, ProposedPath("xlsx"), "Excel文件 (*.xlsx)");
  if (file.isEmpty()) return;
  // An empty returned string means success; otherwise it is the message shown.
  const std::string failed = ExportPagesToXlsx(FLayout, S(file));
  Common::MsgBox(failed.empty() ? ExportSuccessMessage(S(file)) : failed, mtInfo);
}

void TFrmPreview::ImgBtnExportPdfClick() {
  if (!FTemplate || PageCount() == 0) return;
  const QString file = ChooseFile(this, FFileChooser, ProposedPath("pdf"), "PDF文件 (*.pdf)");
  if (file.isEmpty()) return;
  const std::string failed = ExportPagesToPdf(FLayout, *FTemplate, FPrinter->pageLayout(), S(file));
  Common::MsgBox(failed.empty() ? ExportSuccessMessage(S(file)) : failed, mtInfo);
}

}  // namespace ravo::gui
