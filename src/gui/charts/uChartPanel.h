// What both chart windows share: one chart on a white background in a
// chart view, a tool bar (and the view's context menu) to save the chart as
// a picture or PDF, copy it to the clipboard and print it, a hint line
// above the chart, and a note in the middle of a chart that has no data.
#pragma once

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QToolBar>
#include <QValueAxis>
#include <QWidget>
#include <functional>

#include "uChartItems.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

class QPrinter;

namespace ravo::gui {

class TChartPanel : public QWidget {
  Q_OBJECT
public:
  /// Asks for the file to save to; an empty answer cancels.
  using TFileChooser =
      std::function<QString(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)>;
  /// Sets the printer up (the print dialog); false cancels.
  using TPrintSetup = std::function<bool(QPrinter& printer, QWidget* parent)>;

  /// Size of a picture of a chart that is not on screen.
  static constexpr QSize kDefaultExportSize{1000, 650};

  TChartPanel(TProject& project, TSysConfig& config, QWidget* parent = nullptr);

  QChart* Chart() const { return FChart; }
  QChartView* ChartView() const { return FChartView; }
  QToolBar* ToolBar() const { return FToolBar; }
  /// The text in the middle of a chart without data; empty when it has data.
  QString Note() const { return FNote->Text(); }
  /// The line above the chart (results out of date, results missing).
  QString Hint() const { return FHintLabel->text(); }

  QAction* ActSaveChart = nullptr;
  QAction* ActCopyChart = nullptr;
  QAction* ActPrintChart = nullptr;

  void SetFileChooser(TFileChooser chooser) { FFileChooser = std::move(chooser); }
  void SetPrintSetup(TPrintSetup setup) { FPrintSetup = std::move(setup); }

  /// Asks for a file, then SaveChartTo.
  bool SaveChart();
  /// Writes the chart as PNG, JPG or BMP (a picture of ExportSize), as SVG
  /// (vector drawing of that size) or as
  /// PDF (one landscape A4 page), by the file's suffix; no suffix saves a
  /// PNG.  The file is replaced only when the whole picture was written.
  /// A failure says so in a message and returns false.
  bool SaveChartTo(const QString& fileName);
  /// Puts a picture of the chart (ExportSize) on the clipboard.
  void CopyChart();
  /// Shows the print set-up, then PrintChartTo.
  bool PrintChart();
  /// Prints the chart on one page, filling the page's printable area,
  /// whether or not it was ever shown.  A printer that cannot start says
  /// so in a message and gives false.
  bool PrintChartTo(QPrinter& printer);

  /// The chart laid out for `size` and drawn into a picture of that size.
  QImage RenderImage(const QSize& size);
  /// The chart view's size when it is on screen, else kDefaultExportSize.
  QSize ExportSize() const;

protected:
  /// Removes every series and axis, clears note and hint, and sets the
  /// title (in "黑体", `titlePointSize` points).
  void ResetChart(const QString& title, int titlePointSize);
  void SetNote(const QString& text) { FNote->SetText(text); }
  void SetHint(const QString& text);
  /// A value axis with a title and a printf-style label format, added to
  /// the chart on the given side.
  QValueAxis* AddValueAxis(Qt::Alignment side, const QString& title, const QString& labelFormat);
  /// Sets the range of `axis` to [lo, hi] (widened when empty) with round tick values.
  static void SetNiceRange(QValueAxis* axis, qreal lo, qreal hi);
  /// The chart's title, for file names and the print job.
  QString ChartTitle() const;

  TProject& FProject;
  TSysConfig& FConfig;

private:
  /// Lays the chart out for `logical` (in pixels of a 96-dpi screen), draws
  /// it into `target` of `painter`, and puts its geometry back.
  void RenderChart(QPainter& painter, const QRectF& target, const QSizeF& logical);

  QChart* FChart = nullptr;
  QChartView* FChartView = nullptr;
  QToolBar* FToolBar = nullptr;
  QLabel* FHintLabel = nullptr;
  QAction* FHintAction = nullptr;
  TChartNote* FNote = nullptr;
  TFileChooser FFileChooser;
  TPrintSetup FPrintSetup;
};

}  // namespace ravo::gui
