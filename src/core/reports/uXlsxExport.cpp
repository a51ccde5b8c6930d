// Spreadsheet export of report tables with libxlsxwriter.
#include "uXlsxExport.h"

#include "store/uProjectKey.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "uReportText.h"
#include "store/uPlatform.h"
#include "store/uProjectFile.h"
#include "store/uPubFunc.h"

namespace ravo {

namespace fs = std::filesystem;

namespace {

// Upper limit, in spreadsheet character units, applied after widths are measured from the text.
constexpr double kMaxColumnWidth = 100;

// These formats are registered on one workbook and shared by all its sheets. The pointers are
// owned by that workbook and are used only until workbook_close.
struct TFormats {
  lxw_workbook* Book;
  lxw_format* Heading;
  lxw_format* Title;
  lxw_format* Note;
  std::map<std::pair<int, int>, lxw_format*> Cells;  // (align, decimals or -1 for text)

  explicit TFormats(lxw_workbook* wb) : Book(wb) {
    Heading = workbook_add_format(wb);
    format_set_bold(Heading);
    format_set_font_size(Heading, 14);
    format_set_align(Heading, LXW_ALIGN_CENTER);
    format_set_align(Heading, LXW_ALIGN_VERTICAL_CENTER);

    Title = workbook_add_format(wb);
    format_set_bold(Title);
    format_set_align(Title, LXW_ALIGN_CENTER);
    format_set_align(Title, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(Title);
    format_set_border(Title, LXW_BORDER_THIN);
    format_set_bg_color(Title, 0xF2F2F2);

    Note = workbook_add_format(wb);
    format_set_text_wrap(Note);
    format_set_align(Note, LXW_ALIGN_LEFT);
    format_set_align(Note, LXW_ALIGN_VERTICAL_TOP);
  }

  /// The format of a text cell (decimals < 0) or of a number shown with
  /// that many decimals.
  lxw_format* Cell(TColumnAlign align, int decimals) {
    // Caching on (align, decimals) adds each distinct style to the workbook once, however many
    // cells use it.
    const auto key = std::make_pair(static_cast<int>(align), decimals);
    if (auto it = Cells.find(key); it != Cells.end()) return it->second;
    lxw_format* f = workbook_add_format(Book);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(f, LXW_BORDER_THIN);
    if (align == caCenter) format_set_align(f, LXW_ALIGN_CENTER);
    // Right alignment is set only for text; number cells keep the spreadsheet's default alignment,
    // which is right for numbers.
    if (align == caRight && decimals < 0) format_set_align(f, LXW_ALIGN_RIGHT);
    if (decimals >= 0) {
      // Decimals 4 gives the pattern "0.0000" and 0 gives "0".
      const std::string pattern = decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
      format_set_num_format(f, pattern.c_str());
    }
    Cells[key] = f;
    return f;
  }
};

lxw_error WriteSpan(lxw_worksheet* ws, int r1, int c1, int r2, int c2, const std::string& text, lxw_format* f) {
  const auto R = [](int r) { return static_cast<lxw_row_t>(r); };
  const auto C = [](int c) { return static_cast<lxw_col_t>(c); };
  // A one-cell span is written as a plain string; larger spans become a merged range holding the
  // text.
  if (r1 == r2 && c1 == c2) return worksheet_write_string(ws, R(r1), C(c1), text.c_str(), f);
  return worksheet_merge_range(ws, R(r1), C(c1), R(r2), C(c2), text.c_str(), f);
}

// The layout is row 0 for the heading, row 1 (plus row 2 when any column has a band) for titles,
// then the data rows, and an optional note. Writing goes on after an error; check keeps only the
// first error, and that one is returned.
lxw_error WriteSheet(lxw_workbook* wb, TFormats& f, const TExportSheet& s) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, s.Title.c_str());
  // Without a sheet nothing more can be written, so the function returns at once.
  if (!ws) return LXW_ERROR_SHEETNAME_ALREADY_USED;
  const auto R = [](int r) { return static_cast<lxw_row_t>(r); };
  const auto C = [](int c) { return static_cast<lxw_col_t>(c); };
  lxw_error e = LXW_NO_ERROR;
  const auto check = [&](lxw_error x) {
    if (x != LXW_NO_ERROR && e == LXW_NO_ERROR) e = x;
  };
  const int nc = static_cast<int>(s.Columns.size());
  const bool bands = std::any_of(s.Columns.begin(), s.Columns.end(), [](const TExportColumn& c) { return !c.Band.empty(); });

  // The heading over the whole width.
  check(WriteSpan(ws, 0, 0, 0, std::max(nc, 1) - 1, s.Heading, f.Heading));
  // The taller first row fits the 14-point heading. The heading spans max(nc, 1) columns, so a
  // sheet with no columns still gets one cell.
  check(worksheet_set_row(ws, 0, 24, nullptr));

  // Titles: an upper title over its run of columns, one-level titles over
  // both title rows.
  const int top = 1;
  // Without bands bottom equals top, so a one-level title becomes a single cell rather than a
  // merge.
  const int bottom = bands ? 2 : 1;
  for (int c = 0; c < nc;) {
    const TExportColumn& col = s.Columns[static_cast<size_t>(c)];
    if (col.Band.empty()) {
      check(WriteSpan(ws, top, c, bottom, c, col.Caption, f.Title));
      ++c;
      continue;
    }
    int end = c;
    while (end + 1 < nc && s.Columns[static_cast<size_t>(end + 1)].Band == col.Band) ++end;
    check(WriteSpan(ws, top, c, top, end, col.Band, f.Title));
    for (int k = c; k <= end; ++k)
      check(worksheet_write_string(ws, R(bottom), C(k), s.Columns[static_cast<size_t>(k)].Caption.c_str(), f.Title));
    c = end + 1;
  }

  // The rows as shown.
  const int first = bottom + 1;
  std::vector<int> widths(static_cast<size_t>(nc));
  for (int c = 0; c < nc; ++c) {
    const TExportColumn& col = s.Columns[static_cast<size_t>(c)];
    // A width starts at the column's Width or its caption plus 2, whichever is larger, and grows
    // with each cell's text plus 2. Widths are measured in display columns, so wide characters
    // count double.
    widths[static_cast<size_t>(c)] = std::max(col.Width, DisplayWidth(col.Caption) + 2);
  }
  for (size_t r = 0; r < s.Rows.size(); ++r) {
    const lxw_row_t row = R(first + static_cast<int>(r));
    const auto& cells = s.Rows[r];
    for (int c = 0; c < nc; ++c) {
      const TExportCell empty;
      // A row with fewer cells than columns is filled out with default cells.
      const TExportCell& cell = static_cast<size_t>(c) < cells.size() ? cells[static_cast<size_t>(c)] : empty;
      int& w = widths[static_cast<size_t>(c)];
      w = std::max(w, DisplayWidth(cell.Text) + 2);
      // A number is written with Decimals clamped to at least 0. A blank cell keeps its Decimals,
      // so an empty numeric cell still carries the number format. Non-empty text always uses the
      // text format (-1).
      if (cell.Number)
        check(worksheet_write_number(ws, row, C(c), *cell.Number, f.Cell(cell.Align, std::max(0, cell.Decimals))));
      else if (cell.Text.empty())
        check(worksheet_write_blank(ws, row, C(c), f.Cell(cell.Align, cell.Decimals)));
      else
        check(worksheet_write_string(ws, row, C(c), cell.Text.c_str(), f.Cell(cell.Align, -1)));
    }
  }

  // The total of the capped widths is used below to estimate how the note wraps.
  double total = 0;
  for (int c = 0; c < nc; ++c) {
    const double width = std::min<double>(widths[static_cast<size_t>(c)], kMaxColumnWidth);
    total += width;
    check(worksheet_set_column(ws, C(c), C(c), width, nullptr));
  }

  // The note under the table, one empty row below it, high enough for its
  // lines as they wrap in the table's width.
  if (!s.Note.empty() && nc > 0) {
    // The +1 leaves one empty row between the last data row and the note.
    const int row = first + static_cast<int>(s.Rows.size()) + 1;
    check(WriteSpan(ws, row, 0, row, nc - 1, s.Note, f.Note));
    int lines = 0;
    size_t start = 0;
    while (true) {
      const size_t nl = s.Note.find('\n', start);
      const std::string line = s.Note.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      lines += std::max(1, static_cast<int>(std::ceil(DisplayWidth(line) / std::max(total, 1.0))));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    // The row gets 15 points per wrapped line plus 3.
    check(worksheet_set_row(ws, R(row), 15.0 * lines + 3, nullptr));
  }

  // Panes freeze above the first data row and to the left of FrozenColumns, which is clamped to
  // 0..nc. The heading and title rows repeat on each printed page.
  worksheet_freeze_panes(ws, R(first), C(std::clamp(s.FrozenColumns, 0, nc)));
  check(worksheet_repeat_rows(ws, 0, R(bottom)));
  worksheet_set_landscape(ws);
  worksheet_set_paper(ws, 9);  // A4
  return e;
}

}  // namespace

std::string ExportFileOpenMessage(const std::string& fileName) { return "文件【" + fileName + "】已经被打开！"; }

// Every table is checked before anything is written. The first report not Ok returns its Error, a
// report without columns gets a message, and a repeated title is refused because it would give two
// sheets one name. An empty result means the file was written.
std::string ExportReportsToXlsx(const std::vector<TReportTable>& tables, const std::string& fileName) {
  if (tables.empty()) return "请先选择需要导出的报表！";
  std::set<std::string> titles;
  for (const auto& t : tables) {
    if (!t.Ok()) return t.Error;
    if (t.Columns.empty()) {
      // When the title is empty, the message names the report by its ID.
      std::string name = t.Title.empty() ? std::to_string(t.ID) : t.Title;
      return "报表【" + name + "】没有可导出的表格！";
    }
    if (!titles.insert(t.Title).second) return "报表【" + t.Title + "】重复！";
  }

  std::vector<TExportSheet> sheets;
  sheets.reserve(tables.size());
  for (const auto& t : tables) sheets.push_back(SheetFromReport(t));
  return WriteWorkbook(sheets, fileName);
}

TExportSheet SheetFromReport(const TReportTable& t) {
  TExportSheet sheet;
  sheet.Title = t.Title;
  sheet.Heading = t.Heading;
  sheet.FrozenColumns = t.FrozenColumns;
  // The note is carried over only when the report shows it.
  if (t.ShowNote) sheet.Note = t.Note;
  for (const TReportColumn& c : t.Columns) sheet.Columns.push_back({c.Band, c.Caption, c.Width});
  for (size_t r = 0; r < t.Rows.size(); ++r) {
    std::vector<TExportCell> cells;
    for (size_t c = 0; c < t.Columns.size(); ++c) {
      const TReportColumn& col = t.Columns[c];
      TExportCell cell;
      cell.Text = t.DisplayText(r, c);
      cell.Align = col.Align;
      if (col.Numeric()) {
        const TReportValue v = t.Number(t.Rows[r], col);
        // Decimals are set for a missing value, so it becomes a blank in number format, and for a
        // finite one. A NaN or infinity gets no Number, so it is written as its display text.
        if (!v || std::isfinite(static_cast<double>(*v))) cell.Decimals = kReportNumberDecimals;
        if (v && std::isfinite(static_cast<double>(*v))) cell.Number = static_cast<double>(*v);
      }
      cells.push_back(std::move(cell));
    }
    sheet.Rows.push_back(std::move(cells));
  }
  return sheet;
}

// An empty result accepts the target. Otherwise a message refuses it, suggesting a name ending in
// example.
std::string ProjectFileTargetRefusal(const std::string& fileName, const std::string& example) {
  // A protected project is never replaced by an export.
  if (FileKeying(fileName) != TFileKeying::fkProgramKey) return "文件【" + fileName + "】是加密的项目文件，不能覆盖！";
  std::string lowerName = Utf8FromPath(PathFromUtf8(fileName).filename());
  // std::tolower on each byte changes only ASCII letters in the default C locale; the other UTF-8
  // bytes stay as they are.
  for (char& c : lowerName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (IsProjectFileName(lowerName))
    return "【" + fileName + "】是项目文件，不能导出到项目文件！请换一个文件名（例如以" + example + "结尾）。";
  return {};
}

// Writes through a temporary file in the target's folder, and the target is replaced only after
// write returns true. The result is empty on success, or else a message for the user.
std::string WriteFileBeside(const std::string& fileName, const std::function<bool(const std::string&)>& write) {
  const std::string failed = ExportFileOpenMessage(fileName);
  if (fileName.empty()) return failed;
  std::error_code ec;
  const fs::path target = PathFromUtf8(fileName);
  // A bare file name is written in the current folder.
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (FileKeying(fileName) != TFileKeying::fkProgramKey) return ProjectFileTargetRefusal(fileName, ".xlsx");
  if (fs::is_directory(target, ec)) return "【" + fileName + "】是一个文件夹，请给出要导出的文件名！";
  if (!fs::is_directory(dir, ec)) return "文件夹【" + Utf8FromPath(dir) + "】不存在！";
  if (std::string refused = ProjectFileTargetRefusal(fileName, ".xlsx"); !refused.empty()) return refused;
  const auto diskFull = [&] { return errno == ENOSPC || platform::FolderDiskFull(Utf8FromPath(dir)); };
  const std::string full = "磁盘空间不足，无法写入文件【" + fileName + "】！";
  // The mode starts as the new-file mode. For an existing target it is passed to FileMode, and the
  // temporary file gets whatever mode results.
  unsigned mode = platform::NewFileMode();
  if (fs::exists(target, ec)) {
    if (IsFileInUse(fileName) || !platform::FileMode(fileName, mode)) return failed;
    if (!platform::MayWrite(fileName)) return "文件【" + fileName + "】是只读的，不能覆盖！";
  }
  // The temporary name is "." plus the target's name plus ".XXXXXX", in the target's folder;
  // r.xlsx gives ".r.xlsx.XXXXXX".
  std::string tempName = ".";
  tempName += Utf8FromPath(target.filename());
  tempName += ".XXXXXX";
  std::string temp = Utf8FromPath(dir / PathFromUtf8(tempName));
  // errno is cleared so that the checks after a failure see only errors from that call.
  errno = 0;
  if (!platform::CreateUniqueFile(temp)) {
    if (diskFull()) return full;
    if (errno == EACCES || errno == EPERM || errno == EROFS)
      return "没有写入文件夹【" + Utf8FromPath(dir) + "】的权限！";
    return failed;
  }
  bool ok = platform::SetFileMode(temp, mode);
  errno = 0;
  ok = ok && write(temp);
  if (ok && !platform::ReplaceFile(temp, fileName)) ok = false;
  if (!ok) {
    // Disk-full is checked before the temporary file is removed, so errno still reflects the
    // failed write.
    const bool wasFull = diskFull();
    fs::remove(PathFromUtf8(temp), ec);
    return wasFull ? full : failed;
  }
  return {};
}

std::string WriteWorkbook(const std::vector<TExportSheet>& sheets, const std::string& fileName) {
  // These checks are repeated here because sheets can be passed in directly without going through
  // ExportReportsToXlsx.
  if (sheets.empty()) return "请先选择需要导出的报表！";
  std::set<std::string> titles;
  for (const auto& s : sheets)
    if (!titles.insert(s.Title).second) return "报表【" + s.Title + "】重复！";
  return WriteFileBeside(fileName, [&](const std::string& temp) {
    // The lambda writes into the temporary path. It returns false if any sheet or the close fails,
    // and WriteFileBeside then discards the file.
    lxw_workbook* wb = workbook_new(temp.c_str());
    if (!wb) return false;
    bool ok = true;
    TFormats f(wb);
    for (const auto& s : sheets)
      if (WriteSheet(wb, f, s) != LXW_NO_ERROR) ok = false;
    // Closing writes the file and frees the workbook in every case.
    if (workbook_close(wb) != LXW_NO_ERROR) ok = false;
    return ok;
  });
}

std::string ExportProjectReports(const TProject& project, const std::vector<int>& ids, const TReportOptions& options,
                                 const std::string& fileName) {
  std::vector<TReportTable> tables;
  tables.reserve(ids.size());
  // Reports are built in the order of ids, and the first failure returns its Error before any file
  // is touched.
  for (int id : ids) {
    tables.push_back(BuildReport(project, id, options));
    if (!tables.back().Ok()) return tables.back().Error;
  }
  return ExportReportsToXlsx(tables, fileName);
}

}  // namespace ravo
