/*
 * Builds and refills a window that lists the warnings of a calculation without blocking the main
 * window. The constructor lays out a caption, a word-wrapped list and a close button once.
 * ShowWarnings then replaces the list each time it is called, so the one instance is reused for
 * every project.
 */
#include "uFrmCalcWarnings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravo::gui {

TFrmCalcWarnings::TFrmCalcWarnings(QWidget* parent) : QDialog(parent) {
  setObjectName("FrmCalcWarnings");
  // Non-modal, so the user can keep editing while the warnings stay on screen.
  setModal(false);
  setWindowModality(Qt::NonModal);
  resize(640, 320);
  auto* layout = new QVBoxLayout(this);
  FCaption = new QLabel(this);
  FCaption->setWordWrap(true);
  layout->addWidget(FCaption);
  FList = new QListWidget(this);
  FList->setObjectName("lstCalcWarnings");
  FList->setWordWrap(true);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(FList, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton("关闭", QDialogButtonBox::RejectRole);
  close->setObjectName("btnCloseWarnings");
  // Closing only hides the window, so the same instance is kept for the next ShowWarnings call.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  layout->addWidget(buttons);
}

void TFrmCalcWarnings::ShowWarnings(const QString& projectName, const std::vector<std::string>& lines) {
  // Cleared first, so an empty call also leaves no stale lines behind the hidden window.
  FList->clear();
  if (lines.empty()) {
    hide();
    return;
  }
  setWindowTitle("计算提示 - " + projectName);
  // The count in the caption is the number of lines passed, e.g. three warnings give "以下3条情况".
  FCaption->setText(QString("最近一次计算已完成，以下%1条情况请核对（不影响计算结果的保存）：").arg(lines.size()));
  for (const std::string& line : lines) FList->addItem(QString::fromStdString(line));
  show();
  raise();
}

}  // namespace ravo::gui
