// The report view of a project: the heading, the report grid with its
// two-level titles and frozen columns, and the note.  The view only reads
// the project; every report is built anew from the parameters as they
// stand when it is shown.
#pragma once

#include <QWidget>

#include "reports/uReport.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

class QLabel;
class QPlainTextEdit;

namespace ravo::gui {

class TReportGrid;
class TReportGridModel;

class TFrmReport : public QWidget {
  Q_OBJECT
public:
  TFrmReport(TProject& project, TSysConfig& config, QWidget* parent = nullptr);

  /// The text of the bar shown over a report whose numbers predate the
  /// last change of the inputs.
  static QString NeedCalText();

  int ReportID() const { return FReportID; }
  void SetReportID(int id) { FReportID = id; }
  /// Builds report ReportID() of the project into the visible grid.  A
  /// report that cannot be built shows the rows built before the failure
  /// and says why; an ID without a table shows an empty grid.
  void ShowReport();

  /// The report as shown (what export writes).
  const TReportTable& Table() const;
  QLabel* lblTitle() const { return FLblTitle; }
  TReportGrid* grdReport() const { return FGrid; }
  TReportGridModel* Model() const { return FModel; }
  QPlainTextEdit* mmRemark() const { return FRemark; }
  /// The yellow bar: inputs changed since the last calculation.
  QLabel* NeedCalBar() const { return FNeedCalBar; }
  /// The bar that says why a report could not be built.
  QLabel* ErrorBar() const { return FErrorBar; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void SizeColumns();
  void LayoutHeading();
  void LayoutRemark();

  TProject& FProject;
  TSysConfig& FConfig;
  int FReportID = 0;

  QWidget* FTopPanel = nullptr;
  QLabel* FLblTitle = nullptr;
  QLabel* FNeedCalBar = nullptr;
  QLabel* FErrorBar = nullptr;
  TReportGrid* FGrid = nullptr;
  TReportGridModel* FModel = nullptr;
  QPlainTextEdit* FRemark = nullptr;
};

}  // namespace ravo::gui
