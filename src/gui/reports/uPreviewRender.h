// Painting the laid-out pages of a report: title, column titles, framed
// cells, the note and the page footer, on a printer, the preview or a PDF.
#pragma once

#include <QPageLayout>

#include "uPageLayout.h"
#include "uReportTemplate.h"

class QPainter;
class QPrinter;

namespace ravo::gui {

/// Padding inside a cell.
inline constexpr double kCellPadding = 0.08;

/// The printable area of `page` with the title, footer and gap of the
/// template.
TPageGeometry GeometryOf(const TReportTemplate& tpl, const QPageLayout& page);

/// How high a text is in the template's cell fonts, measured as printed
/// (1200 dots per inch), in centimetres with the cell's padding.
TTextMeasure MakeTextMeasure(const TReportTemplate& tpl);

/// Paints page `page` (1-based) with the painter's origin at the top left
/// of the printable area; `dpi` is the painter's device resolution.
void PaintPage(QPainter& painter, const TPreviewLayout& layout, const TReportTemplate& tpl, int page, double dpi);

/// Paints pages `first` to `last` (1-based; 0 for `last`: to the end) on
/// `printer`.  False when painting could not start (the printer or its
/// output file is not available).
bool PaintPages(const TPreviewLayout& layout, const TReportTemplate& tpl, QPrinter& printer, int first = 1,
                int last = 0);

}  // namespace ravo::gui
