// A report table as plain text: aligned columns for a terminal (East Asian
// wide characters take two columns) and comma-separated values.
#pragma once

#include <string>

#include "uReport.h"

namespace ravo {

/// Columns a UTF-8 text takes on a terminal: 2 for East Asian wide and
/// full-width characters (汉字, "（", the ideographic space), 1 for the
/// others; combining marks and control characters take none.  Invalid bytes
/// count 1 each.
int DisplayWidth(const std::string& utf8);

/// The report as a reader sees it: the heading, the column titles on one or
/// two lines (the period over its years), a rule, one line per row with text
/// left-aligned, units centred and numbers right-aligned in the grid's
/// "0.0000", and the note when the report shows one.  Lines end in "\n" and
/// carry no trailing spaces.
std::string RenderReportText(const TReportTable& table);

/// The report as comma-separated values: one header line of column titles
/// ("建设期|第1年"), then one line per row; numbers as "0.0000", empty cells
/// empty; fields quoted where they hold a comma, a quote or a line break.
/// Lines end in "\r\n".  The note is not part of it.
std::string RenderReportCsv(const TReportTable& table);

}  // namespace ravo
