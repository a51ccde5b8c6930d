// The report view of a project: the heading, the report grid with its
// two-level titles and the note.
#pragma once

#include <QWidget>

#include "store/uProject.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

class TFrmReport : public QWidget {
  Q_OBJECT
public:
  TFrmReport(TProject& project, TSysConfig& config, QWidget* parent = nullptr);

  int ReportID() const { return FReportID; }
  void SetReportID(int id) { FReportID = id; }
  /// Builds report ReportID() of the project into the visible grid.
  void ShowReport();

private:
  TProject& FProject;
  TSysConfig& FConfig;
  int FReportID = 0;
};

}  // namespace ravo::gui
