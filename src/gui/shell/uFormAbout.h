// "关于": the product title, version and a "关闭" button; and the start-up
// splash picture.
#pragma once

#include <QDialog>
#include <QPixmap>

namespace ravo::gui {

class TFrmAbout : public QDialog {
  Q_OBJECT
public:
  explicit TFrmAbout(QWidget* parent = nullptr);
};

/// The picture of the start-up splash and the about box, drawn at run time.
QPixmap ProductPicture(const QSize& size);

}  // namespace ravo::gui
