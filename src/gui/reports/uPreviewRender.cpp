/*
 * Paints the laid-out pages, whose positions are all in centimetres, scaling them to device pixels
 * with TScale at the painter's resolution. GeometryOf turns a page set-up into the printable size
 * in centimetres, plus the template's title, footer and gap settings. MakeTextMeasure gives the
 * layout a closure that measures wrapped text at print resolution; numeric text always gets one
 * row height. PaintPage draws one page, in order: the header band, the title, for each slice its
 * framed column titles, headings and rows, then the note and the footer. PaintPages paints a range
 * of pages on a printer with a new page between them.
 */
#include "uPreviewRender.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace ravo::gui {

namespace {

constexpr double kCmPerInch = 2.54;
/// Resolution the text is measured at for the layout.
constexpr double kMeasureDpi = 1200;
/// Frame lines: half a point.
constexpr double kFramePoints = 0.5;
/// A number that is too wide for its cell is set smaller, down to this.
constexpr double kMinPoints = 4;

QString Q(const std::string& s) { return QString::fromStdString(s); }

/// Converts centimetres to the device's pixels.
struct TScale {
  double Dpi;
  // For example, 2.54 cm at 300 dpi gives 300 px.
  double operator()(double cm) const { return cm * Dpi / kCmPerInch; }
  QRectF Rect(double x, double y, double w, double h) const { return QRectF((*this)(x), (*this)(y), (*this)(w), (*this)(h)); }
};

Qt::Alignment AlignOf(TPrintAlign a) {
  switch (a) {
    case paCenter: return Qt::AlignHCenter;
    case paRight: return Qt::AlignRight;
    case paLeft: break;
  }
  // paLeft, and any value the switch does not list, aligns left.
  return Qt::AlignLeft;
}

/// One line of text in `rect`, set smaller when it is too wide.
void DrawLine(QPainter& p, const QRectF& rect, Qt::Alignment align, const QString& text, const QFont& font,
              double padding) {
  QFont f = font;
  const QRectF inner = rect.adjusted(padding, 0, -padding, 0);
  const double width = QFontMetricsF(f, p.device()).horizontalAdvance(text);
  if (width > inner.width() && width > 0)
    f.setPointSizeF(std::max(kMinPoints, f.pointSizeF() * inner.width() / width * 0.98));
  p.setFont(f);
  p.drawText(inner, static_cast<int>(align | Qt::AlignVCenter), text);
}

/// Wrapped text in `rect`, centred vertically.
void DrawWrapped(QPainter& p, const QRectF& rect, Qt::Alignment align, const QString& text, const QFont& font,
                 double padding) {
  p.setFont(font);
  // The vertical padding is half the horizontal padding on each side.
  p.drawText(rect.adjusted(padding, padding / 2, -padding, -padding / 2),
             static_cast<int>(align | Qt::AlignVCenter | Qt::TextWordWrap), text);
}

}  // namespace

TPageGeometry GeometryOf(const TReportTemplate& tpl, const QPageLayout& page) {
  TPageGeometry g;
  const QRectF area = page.paintRect(QPageLayout::Millimeter);
  // The paint rectangle is in millimetres, and dividing by 10 gives centimetres: 277 mm becomes
  // 27.7 cm.
  g.Width = area.width() / 10;
  g.Height = area.height() / 10;
  g.TitleHeight = tpl.TitleHeight;
  g.TitleEveryPage = tpl.TitleEveryPage;
  g.FooterHeight = tpl.FooterHeight;
  g.BlockGap = tpl.BlockGap;
  return g;
}

TTextMeasure MakeTextMeasure(const TReportTemplate& tpl) {
  const QFont text = tpl.MakeTextFont();
  return [text](const std::string& s, double width, bool numeric) -> double {
    if (numeric) return kRowHeight;
    // A device of the measuring resolution, so that the metrics are those
    // of print and not of the screen.
    QImage device(1, 1, QImage::Format_ARGB32);
    // 1200 dots per inch is about 47244 dots per metre, the unit QImage takes.
    device.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
    device.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
    const TScale px{kMeasureDpi};
    // The usable width is at least 1 px. The height of 1e7 leaves the wrapping unbounded.
    const double inner = std::max(px(width - 2 * kCellPadding), 1.0);
    const QRectF r = QFontMetricsF(text, &device)
                         .boundingRect(QRectF(0, 0, inner, 1e7), Qt::AlignLeft | Qt::TextWordWrap, Q(s));
    // Pixels become centimetres (height / 1200 × 2.54), plus one cell padding. A block 1200 px
    // tall gives 2.54 + 0.08 cm.
    return r.height() / kMeasureDpi * kCmPerInch + kCellPadding;
  };
}

void PaintPage(QPainter& p, const TPreviewLayout& l, const TReportTemplate& tpl, int page, double dpi) {
  // A page outside 1 to PageCount paints nothing.
  if (page < 1 || page > l.PageCount()) return;
  const TLaidOutPage& pg = l.Pages[static_cast<size_t>(page - 1)];
  const TScale px{dpi};
  const TPageGeometry& g = l.Geometry;
  const TPrintSource& s = l.Source;
  const QFont cellFont = tpl.MakeCellFont();
  const QFont textFont = tpl.MakeTextFont();
  const double pad = px(kCellPadding);

  // The pen, brush and font changes are undone by restore() at the end.
  p.save();
  // Half a point scaled to the device: 0.5 / 72 × 1200 ≈ 8.3 px at 1200 dpi.
  p.setPen(QPen(Qt::black, kFramePoints / 72.0 * dpi));
  p.setBrush(Qt::NoBrush);

  if (g.HeaderHeight > 0) {
    // Which project, in what unit, printed when: on every page.
    p.setFont(textFont);
    const QRectF band = px.Rect(0, 0, g.Width, g.HeaderHeight);
    // All three texts share one band and differ only in alignment; empty values are not drawn.
    if (!s.ProjectName.empty()) p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, Q("项目名称：" + s.ProjectName));
    if (!s.Unit.empty()) p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, Q("单位：" + s.Unit));
    if (!s.Date.empty()) p.drawText(band, Qt::AlignRight | Qt::AlignVCenter, Q("日期：" + s.Date));
  }
  if (pg.WithTitle && g.TitleHeight > 0) {
    p.setFont(tpl.MakeTitleFont());
    p.drawText(px.Rect(0, g.HeaderHeight, g.Width, g.TitleHeight), Qt::AlignCenter, Q(s.Title));
  }

  for (const TPageSlice& slice : pg.Slices) {
    const TPageBlock& b = l.Blocks[static_cast<size_t>(slice.Block)];
    const double top = slice.Top + kHeaderGap;
    // Column titles: one-line titles over both lines, year titles under
    // their period.
    for (const TBlockColumn& bc : b.Columns) {
      const TPrintColumn& col = s.Columns[static_cast<size_t>(bc.Column)];
      // Captions of banded, non-repeated columns go on the second title line only. The band text
      // above them is drawn from b.Headings.
      const bool tall = col.Band.empty() || col.Repeat;
      const QRectF r = tall ? px.Rect(bc.Left, top, bc.Width, 2 * kTitleLineHeight)
                            : px.Rect(bc.Left, top + kTitleLineHeight, bc.Width, kTitleLineHeight);
      p.drawRect(r);
      DrawLine(p, r, Qt::AlignHCenter, Q(col.Caption), cellFont, pad);
    }
    for (const TBlockHeading& h : b.Headings) {
      const QRectF r = px.Rect(h.Left, top, h.Width, kTitleLineHeight);
      p.drawRect(r);
      DrawLine(p, r, Qt::AlignHCenter, Q(h.Text), cellFont, pad);
    }
    // Rows.
    double y = top + 2 * kTitleLineHeight;
    for (int r = slice.FirstRow; r < slice.FirstRow + slice.RowCount; ++r) {
      // Row heights are indexed by the source row number, not by the row's position within the
      // slice.
      const double h = b.RowHeights[static_cast<size_t>(r)];
      const auto& row = s.Rows[static_cast<size_t>(r)];
      for (const TBlockColumn& bc : b.Columns) {
        const TPrintColumn& col = s.Columns[static_cast<size_t>(bc.Column)];
        const QRectF rect = px.Rect(bc.Left, y, bc.Width, h);
        p.drawRect(rect);
        const QString text = static_cast<size_t>(bc.Column) < row.size() ? Q(row[static_cast<size_t>(bc.Column)].Text) : QString();
        // An empty cell still gets its frame.
        if (text.isEmpty()) continue;
        if (col.Numeric) DrawLine(p, rect, Qt::AlignRight, text, cellFont, pad);
        else DrawWrapped(p, rect, AlignOf(col.Align), text, textFont, pad);
      }
      y += h;
    }
  }

  if (pg.NoteTop) {
    p.setFont(textFont);
    // The note is placed at the top its page's layout gives it, and wraps within the layout's note
    // box.
    p.drawText(px.Rect(l.NoteLeft, *pg.NoteTop, l.NoteWidth, l.NoteHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               Q(s.Note));
  }

  if (g.FooterHeight > 0 && !tpl.FooterText.empty()) {
    p.setFont(tpl.MakeFooterFont());
    // The footer fills the bottom FooterHeight of the printable height, with text from the
    // template for this page and the page count.
    p.drawText(px.Rect(0, g.Height - g.FooterHeight, g.Width, g.FooterHeight), Qt::AlignCenter,
               Q(tpl.FooterOf(page, l.PageCount())));
  }
  p.restore();
}

bool PaintPages(const TPreviewLayout& layout, const TReportTemplate& tpl, QPrinter& printer, int first, int last) {
  // A `last` of zero or less, or one past the end, means the last page. If `first` still exceeds
  // `last`, nothing is painted, but the painter is begun and ended.
  if (last <= 0 || last > layout.PageCount()) last = layout.PageCount();
  first = std::max(first, 1);
  QPainter p;
  if (!p.begin(&printer)) return false;
  const double dpi = p.device()->logicalDpiX();
  for (int page = first; page <= last; ++page) {
    // A new page comes only between pages. If it fails, the painter is ended and the call returns
    // false.
    if (page > first && !printer.newPage()) {
      p.end();
      return false;
    }
    PaintPage(p, layout, tpl, page, dpi);
  }
  return p.end();
}

}  // namespace ravo::gui
