// Spreadsheet export of report tables with libxlsxwriter.
#include "uXlsxExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "uReportText.h"
#include "store/uPubFunc.h"

namespace ravo {

namespace fs = std::filesystem;

namespace {

constexpr double kMaxColumnWidth = 100;

struct TFormats {
  lxw_format* Heading;
  lxw_format* Title;
  lxw_format* Text;
  lxw_format* TextCenter;
  lxw_format* Number;
  lxw_format* Note;
};

TFormats MakeFormats(lxw_workbook* wb) {
  TFormats f{};
  f.Heading = workbook_add_format(wb);
  format_set_bold(f.Heading);
  format_set_font_size(f.Heading, 14);
  format_set_align(f.Heading, LXW_ALIGN_CENTER);
  format_set_align(f.Heading, LXW_ALIGN_VERTICAL_CENTER);

  f.Title = workbook_add_format(wb);
  format_set_bold(f.Title);
  format_set_align(f.Title, LXW_ALIGN_CENTER);
  format_set_align(f.Title, LXW_ALIGN_VERTICAL_CENTER);
  format_set_text_wrap(f.Title);
  format_set_border(f.Title, LXW_BORDER_THIN);
  format_set_bg_color(f.Title, 0xF2F2F2);

  f.Text = workbook_add_format(wb);
  format_set_align(f.Text, LXW_ALIGN_VERTICAL_CENTER);
  format_set_border(f.Text, LXW_BORDER_THIN);

  f.TextCenter = workbook_add_format(wb);
  format_set_align(f.TextCenter, LXW_ALIGN_CENTER);
  format_set_align(f.TextCenter, LXW_ALIGN_VERTICAL_CENTER);
  format_set_border(f.TextCenter, LXW_BORDER_THIN);

  f.Number = workbook_add_format(wb);
  format_set_num_format(f.Number, kReportNumberFormat);
  format_set_align(f.Number, LXW_ALIGN_VERTICAL_CENTER);
  format_set_border(f.Number, LXW_BORDER_THIN);

  f.Note = workbook_add_format(wb);
  format_set_text_wrap(f.Note);
  format_set_align(f.Note, LXW_ALIGN_LEFT);
  format_set_align(f.Note, LXW_ALIGN_VERTICAL_TOP);
  return f;
}

/// Writes `text` over the cells (r1, c1)..(r2, c2), merged when that is
/// more than one cell.
lxw_error WriteSpan(lxw_worksheet* ws, int r1, int c1, int r2, int c2, const std::string& text, lxw_format* f) {
  const auto R = [](int r) { return static_cast<lxw_row_t>(r); };
  const auto C = [](int c) { return static_cast<lxw_col_t>(c); };
  if (r1 == r2 && c1 == c2) return worksheet_write_string(ws, R(r1), C(c1), text.c_str(), f);
  return worksheet_merge_range(ws, R(r1), C(c1), R(r2), C(c2), text.c_str(), f);
}

lxw_error WriteSheet(lxw_workbook* wb, const TFormats& f, const TReportTable& t) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, t.Title.c_str());
  if (!ws) return LXW_ERROR_SHEETNAME_ALREADY_USED;
  const int nc = static_cast<int>(t.Columns.size());
  const bool bands = t.HasBands();
  const auto R = [](int r) { return static_cast<lxw_row_t>(r); };
  const auto C = [](int c) { return static_cast<lxw_col_t>(c); };
  lxw_error e = LXW_NO_ERROR;
  const auto check = [&](lxw_error x) {
    if (x != LXW_NO_ERROR && e == LXW_NO_ERROR) e = x;
  };

  // The heading over the whole width.
  check(WriteSpan(ws, 0, 0, 0, nc - 1, t.Heading, f.Heading));
  check(worksheet_set_row(ws, 0, 24, nullptr));

  // Column titles: the period over its years, one-level titles over both rows.
  const int top = 1;
  const int bottom = bands ? 2 : 1;
  for (int c = 0; c < nc;) {
    const TReportColumn& col = t.Columns[static_cast<size_t>(c)];
    if (col.Band.empty()) {
      check(WriteSpan(ws, top, c, bottom, c, col.Caption, f.Title));
      ++c;
      continue;
    }
    int end = c;
    while (end + 1 < nc && t.Columns[static_cast<size_t>(end + 1)].Band == col.Band) ++end;
    check(WriteSpan(ws, top, c, top, end, col.Band, f.Title));
    for (int k = c; k <= end; ++k)
      check(worksheet_write_string(ws, R(bottom), C(k), t.Columns[static_cast<size_t>(k)].Caption.c_str(), f.Title));
    c = end + 1;
  }

  // Rows as the grid shows them.
  const int first = bottom + 1;
  for (size_t r = 0; r < t.Rows.size(); ++r) {
    const lxw_row_t row = R(first + static_cast<int>(r));
    for (int c = 0; c < nc; ++c) {
      const TReportColumn& col = t.Columns[static_cast<size_t>(c)];
      if (col.Numeric()) {
        const TReportValue v = t.Number(t.Rows[r], col);
        if (!v)
          check(worksheet_write_blank(ws, row, C(c), f.Number));
        else if (!std::isfinite(*v))
          check(worksheet_write_string(ws, row, C(c), FormatReportNumber(*v).c_str(), f.Text));
        else
          check(worksheet_write_number(ws, row, C(c), static_cast<double>(*v), f.Number));
      } else {
        const std::string text = t.DisplayText(r, static_cast<size_t>(c));
        lxw_format* fmt = col.Align == caCenter ? f.TextCenter : f.Text;
        if (text.empty())
          check(worksheet_write_blank(ws, row, C(c), fmt));
        else
          check(worksheet_write_string(ws, row, C(c), text.c_str(), fmt));
      }
    }
  }

  // Widths: at least the grid's, wide enough for the longest label.
  double total = 0;
  for (int c = 0; c < nc; ++c) {
    const TReportColumn& col = t.Columns[static_cast<size_t>(c)];
    int w = std::max(col.Width, DisplayWidth(col.Caption) + 2);
    if (!col.Numeric())
      for (size_t r = 0; r < t.Rows.size(); ++r) w = std::max(w, DisplayWidth(t.DisplayText(r, static_cast<size_t>(c))) + 2);
    const double width = std::min<double>(w, kMaxColumnWidth);
    total += width;
    check(worksheet_set_column(ws, C(c), C(c), width, nullptr));
  }

  // The note under the table, one empty row below it.
  if (t.ShowNote && !t.Note.empty()) {
    const int row = first + static_cast<int>(t.Rows.size()) + 1;
    check(WriteSpan(ws, row, 0, row, nc - 1, t.Note, f.Note));
    // Height for the note's lines as they wrap in the merged width.
    int lines = 0;
    size_t start = 0;
    while (true) {
      const size_t nl = t.Note.find('\n', start);
      const std::string line = t.Note.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      lines += std::max(1, static_cast<int>(std::ceil(DisplayWidth(line) / std::max(total, 1.0))));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    check(worksheet_set_row(ws, R(row), 15.0 * lines + 3, nullptr));
  }

  worksheet_freeze_panes(ws, R(first), C(t.FrozenColumns));
  check(worksheet_repeat_rows(ws, 0, R(bottom)));
  worksheet_set_landscape(ws);
  worksheet_set_paper(ws, 9);  // A4
  return e;
}

/// Permission bits a new file gets here.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::string ExportFileOpenMessage(const std::string& fileName) { return "文件【" + fileName + "】已经被打开！"; }

std::string ExportReportsToXlsx(const std::vector<TReportTable>& tables, const std::string& fileName) {
  if (tables.empty()) return "请先选择需要导出的报表！";
  std::set<std::string> titles;
  for (const auto& t : tables) {
    if (!t.Ok()) return t.Error;
    if (t.Columns.empty()) {
      std::string name = t.Title.empty() ? std::to_string(t.ID) : t.Title;
      return "报表【" + name + "】没有可导出的表格！";
    }
    if (!titles.insert(t.Title).second) return "报表【" + t.Title + "】重复！";
  }

  const std::string failed = ExportFileOpenMessage(fileName);
  std::error_code ec;
  const fs::path target(fileName);
  const bool exists = fs::exists(target, ec);
  mode_t mode = NewFileMode();
  if (exists) {
    struct stat st {};
    if (fs::is_directory(target, ec) || IsFileInUse(fileName) || ::access(fileName.c_str(), W_OK) != 0 ||
        ::stat(fileName.c_str(), &st) != 0)
      return failed;
    mode = st.st_mode & 07777;
  }

  // A new file beside the target; it takes the target's place only when
  // complete.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tempName = ".";
  tempName += target.filename().string();
  tempName += ".XXXXXX";
  std::string temp = (dir / tempName).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed;
  const bool modeSet = ::fchmod(fd, mode) == 0;
  ::close(fd);

  bool ok = modeSet;
  if (ok) {
    lxw_workbook* wb = workbook_new(temp.c_str());
    ok = wb != nullptr;
    if (wb) {
      const TFormats f = MakeFormats(wb);
      for (const auto& t : tables)
        if (WriteSheet(wb, f, t) != LXW_NO_ERROR) ok = false;
      // Closing writes the file and frees the workbook in every case.
      if (workbook_close(wb) != LXW_NO_ERROR) ok = false;
    }
  }
  if (ok && ::rename(temp.c_str(), fileName.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return failed;
  }
  return {};
}

std::string ExportProjectReports(const TProject& project, const std::vector<int>& ids, const TReportOptions& options,
                                 const std::string& fileName) {
  std::vector<TReportTable> tables;
  tables.reserve(ids.size());
  for (int id : ids) {
    tables.push_back(BuildReport(project, id, options));
    if (!tables.back().Ok()) return tables.back().Error;
  }
  return ExportReportsToXlsx(tables, fileName);
}

}  // namespace ravo
