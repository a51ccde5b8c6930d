#include "uFormLeft.h"

#include <QAbstractButton>

namespace ravo::gui {

TFrmLeft::TFrmLeft(TProjectSort, const std::function<QAction*(const QString&)>&, QWidget* parent) : QWidget(parent) {
  setObjectName("FrmLeft");
  setFixedWidth(226);
}

void TFrmLeft::SetImgButtonDefaultColor() {}
void TFrmLeft::SetImgButtonSelectedColor(QAbstractButton*) {}
QAbstractButton* TFrmLeft::ButtonOf(const QAction*) const { return nullptr; }

}  // namespace ravo::gui
