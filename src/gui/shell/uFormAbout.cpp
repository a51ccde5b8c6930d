/*
 * Draws the product picture at run time with QPainter and builds the about box around it: the
 * picture, the title in a larger bold font, the version line, a credit line and "关闭", which
 * accepts the dialog. The box is fixed at its size hint once all of it is laid out.
 */
#include "uFormAbout.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "uAppInfo.h"

namespace ravo::gui {

// The gradient runs corner to corner, and every length after it scales with s = height / 300; at
// the about box's 420 × 200 that is s ≈ 0.667, so a blade is 90 × 0.667 = 60 pixels long.
QPixmap ProductPicture(const QSize& size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor(18, 86, 148));
  g.setColorAt(1, QColor(46, 160, 120));
  p.fillRect(pm.rect(), g);
  // A wind turbine: tower, hub and three blades.
  const double s = size.height() / 300.0;
  const QPointF hub(size.width() * 0.78, size.height() * 0.36);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 220));
  // The tower is a trapezoid 8·s wide at the hub, widening to 14·s at the bottom edge.
  p.drawPolygon(QPolygonF({hub + QPointF(-4 * s, 0), hub + QPointF(4 * s, 0),
                           QPointF(hub.x() + 7 * s, size.height()), QPointF(hub.x() - 7 * s, size.height())}));
  for (int i = 0; i < 3; ++i) {
    p.save();
    p.translate(hub);
    // Each blade is drawn straight up from the hub in rotated coordinates (20°, 140°, 260°); save
    // and restore undo the translate and rotate so every blade starts from the same frame.
    p.rotate(20 + i * 120);
    p.drawEllipse(QRectF(-5 * s, -90 * s, 10 * s, 90 * s));
    p.restore();
  }
  p.drawEllipse(hub, 7 * s, 7 * s);
  p.setPen(Qt::white);
  QFont f = p.font();
  // The pixel size is truncated to int: 30 × 0.667 gives 20 pixels.
  f.setPixelSize(static_cast<int>(30 * s));
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(24 * s, 40 * s, size.width() * 0.65, 90 * s), Qt::AlignLeft | Qt::TextWordWrap,
             ProductTitle());
  f.setPixelSize(static_cast<int>(15 * s));
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRectF(24 * s, size.height() - 50 * s, size.width() * 0.6, 30 * s), Qt::AlignLeft,
             "风电场 · 光伏电站 财务评价");
  return pm;
}

TFrmAbout::TFrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("FrmAbout");
  setWindowTitle("关于");
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel;
  picture->setPixmap(ProductPicture(QSize(420, 200)));
  layout->addWidget(picture);
  auto* title = new QLabel(ProductTitle());
  QFont f = title->font();
  f.setPointSizeF(f.pointSizeF() * 1.4);
  f.setBold(true);
  title->setFont(f);
  layout->addWidget(title);
  layout->addWidget(new QLabel(ProductVersion()));
  layout->addWidget(new QLabel("Ravo 开发组 出品"));
  auto* close = new QPushButton("关闭");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  setFixedSize(sizeHint());
}

}  // namespace ravo::gui
