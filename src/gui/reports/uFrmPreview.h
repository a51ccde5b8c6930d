// The report preview: the current report (or sensitivity table) laid out
// on printed pages, with zoom, page navigation, page set-up, printing, and
// saving the pages as a spreadsheet or a PDF file.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>

#include "uPageLayout.h"
#include "uReportTemplate.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QToolButton;

namespace ravo {
class TProject;
class TSysConfig;
}  // namespace ravo

namespace ravo::gui {

class TFrmPreview : public QDialog {
  Q_OBJECT
public:
  explicit TFrmPreview(QWidget* parent = nullptr);
  ~TFrmPreview() override;

  int ReportID() const { return FReprotID; }
  void SetReportID(int id) { FReprotID = id; }
  /// The project whose report is laid out, and the settings (digits, year
  /// captions) it is built with.  Both must outlive the showing.
  void SetProject(const TProject* project, const TSysConfig* config);
  /// A table laid out instead of the project's report (a view's own table,
  /// such as the scenario comparison); nothing: the report again.
  void SetPrintSource(std::optional<TPrintSource> source) { FExplicitSource = std::move(source); }

  /// Full path of the template file.
  const std::string& ReportPath() const { return FReportPath; }
  /// Rebuilds the pages from the template and the report and shows them;
  /// with `isShow` the preview takes the focus.
  void RefreshReport(bool isShow);

  /// The pages as laid out; empty without a template or a report.
  const TPreviewLayout& Layout() const { return FLayout; }
  int PageCount() const { return FLayout.PageCount(); }
  /// The page shown (1-based); 0 without pages.
  int CurrentPage() const;
  /// The printer the pages are laid out for (its page set-up).
  QPrinter& Printer() { return *FPrinter; }

  /// Choosing a file to save to: gets the proposed path and the filter,
  /// returns the chosen path or an empty text for "cancel".
  using TFileChooser = std::function<QString(const QString& proposed, const QString& filter)>;
  /// A dialog on the printer (print, page set-up); true when accepted.
  using TPrinterDialog = std::function<bool(QPrinter&)>;
  /// Replace the platform's dialogs (automation, tests); an empty function
  /// restores them.
  void SetFileChooser(TFileChooser f) { FFileChooser = std::move(f); }
  void SetPrintDialog(TPrinterDialog f) { FPrintDialog = std::move(f); }
  void SetPageSetupDialog(TPrinterDialog f) { FPageSetupDialog = std::move(f); }

  // The tool bar.
  void cbbZoomClick();
  void ImgBtnZoomInClick();
  void ImgBtnZoomOutClick();
  void ImgBtnFirstClick();
  void ImgBtnPreviousClick();
  void ImgBtnNextClick();
  void ImgBtnLastClick();
  void ImgBtnSetClick();
  void ImgBtnPrintClick();
  void ImgBtnExportClick();
  void ImgBtnExportPdfClick();

  QComboBox* cbbZoom = nullptr;
  QLineEdit* edtPage = nullptr;
  QLabel* lblPageCount = nullptr;
  QToolButton* ImgBtnSet = nullptr;
  QToolButton* ImgBtnPrint = nullptr;
  QToolButton* ImgBtnExport = nullptr;
  QToolButton* ImgBtnExportPdf = nullptr;
  QToolButton* ImgBtnZoomIn = nullptr;
  QToolButton* ImgBtnZoomOut = nullptr;
  QToolButton* ImgBtnFirst = nullptr;
  QToolButton* ImgBtnPrevious = nullptr;
  QToolButton* ImgBtnNext = nullptr;
  QToolButton* ImgBtnLast = nullptr;
  QToolButton* ImgBtnClose = nullptr;
  QPrintPreviewWidget* frxPreview = nullptr;

  /// Zoom limits of the box and the buttons, in percent.
  static constexpr int kMinZoom = 10;
  static constexpr int kMaxZoom = 500;

protected:
  void showEvent(QShowEvent* e) override;

private:
  QToolButton* AddButton(const char* name, const QString& text, int icon);
  /// Lays the pages out again for the printer's current page set-up.
  void Relayout();
  void ShowPage(int page);
  void UpdatePageBox();
  void UpdateButtons();
  void SetZoomPercent(double percent);
  void OnPaintRequested(QPrinter* printer);
  /// The proposed path of a saved file: the project's folder, the title
  /// and the extension.
  QString ProposedPath(const QString& extension) const;

  int FReprotID = 0;
  const TProject* FProject = nullptr;
  const TSysConfig* FConfig = nullptr;
  std::string FReportPath;
  std::optional<TReportTemplate> FTemplate;
  TPrintSource FSource;
  std::optional<TPrintSource> FExplicitSource;
  TPreviewLayout FLayout;
  std::unique_ptr<QPrinter> FPrinter;
  TFileChooser FFileChooser;
  TPrinterDialog FPrintDialog;
  TPrinterDialog FPageSetupDialog;
};

}  // namespace ravo::gui
