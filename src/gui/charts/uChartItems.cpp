/*
 * Draws the twelve marker styles into small transparent images for line series, and provides two
 * graphics items that overlay a chart: value marks beside the bars of a bar series and a centred
 * note. SetSeriesPointer turns a style into a light-marker image and records the style as a
 * dynamic property, which PointerStyleOf reads back. Both items are children of the chart, cover
 * the whole chart and repaint when the plot area moves, so they follow resizing without being
 * told.
 */
#include "uChartItems.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QVariant>
#include <cmath>

namespace ravo::gui {

TSeriesPointerStyle NextPointerStyle(TSeriesPointerStyle s) {
  // Wraps modulo kPointerStyleCount: spRightTriangle (11) + 1 = 12, and 12 % 12 = 0 gives
  // spRectangle.
  return static_cast<TSeriesPointerStyle>((static_cast<int>(s) + 1) % kPointerStyleCount);
}

QString PointerStyleName(TSeriesPointerStyle s) {
  static const char* const names[kPointerStyleCount] = {
      "rectangle", "circle", "triangle",  "down triangle", "cross",          "diagonal cross",
      "star",      "diamond", "small dot", "nothing",       "left triangle", "right triangle"};
  // Indexed by the enum value, so the names must stay in the enum's order.
  return names[static_cast<int>(s)];
}

QImage PointerImage(TSeriesPointerStyle s, const QColor& color, int halfSize, bool hollow) {
  // The side is always odd, so the marker has a centre pixel, and a halfSize below 1 counts as 1:
  // halfSize 4 gives 9 px and halfSize 0 gives 3 px.
  const int d = 2 * std::max(halfSize, 1) + 1;
  QImage img(d, d, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  // spNothing still returns an image of full size, fully transparent, so the series keeps the same
  // marker size.
  if (s == spNothing) return img;
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.2));
  p.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(color));
  // Insetting the edges by 0.6 keeps half of the 1.2-wide pen inside the image; c is the centre.
  const qreal lo = 0.6, hi = d - 0.6, c = d / 2.0;
  auto polygon = [&](std::initializer_list<QPointF> pts) { p.drawPolygon(QPolygonF(QList<QPointF>(pts))); };
  auto plus = [&] {
    p.drawLine(QPointF(c, lo), QPointF(c, hi));
    p.drawLine(QPointF(lo, c), QPointF(hi, c));
  };
  auto cross = [&] {
    p.drawLine(QPointF(lo, lo), QPointF(hi, hi));
    p.drawLine(QPointF(lo, hi), QPointF(hi, lo));
  };
  switch (s) {
    case spRectangle: p.drawRect(QRectF(lo, lo, hi - lo, hi - lo)); break;
    case spCircle: p.drawEllipse(QRectF(lo, lo, hi - lo, hi - lo)); break;
    case spTriangle: polygon({{c, lo}, {hi, hi}, {lo, hi}}); break;
    case spDownTriangle: polygon({{lo, lo}, {hi, lo}, {c, hi}}); break;
    case spCross: plus(); break;
    case spDiagCross: cross(); break;
    // The star is the upright plus and the diagonal cross drawn over each other.
    case spStar:
      plus();
      cross();
      break;
    case spDiamond: polygon({{c, lo}, {hi, c}, {c, hi}, {lo, c}}); break;
    // The small dot has a fixed radius of 1.5 px whatever halfSize is.
    case spSmallDot: p.drawEllipse(QPointF(c, c), 1.5, 1.5); break;
    case spNothing: break;
    case spLeftTriangle: polygon({{lo, c}, {hi, lo}, {hi, hi}}); break;
    case spRightTriangle: polygon({{lo, lo}, {hi, c}, {lo, hi}}); break;
  }
  return img;
}

void SetSeriesPointer(QXYSeries* series, TSeriesPointerStyle s, const QColor& color, int halfSize, bool hollow) {
  const QImage img = PointerImage(s, color, halfSize, hollow);
  series->setPointsVisible(true);
  // The marker size equals the image width, so the image is drawn at its own size.
  series->setMarkerSize(img.width());
  series->setLightMarker(img);
  // Stored as an int; PointerStyleOf returns it unchanged.
  series->setProperty("pointerStyle", static_cast<int>(s));
}

int PointerStyleOf(const QXYSeries* series) {
  const QVariant v = series->property("pointerStyle");
  // A series that never went through SetSeriesPointer has no such property and gives -1.
  return v.isValid() ? v.toInt() : -1;
}

// ------------------------------------------------------------ value marks

TBarValueMarks::TBarValueMarks(QChart* chart, QAbstractSeries* series, const QList<qreal>& values, int decimals)
    : QGraphicsObject(chart), FChart(chart), FSeries(series), FValues(values), FDecimals(decimals) {
  // The value marks are drawn above the series; the note uses 30, so it sits above the marks.
  setZValue(20);
  // The bounding rect follows the chart's size, so a geometry change must be announced first; a
  // plot-area change only moves the bars, so a repaint is enough.
  connect(chart, &QChart::geometryChanged, this, [this] { prepareGeometryChange(); });
  connect(chart, &QChart::plotAreaChanged, this, [this] { update(); });
}

// Covering the whole chart means any mark, wherever its bar ends up, lies inside the repainted
// area.
QRectF TBarValueMarks::boundingRect() const { return QRectF(QPointF(0, 0), FChart->size()); }

QStringList TBarValueMarks::Texts() const {
  QStringList r;
  // Fixed-point with FDecimals digits: 3.14159 with 2 decimals gives "3.14".
  for (qreal v : FValues) r << QString::number(v, 'f', FDecimals);
  return r;
}

void TBarValueMarks::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (FValues.isEmpty()) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QFont font = FChart->font();
  font.setPointSizeF(8);
  painter->setFont(font);
  const QFontMetricsF fm(font);
  // The slot is the pixel distance between categories 0 and 1 on this series' axes; with a single
  // bar it is the whole plot-area width.
  const qreal slot = FValues.size() > 1 ? std::abs(FChart->mapToPosition(QPointF(1, 0), FSeries).x() -
                                                   FChart->mapToPosition(QPointF(0, 0), FSeries).x())
                                        : FChart->plotArea().width();
  const QStringList texts = Texts();
  const qreal arrow = 8;
  for (int i = 0; i < FValues.size(); ++i) {
    // Bar i sits at category x = i, and its end is at its value.
    const QPointF end = FChart->mapToPosition(QPointF(i, FValues[i]), FSeries);
    const qreal dir = FValues[i] >= 0 ? -1 : 1;  // up above a positive bar, down below a negative one
    const QPointF tip = end + QPointF(0, dir * arrow);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawLine(end, tip);
    // The box is 6 px wider and 2 px taller than the text.
    const qreal w = fm.horizontalAdvance(texts[i]) + 6, h = fm.height() + 2;
    // A label wider than its bar's slot stands upright.
    const bool upright = w > slot * 0.95;
    painter->save();
    painter->translate(tip);
    // After rotating by -90°, local +x points up on screen, which is why the upright boxes extend
    // along x.
    if (upright) painter->rotate(-90);
    // In the rotated frame "away from the bar" is +x above a positive bar.
    const QRectF box = upright ? (dir < 0 ? QRectF(0, -h / 2, w, h) : QRectF(-w, -h / 2, w, h))
                               : (dir < 0 ? QRectF(-w / 2, -h, w, h) : QRectF(-w / 2, 0, w, h));
    // A pale fill behind the text; the black pen set for the arrow also draws the frame.
    painter->setBrush(QColor(255, 255, 225));
    painter->drawRect(box);
    painter->drawText(box, Qt::AlignCenter, texts[i]);
    painter->restore();
  }
  painter->restore();
}

// ------------------------------------------------------------ note

TChartNote::TChartNote(QChart* chart) : QGraphicsObject(chart), FChart(chart) {
  setZValue(30);
  connect(chart, &QChart::geometryChanged, this, [this] { prepareGeometryChange(); });
  connect(chart, &QChart::plotAreaChanged, this, [this] { update(); });
}

void TChartNote::SetText(const QString& text) {
  FText = text;
  // An empty text hides the whole item; paint returns early as well.
  setVisible(!text.isEmpty());
  update();
}

QRectF TChartNote::boundingRect() const { return QRectF(QPointF(0, 0), FChart->size()); }

void TChartNote::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (FText.isEmpty()) return;
  painter->save();
  QFont font = FChart->font();
  font.setPointSizeF(12);
  painter->setFont(font);
  // The text is kept 20 px away from each edge of the plot area.
  const QRectF area = FChart->plotArea().adjusted(20, 20, -20, -20);
  // On a white card, so that lines behind it do not cross the words.
  const QRectF text = painter->boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, FText);
  painter->setPen(QPen(QColor(160, 40, 40), 1));
  painter->setBrush(Qt::white);
  // The card is the measured text rectangle padded by 12 px on each side and 8 px above and below.
  painter->drawRect(text.adjusted(-12, -8, 12, 8));
  // Drawn with the same area and flags used to measure it, so the text lands inside the card.
  painter->drawText(area, Qt::AlignCenter | Qt::TextWordWrap, FText);
  painter->restore();
}

}  // namespace ravo::gui
