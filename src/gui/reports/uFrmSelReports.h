// The choice of reports for "导出全部": a check list of the project's
// reports in export order under a "全选" item, with 确定 and 取消.
#pragma once

#include <QDialog>
#include <vector>

#include "store/uTypes.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ravo::gui {

class TFrmSelReports : public QDialog {
  Q_OBJECT
public:
  /// Lists "全选" and the reports of `sort`; `reportId` is ticked (−1:
  /// nothing is).
  explicit TFrmSelReports(TProjectSort sort, int reportId = -1, QWidget* parent = nullptr);

  /// Ticks the report `id` (and nothing else); −1 unticks everything.
  void SetReportID(int id);
  int ReportID() const { return FReportID; }
  /// The ticked reports in list order.
  std::vector<int> SelectedReports() const;

  QListWidget* clReports() const { return FList; }
  QPushButton* btnOK() const { return FBtnOK; }
  QPushButton* btnCancel() const { return FBtnCancel; }
  /// The "全选" item.
  QListWidgetItem* AllItem() const;

private:
  void clReportsClickCheck(QListWidgetItem* item);
  void btnOKClick();

  int FReportID = -1;
  bool FCoupling = false;
  QListWidget* FList = nullptr;
  QPushButton* FBtnOK = nullptr;
  QPushButton* FBtnCancel = nullptr;
};

}  // namespace ravo::gui
