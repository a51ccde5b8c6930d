/*
 * Writes a laid-out report either as one spreadsheet worksheet through libxlsxwriter or as a PDF
 * painted by the preview's renderer. In both cases the output goes to a temporary path that
 * WriteFileBeside supplies and then moves onto the target. The sheet follows the page layout: each
 * page's title, each slice of a block with its two rows of column titles and its data rows, and
 * the page's note. A horizontal page break goes in before each later page. Write errors are
 * collected while the sheet is filled, and the result depends on them and on the closing of the
 * workbook.
 */
#include "uPreviewExport.h"

#include <xlsxwriter.h>

#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "reports/uXlsxExport.h"
#include "store/uPubFunc.h"
#include "uPreviewRender.h"

namespace ravo::gui {

namespace fs = std::filesystem;

namespace {

/// A column width in centimetres as the spreadsheet's character count.
double CharsOf(double cm) { return std::max(1.0, (cm / 2.54 * 96 - 5) / 7); }

/// Sheet names have at most 31 characters and none of []:*?/\ .
std::string SheetName(const std::string& title) {
  QString name = QString::fromStdString(title);
  // Each forbidden character becomes '_'. An empty title gets a fixed default name, and the
  // 31-character cut counts UTF-16 units.
  for (const QChar c : QStringLiteral("[]:*?/\\")) name.replace(c, '_');
  if (name.isEmpty()) name = "报表";
  return name.left(31).toStdString();
}

struct TFormats {
  lxw_format* Title;
  lxw_format* Header;
  lxw_format* Left;
  lxw_format* Center;
  lxw_format* Right;
  lxw_format* Number;
  lxw_format* Note;
};

TFormats MakeFormats(lxw_workbook* wb, int decimals) {
  TFormats f{};
  // The shared base of the framed cell formats: a thin border, vertical centring and 9-point text.
  const auto cell = [&] {
    lxw_format* x = workbook_add_format(wb);
    format_set_border(x, LXW_BORDER_THIN);
    format_set_align(x, LXW_ALIGN_VERTICAL_CENTER);
    format_set_font_size(x, 9);
    return x;
  };
  f.Title = workbook_add_format(wb);
  format_set_bold(f.Title);
  format_set_font_size(f.Title, 14);
  format_set_align(f.Title, LXW_ALIGN_CENTER);
  format_set_align(f.Title, LXW_ALIGN_VERTICAL_CENTER);
  f.Header = cell();
  format_set_align(f.Header, LXW_ALIGN_CENTER);
  format_set_text_wrap(f.Header);
  f.Left = cell();
  format_set_text_wrap(f.Left);
  f.Center = cell();
  format_set_align(f.Center, LXW_ALIGN_CENTER);
  f.Right = cell();
  format_set_align(f.Right, LXW_ALIGN_RIGHT);
  f.Number = cell();
  // The number pattern has as many zeros after the point as `decimals`: 2 gives "0.00", and 0 or a
  // negative count gives "0".
  std::string pattern = "0";
  if (decimals > 0) {
    pattern += '.';
    pattern.append(static_cast<size_t>(decimals), '0');
  }
  format_set_num_format(f.Number, pattern.c_str());
  f.Note = workbook_add_format(wb);
  format_set_text_wrap(f.Note);
  format_set_align(f.Note, LXW_ALIGN_VERTICAL_TOP);
  return f;
}

bool WriteWorkbook(const TPreviewLayout& l, const std::string& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (!wb) return false;
  const TPrintSource& s = l.Source;
  const TFormats f = MakeFormats(wb, s.Decimals);
  lxw_worksheet* ws = workbook_add_worksheet(wb, SheetName(s.Title).c_str());
  if (!ws) {
    workbook_close(wb);
    return false;
  }
  lxw_error e = LXW_NO_ERROR;
  // Only the first failing call's error is kept, and writing carries on after it.
  const auto check = [&](lxw_error x) {
    if (x != LXW_NO_ERROR && e == LXW_NO_ERROR) e = x;
  };
  const auto R = [](int r) { return static_cast<lxw_row_t>(r); };
  const auto C = [](size_t c) { return static_cast<lxw_col_t>(c); };
  const auto span = [&](int r1, size_t c1, int r2, size_t c2, const std::string& text, lxw_format* fmt) {
    // A single cell is written as a plain string rather than as a merged range.
    if (r1 == r2 && c1 == c2) check(worksheet_write_string(ws, R(r1), C(c1), text.c_str(), fmt));
    else check(worksheet_merge_range(ws, R(r1), C(c1), R(r2), C(c2), text.c_str(), fmt));
  };

  // `columns` is the widest block's column count and never below 1, so the title and note spans
  // always end at or after column 0. `widths` keeps the widest width at each column position
  // across all blocks.
  size_t columns = 1;
  std::vector<double> widths;
  for (const TPageBlock& b : l.Blocks) {
    columns = std::max(columns, b.Columns.size());
    if (widths.size() < b.Columns.size()) widths.resize(b.Columns.size(), 0);
    for (size_t j = 0; j < b.Columns.size(); ++j) widths[j] = std::max(widths[j], b.Columns[j].Width);
  }

  int row = 0;
  std::vector<lxw_row_t> breaks;
  for (int p = 1; p <= l.PageCount(); ++p) {
    const TLaidOutPage& page = l.Pages[static_cast<size_t>(p - 1)];
    if (p > 1) breaks.push_back(R(row));
    if (page.WithTitle) {
      span(row, 0, row, columns - 1, s.Title, f.Title);
      check(worksheet_set_row(ws, R(row), 24, nullptr));
      ++row;
    }
    for (const TPageSlice& slice : page.Slices) {
      const TPageBlock& b = l.Blocks[static_cast<size_t>(slice.Block)];
      // Column titles on two rows: a period merged over its years, the
      // other titles over both rows.
      for (size_t j = 0; j < b.Columns.size();) {
        const TPrintColumn& col = s.Columns[static_cast<size_t>(b.Columns[j].Column)];
        // A column with no band, or one repeated in every block, has its caption merged over both
        // title rows. For columns A (no band), B and C (band X), A spans both rows, X is merged
        // over B to C, and B and C have their captions on the second row.
        if (col.Band.empty() || col.Repeat) {
          span(row, j, row + 1, j, col.Caption, f.Header);
          ++j;
          continue;
        }
        size_t end = j;
        while (end + 1 < b.Columns.size()) {
          const TPrintColumn& next = s.Columns[static_cast<size_t>(b.Columns[end + 1].Column)];
          // A band's run ends at a repeated column or at the first column of another band.
          if (next.Repeat || next.Band != col.Band) break;
          ++end;
        }
        span(row, j, row, end, col.Band, f.Header);
        for (size_t k = j; k <= end; ++k)
          check(worksheet_write_string(ws, R(row + 1), C(k),
                                       s.Columns[static_cast<size_t>(b.Columns[k].Column)].Caption.c_str(), f.Header));
        j = end + 1;
      }
      row += 2;
      for (int r = slice.FirstRow; r < slice.FirstRow + slice.RowCount; ++r) {
        const auto& cells = s.Rows[static_cast<size_t>(r)];
        for (size_t j = 0; j < b.Columns.size(); ++j) {
          const size_t c = static_cast<size_t>(b.Columns[j].Column);
          const TPrintColumn& col = s.Columns[c];
          // A row shorter than the columns gives empty cells.
          const TPrintCell cell = c < cells.size() ? cells[c] : TPrintCell{};
          lxw_format* fmt = col.Align == paCenter ? f.Center : col.Align == paRight ? f.Right : f.Left;
          // Real numbers are written with the number format. Empty cells stay blank, formatted as
          // numbers in numeric columns. Text in a numeric column, such as "—", is right-aligned.
          if (cell.Number) check(worksheet_write_number(ws, R(row), C(j), *cell.Number, f.Number));
          else if (cell.Text.empty()) check(worksheet_write_blank(ws, R(row), C(j), col.Numeric ? f.Number : fmt));
          else check(worksheet_write_string(ws, R(row), C(j), cell.Text.c_str(), col.Numeric ? f.Right : fmt));
        }
        ++row;
      }
      ++row;  // an empty row after each block
    }
    if (page.NoteTop) {
      // The note spans all columns on a 30-point row and is followed by one empty row.
      span(row, 0, row, columns - 1, s.Note, f.Note);
      check(worksheet_set_row(ws, R(row), 30, nullptr));
      row += 2;
    }
  }

  for (size_t j = 0; j < widths.size(); ++j) check(worksheet_set_column(ws, C(j), C(j), CharsOf(widths[j]), nullptr));
  if (!breaks.empty()) {
    // libxlsxwriter reads the page-break rows up to a terminating 0.
    breaks.push_back(0);
    check(worksheet_set_h_pagebreaks(ws, breaks.data()));
  }
  worksheet_set_landscape(ws);
  worksheet_set_paper(ws, 9);  // A4
  const lxw_error closed = workbook_close(wb);
  // Success needs both that no write failed and that the close, which actually writes the file,
  // succeeded.
  return e == LXW_NO_ERROR && closed == LXW_NO_ERROR;
}

}  // namespace

std::string ExportSuccessMessage(const std::string& fileName) { return "导出到" + fileName + "成功！"; }

std::string ExportPagesToXlsx(const TPreviewLayout& layout, const std::string& fileName) {
  return WriteFileBeside(fileName, [&](const std::string& temp) { return WriteWorkbook(layout, temp); });
}

std::string ExportPagesToPdf(const TPreviewLayout& layout, const TReportTemplate& tpl, const QPageLayout& page,
                             const std::string& fileName) {
  // The printer writes to the temporary path. PaintPages returns false when the painter cannot
  // begin on it, and the export then fails.
  return WriteFileBeside(fileName, [&](const std::string& temp) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(temp));
    printer.setPageLayout(page);
    printer.setDocName(QString::fromStdString(layout.Source.Title));
    printer.setCreator("Ravo");
    return PaintPages(layout, tpl, printer);
  });
}

}  // namespace ravo::gui
