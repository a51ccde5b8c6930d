// Small drawing pieces the chart windows share: the marker styles of line
// series (drawn as light-marker images), the value marks above the bars of
// a bar chart, and the note shown in the middle of a chart without data.
#pragma once

#include <QAbstractSeries>
#include <QChart>
#include <QColor>
#include <QGraphicsObject>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXYSeries>

namespace ravo::gui {

/// The twelve marker styles, in the order a rate-of-return chart hands
/// them out: each new factor line takes the next one, and after the right
/// triangle comes the rectangle again.
enum class TSeriesPointerStyle {
  spRectangle,
  spCircle,
  spTriangle,
  spDownTriangle,
  spCross,
  spDiagCross,
  spStar,
  spDiamond,
  spSmallDot,
  spNothing,
  spLeftTriangle,
  spRightTriangle,
};
using enum TSeriesPointerStyle;

inline constexpr int kPointerStyleCount = 12;

/// The style after `s` (spRightTriangle → spRectangle).
TSeriesPointerStyle NextPointerStyle(TSeriesPointerStyle s);
/// Name of a style, for messages and tests ("rectangle", "circle", …).
QString PointerStyleName(TSeriesPointerStyle s);

/// Gives `series` visible markers of style `s` in `color`.  `halfSize` is
/// the distance from the point to the marker's edge in pixels; the marker
/// is 2·halfSize + 1 pixels wide.  `hollow` draws outlines only.  The style
/// is kept as the series' property "pointerStyle" (see PointerStyleOf).
void SetSeriesPointer(QXYSeries* series, TSeriesPointerStyle s, const QColor& color, int halfSize, bool hollow = false);
/// The style SetSeriesPointer gave the series; -1 for a series without markers.
int PointerStyleOf(const QXYSeries* series);
/// The picture of one marker (transparent around it).
QImage PointerImage(TSeriesPointerStyle s, const QColor& color, int halfSize, bool hollow);

/// The value marks of a bar series: above a positive bar (below a negative
/// one) a short black arrow and a framed label with the value in the
/// format `decimals`.  Labels turn upright when they are wider than a bar's
/// slot.  A child item of the chart; it follows the chart's plot area.
class TBarValueMarks : public QGraphicsObject {
  Q_OBJECT
public:
  TBarValueMarks(QChart* chart, QAbstractSeries* series, const QList<qreal>& values, int decimals);
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  /// The label texts, one per bar, in bar order.
  QStringList Texts() const;

private:
  QChart* FChart;
  QAbstractSeries* FSeries;
  QList<qreal> FValues;
  int FDecimals;
};

/// A text in the middle of the plot area (a chart without data says why).
class TChartNote : public QGraphicsObject {
  Q_OBJECT
public:
  explicit TChartNote(QChart* chart);
  void SetText(const QString& text);
  const QString& Text() const { return FText; }
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
  QChart* FChart;
  QString FText;
};

}  // namespace ravo::gui
