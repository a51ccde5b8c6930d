/*
 * A check-list dialog for picking reports. Item 0 is the "全选" item, and items 1 onward each carry
 * a report ID from ReportsOfSort in Qt::UserRole. The FCoupling flag is set while code itself
 * changes check states, so the itemChanged handler ignores those changes. SetReportID and the
 * handler keep "全选" ticked exactly while every report is ticked. SelectedReports reads the ticks
 * back in list order, and OK accepts only a non-empty choice.
 */
#include "uFrmSelReports.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/uReport.h"
#include "shell/uGuiServices.h"

namespace ravo::gui {

TFrmSelReports::TFrmSelReports(TProjectSort sort, int reportId, QWidget* parent) : QDialog(parent) {
  setObjectName("FrmSelReports");
  setWindowTitle("选择需要导出的报表");
  // Wide enough for the title and the longest report name.
  setFixedSize(340, 360);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  FList = new QListWidget;
  FList->setObjectName("clReports");
  FList->setUniformItemSizes(true);
  layout->addWidget(FList, 1);

  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  FBtnOK = new QPushButton("确定");
  FBtnOK->setObjectName("btnOK");
  FBtnOK->setDefault(true);
  FBtnCancel = new QPushButton("取消");
  FBtnCancel->setObjectName("btnCancel");
  bar->addWidget(FBtnOK);
  bar->addWidget(FBtnCancel);
  layout->addLayout(bar);

  // The "全选" item carries an empty QVariant instead of an ID, so every loop over reports starts at
  // index 1.
  auto add = [this](const QString& text, const QVariant& id) {
    auto* item = new QListWidgetItem(text, FList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, id);
  };
  add("全选", QVariant());
  for (int id : ReportsOfSort(sort)) add(Q(GetReportTitle(id)), id);

  connect(FList, &QListWidget::itemChanged, this, &TFrmSelReports::clReportsClickCheck);
  connect(FBtnOK, &QPushButton::clicked, this, &TFrmSelReports::btnOKClick);
  connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // This runs after the connections are made, so it relies on FCoupling to keep
  // clReportsClickCheck from reacting to the ticks it sets.
  SetReportID(reportId);
}

QListWidgetItem* TFrmSelReports::AllItem() const { return FList->item(0); }

void TFrmSelReports::SetReportID(int id) {
  FReportID = id;
  FCoupling = true;
  // Starting false for a list that holds only "全选" leaves it unticked when there are no reports.
  // For example, with reports 3 and 5 and id 3, report 3 is ticked, report 5 is not, and "全选"
  // stays unticked.
  bool all = FList->count() > 1;
  for (int i = 1; i < FList->count(); ++i) {
    QListWidgetItem* item = FList->item(i);
    const bool ticked = item->data(Qt::UserRole).toInt() == id;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    all = all && ticked;
  }
  AllItem()->setCheckState(all ? Qt::Checked : Qt::Unchecked);
  FCoupling = false;
}

void TFrmSelReports::clReportsClickCheck(QListWidgetItem* item) {
  // Each setCheckState below emits itemChanged again, and FCoupling makes those nested calls
  // return at once, so one click is handled once.
  if (FCoupling || !item) return;
  FCoupling = true;
  if (item == AllItem()) {
    // "全选" ticks or unticks every report.
    for (int i = 1; i < FList->count(); ++i) FList->item(i)->setCheckState(item->checkState());
  } else {
    // "全选" is ticked exactly while every report is.
    bool all = true;
    // The loop stops at the first unticked report.
    for (int i = 1; i < FList->count() && all; ++i) all = FList->item(i)->checkState() == Qt::Checked;
    AllItem()->setCheckState(all ? Qt::Checked : Qt::Unchecked);
  }
  FCoupling = false;
}

std::vector<int> TFrmSelReports::SelectedReports() const {
  std::vector<int> ids;
  for (int i = 1; i < FList->count(); ++i)
    if (FList->item(i)->checkState() == Qt::Checked) ids.push_back(FList->item(i)->data(Qt::UserRole).toInt());
  return ids;
}

void TFrmSelReports::btnOKClick() {
  // With nothing ticked, the message is shown and the dialog stays open.
  if (SelectedReports().empty()) {
    Common::MsgBox("请先选择需要导出的报表！", mtInfo);
    return;
  }
  accept();
}

}  // namespace ravo::gui
