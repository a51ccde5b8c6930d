// A report as text, as comma-separated values and as a workbook (read back
// with openpyxl), and the failures of writing a workbook.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine_fixture.h"
#include "reports/uReport.h"
#include "reports/uReportText.h"
#include "reports/uXlsxExport.h"

namespace ravo::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> r;
  size_t start = 0;
  while (start < text.size()) {
    const size_t nl = text.find('\n', start);
    r.push_back(text.substr(start, nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return r;
}

/// Display width of `line` up to the end of the first occurrence of `text`.
int EndColumn(const std::string& line, const std::string& text) {
  // Returns -1 when `text` is absent; otherwise the width runs from the line's start through the
  // end of the first match, so "合计" at the very start of a line ends at column 4.
  const size_t at = line.find(text);
  if (at == std::string::npos) return -1;
  return DisplayWidth(line.substr(0, at + text.size()));
}

// Width of everything before the first match, or -1 when absent; only the first occurrence counts,
// so a label must not also appear earlier on the line.
int StartColumn(const std::string& line, const std::string& text) {
  const size_t at = line.find(text);
  return at == std::string::npos ? -1 : DisplayWidth(line.substr(0, at));
}

// Alignment follows the kind: units are centred, name and number columns left, every other kind
// (sum, years) right. Non-year columns keep year 0.
TReportColumn Column(TColumnKind kind, const char* field, const char* band, const char* caption, int year = 0) {
  TReportColumn c;
  c.Kind = kind;
  c.Field = field;
  c.Band = band;
  c.Caption = caption;
  c.Year = year;
  c.Align = kind == ckUnits ? caCenter : (kind == ckName || kind == ckNo) ? caLeft : caRight;
  return c;
}

// A std::nullopt sum or year stands for an empty cell; indicator rows pass no years at all.
TReportRow RowOf(const char* no, const char* name, TReportValue sum, std::vector<TReportValue> years) {
  TReportRow r;
  r.No = no;
  r.Name = name;
  r.SumValue = sum;
  r.Years = std::move(years);
  return r;
}

/// A small two-level table written by hand.
TReportTable SampleTable() {
  // Each row tests one rendering rule: a name with a comma and quotes for CSV quoting, a missing
  // year, leading ideographic spaces (width 2 each), two rows sharing the number "计算指标" for repeat
  // suppression, and 10.12345 for rounding to four places.
  TReportTable t;
  t.ID = 6;
  t.Title = t.Heading = "项目投资现金流量表";
  t.Layout = rlYear;
  // The workbook check expects panes frozen at the column after these three, on the first data
  // row.
  t.FrozenColumns = 3;
  // Column 4 alone has band "建设期" and columns 5–6 share "运营期", so one band spans two years; the
  // first three columns have no band, so their captions fill both header rows.
  t.Columns = {Column(ckNo, "No", "", "序号"),          Column(ckName, "Name", "", "项目"),
               Column(ckSum, "SumValue", "", "合计"),   Column(ckYear, "Value1", "建设期", "第1年", 1),
               Column(ckYear, "Value2", "运营期", "第2年", 2), Column(ckYear, "Value3", "运营期", "第3年", 3)};
  t.Rows = {RowOf("1", "现金流入", 1234.5, {0, 1000, 234.5}),
            RowOf("1.1", "销售收入, 含\"补贴\"", -7, {std::nullopt, -3.25, -3.75}),
            RowOf("", "\u3000\u3000甲方", std::nullopt, {1, 2, 3}),
            RowOf("计算指标", "所得税前项目投资财务内部收益率(%)", 10.12345, {}),
            RowOf("计算指标", "回收期(年)", 8, {})};
  // The newline in the note must come out as two separate text lines.
  t.Note = "注：第一行\n第二行";
  t.ShowNote = true;
  return t;
}

// ---------------------------------------------------------------------- text

TEST(ReportText, DisplayWidthCountsWideCharactersTwice) {
  // The expected widths fix the rules: CJK and full-width characters count 2, ASCII, "·" and Greek
  // count 1, and a combining accent counts 0. "（%）" is 2+1+2 = 5. The stray byte plus "a" counts
  // 2, and the cut-off two-byte sequence also counts 2.
  struct TCase {
    const char* Text;
    int Width;
  } cases[] = {
      {"", 0},           {"abc 1.5", 7},      {"合计", 4},          {"\u3000\u3000甲方", 8},
      {"（%）", 5},      {"kW·h", 4},         {"ΔEVA", 4},          {"第12年", 6},
      {"\xff" "a", 2},   {"e\u0301", 1},      {"\xe5\x90", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Width, DisplayWidth(c.Text)) << c.Text;
}

TEST(ReportText, ColumnsLineUpWithWideLabels) {
  const TReportTable t = SampleTable();
  const auto lines = Lines(RenderReportText(t));
  // Title, band line, caption line, dash rule, five data rows, a blank line and two note lines:
  // 1+1+1+1+5+1+2 = 12.
  ASSERT_EQ(12u, lines.size());
  EXPECT_EQ("项目投资现金流量表", lines[0]);
  const std::string& bands = lines[1];
  const std::string& captions = lines[2];
  // The rule line is dashes only, and it is exactly as wide as the captions up to the last one.
  EXPECT_EQ(std::string::npos, lines[3].find_first_not_of('-'));
  EXPECT_EQ(DisplayWidth(lines[3]), EndColumn(captions, "第3年"));
  // The period titles lie over their years.
  EXPECT_GE(StartColumn(bands, "运营期"), EndColumn(captions, "第1年"));
  EXPECT_LE(EndColumn(bands, "运营期"), EndColumn(captions, "第3年"));
  EXPECT_LE(EndColumn(bands, "建设期"), EndColumn(captions, "第1年"));
  // Labels start in one column, numbers end in one column, whatever their
  // width in bytes.
  const int nameStart = StartColumn(lines[4], "现金流入");
  EXPECT_EQ(nameStart, StartColumn(lines[5], "销售收入"));
  EXPECT_EQ(nameStart, StartColumn(lines[6], "\u3000\u3000甲方"));
  EXPECT_EQ(nameStart, StartColumn(captions, "项目"));
  const int sumEnd = EndColumn(captions, "合计");
  EXPECT_EQ(sumEnd, EndColumn(lines[4], "1234.5000"));
  EXPECT_EQ(sumEnd, EndColumn(lines[5], "-7.0000"));
  EXPECT_EQ(sumEnd, EndColumn(lines[7], "10.1234"));  // 10.12345, halves to even
  const int lastEnd = EndColumn(captions, "第3年");
  EXPECT_EQ(lastEnd, DisplayWidth(lines[4]));
  // The leading space keeps this from matching the tail of the sum "1234.5000" earlier on the same
  // line.
  EXPECT_EQ(lastEnd, EndColumn(lines[4], " 234.5000"));
  EXPECT_EQ(lastEnd, EndColumn(lines[6], " 3.0000"));
  // An empty cell stays empty; the repeated "计算指标" is shown once.
  EXPECT_EQ(std::string::npos, lines[6].find("  0.0000"));
  EXPECT_EQ(0u, lines[7].find("计算指标"));
  EXPECT_EQ(std::string::npos, lines[8].find("计算指标"));
  EXPECT_EQ(nameStart, StartColumn(lines[8], "回收期(年)"));
  // No rendered line may end in padding spaces.
  for (const auto& l : lines) EXPECT_TRUE(l.empty() || l.back() != ' ') << l;
  EXPECT_EQ("", lines[9]);
  EXPECT_EQ("注：第一行", lines[10]);
  EXPECT_EQ("第二行", lines[11]);

  // The note is the only thing ShowNote removes, and the note's "注：" prefix appears nowhere else.
  TReportTable hidden = t;
  hidden.ShowNote = false;
  EXPECT_EQ(std::string::npos, RenderReportText(hidden).find("注："));
}

TEST(ReportText, CommaSeparatedValues) {
  const std::string csv = RenderReportCsv(SampleTable());
  const auto lines = Lines(csv);
  // A banded column's header joins band and caption with '|'. Each line keeps a trailing '\r'
  // because Lines splits on '\n' only, so rows end in CRLF.
  EXPECT_EQ("序号,项目,合计,建设期|第1年,运营期|第2年,运营期|第3年\r", lines[0]);
  EXPECT_EQ("1,现金流入,1234.5000,0.0000,1000.0000,234.5000\r", lines[1]);
  // The field with a comma is wrapped in quotes, and its inner quotes are doubled. The missing
  // first year becomes an empty field between two commas.
  EXPECT_EQ("1.1,\"销售收入, 含\"\"补贴\"\"\",-7.0000,,-3.2500,-3.7500\r", lines[2]);
  // Every row keeps its own number here; no note.
  EXPECT_EQ("计算指标,回收期(年),8.0000,,,\r", lines[5]);
  // A header plus five rows. The final CRLF adds no empty element because Lines stops at the end
  // of the text.
  EXPECT_EQ(6u, lines.size());
}

// ------------------------------------------------------------------ workbook

std::string Json(const std::string& s) {
  std::string r = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      r += '\\';
      r += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      r += buf;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r + "\"";
}

/// What each worksheet must hold, cell by cell, as the grid shows it.
std::string Expectations(const std::vector<TReportTable>& tables) {
  // Builds the JSON that kCheckWorkbook reads: per sheet the title, heading, whether any band
  // exists, the frozen column count, the note (or null when ShowNote is false), each column's
  // band, caption and minimum width, and the expected cell values.
  std::string out = "{\"sheets\": [";
  for (size_t s = 0; s < tables.size(); ++s) {
    const TReportTable& t = tables[s];
    out += std::string(s ? "," : "") + "{\"title\": " + Json(t.Title) + ", \"heading\": " + Json(t.Heading) +
           ", \"bands\": " + (t.HasBands() ? "true" : "false") + ", \"frozen\": " + std::to_string(t.FrozenColumns) +
           ", \"note\": " + (t.ShowNote ? Json(t.Note) : "null") + ", \"columns\": [";
    for (size_t c = 0; c < t.Columns.size(); ++c)
      out += std::string(c ? "," : "") + "{\"band\": " + Json(t.Columns[c].Band) +
             ", \"caption\": " + Json(t.Columns[c].Caption) + ", \"width\": " + std::to_string(t.Columns[c].Width) +
             "}";
    out += "], \"rows\": [";
    for (size_t r = 0; r < t.Rows.size(); ++r) {
      out += r ? ",[" : "[";
      for (size_t c = 0; c < t.Columns.size(); ++c) {
        out += c ? "," : "";
        if (t.Columns[c].Numeric()) {
          const TReportValue v = t.Number(t.Rows[r], t.Columns[c]);
          char buf[40];
          // "%.17g" prints enough digits for the double to read back exactly, so the script's
          // relative tolerance of 1e-9 only absorbs the workbook's own rounding.
          std::snprintf(buf, sizeof buf, "%.17g", v ? static_cast<double>(*v) : 0.0);
          // A cell without a number is empty, or "—" where a figure does not exist.
          const std::string text = t.CellText(t.Rows[r], t.Columns[c]);
          // A present number becomes a JSON number. Without one, an empty cell text becomes null
          // and any other text becomes a string the sheet must hold verbatim.
          out += v ? std::string(buf) : text.empty() ? std::string("null") : Json(text);
        } else {
          // Text cells come from DisplayText by row and column index, i.e. as the grid shows them,
          // not from the row's raw fields.
          out += Json(t.DisplayText(r, c));
        }
      }
      out += "]";
    }
    out += "]}";
  }
  return out + "]}";
}

// Python check: sheet names must match the titles in order. A1 holds the heading merged across all
// columns. Unbanded captions are merged down, and each band is merged across its run, with year
// captions below. Numbers must have format "0.0000". The row after the data is empty, a shown note
// sits one row further merged across, and max_row must end exactly there. Panes are frozen after
// the frozen columns at the first data row. It prints "ok" or exits with a message.
const char* const kCheckWorkbook = R"PY(
import json, sys
import openpyxl
from openpyxl.utils import get_column_letter as L

exp = json.load(open(sys.argv[2], encoding="utf-8"))
wb = openpyxl.load_workbook(sys.argv[1])
want = [s["title"] for s in exp["sheets"]]
if wb.sheetnames != want:
    sys.exit("sheets %r, want %r" % (wb.sheetnames, want))
for s in exp["sheets"]:
    ws = wb[s["title"]]
    def check(ok, what):
        if not ok:
            sys.exit("%s: %s" % (s["title"], what))
    cols = s["columns"]
    n = len(cols)
    rows = ws.max_row  # before any look at an empty cell, which would add it
    merged = {str(r) for r in ws.merged_cells.ranges}
    check(ws["A1"].value == s["heading"], "heading %r" % ws["A1"].value)
    check(n == 1 or "A1:%s1" % L(n) in merged, "heading not merged")
    top, bottom = 2, (3 if s["bands"] else 2)
    c = 0
    while c < n:
        band = cols[c]["band"]
        if not band:
            check(ws.cell(top, c + 1).value == cols[c]["caption"], "title of column %d" % (c + 1))
            if s["bands"]:
                check("%s%d:%s%d" % (L(c + 1), top, L(c + 1), bottom) in merged, "title %d not merged down" % (c + 1))
            check(ws.column_dimensions[L(c + 1)].width >= cols[c]["width"], "width of column %d" % (c + 1))
            c += 1
            continue
        e = c
        while e + 1 < n and cols[e + 1]["band"] == band:
            e += 1
        check(ws.cell(top, c + 1).value == band, "period title over column %d" % (c + 1))
        check(e == c or "%s%d:%s%d" % (L(c + 1), top, L(e + 1), top) in merged, "period %s not merged" % band)
        for k in range(c, e + 1):
            check(ws.cell(bottom, k + 1).value == cols[k]["caption"], "year title %d" % (k + 1))
        c = e + 1
    first = bottom + 1
    for i, row in enumerate(s["rows"]):
        for j, v in enumerate(row):
            cell = ws.cell(first + i, j + 1)
            where = "%s%d" % (L(j + 1), first + i)
            if v is None or v == "":
                check(cell.value is None, "%s holds %r" % (where, cell.value))
            elif isinstance(v, str):
                check(cell.value == v, "%s holds %r, want %r" % (where, cell.value, v))
            else:
                check(isinstance(cell.value, (int, float)) and abs(cell.value - v) <= 1e-9 * max(1, abs(v)),
                      "%s holds %r, want %r" % (where, cell.value, v))
            if isinstance(v, (int, float)):
                check(cell.number_format == "0.0000", "%s format %r" % (where, cell.number_format))
    after = first + len(s["rows"])
    check(all(ws.cell(after, j + 1).value is None for j in range(n)), "row after the table not empty")
    if s["note"] is None:
        check(rows == after - 1, "rows after the table: %d" % rows)
    else:
        check(rows == after + 1, "rows after the note: %d" % rows)
        check(ws.cell(after + 1, 1).value == s["note"], "note %r" % ws.cell(after + 1, 1).value)
        check(n == 1 or "A%d:%s%d" % (after + 1, L(n), after + 1) in merged, "note not merged")
    check(ws.freeze_panes == "%s%d" % (L(s["frozen"] + 1), first), "frozen at %r" % ws.freeze_panes)
print("ok")
)PY";

// Exit status 0 only if the python3 at that fixed path can import openpyxl; the workbook tests
// skip otherwise.
bool HavePython() { return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0; }

/// Runs the checks of kCheckWorkbook; the script's complaint, or "ok".
std::string CheckWorkbook(const TTempDir& dir, const std::string& file, const std::vector<TReportTable>& tables) {
  {
    // Each temporary stream is flushed and closed at the end of its statement, so both files are
    // complete before the script runs.
    std::ofstream(dir.File("check.py")) << kCheckWorkbook;
    std::ofstream(dir.File("want.json")) << Expectations(tables);
  }
  // Paths are single-quoted for the shell, and stdout and stderr both go to out.txt. The exit
  // status is ignored: sys.exit with a message writes it to stderr, so the file holds either "ok"
  // or the complaint.
  const std::string cmd = "/usr/bin/python3 '" + dir.File("check.py") + "' '" + file + "' '" + dir.File("want.json") +
                          "' >'" + dir.File("out.txt") + "' 2>&1";
  std::system(cmd.c_str());
  std::string out = ReadText(dir.File("out.txt"));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

/// A sole-owner project of 2 + 3 years with values of every kind in its
/// statements.
void FillProject(TEngineProject& e) {
  // Construction 2 plus operation 3 gives the calculation period 5. All three are saved before the
  // per-year lists are refreshed to that length.
  e.Set("建设期", 2);
  e.P("建设期").SaveValue();
  e.Set("运营期", 3);
  e.P("运营期").SaveValue();
  e.Set("计算期", 5);
  e.P("计算期").SaveValue();
  e.PM->RefreshParamByCalcYear();
  int k = 0;
  for (TParameter* p : e.PM->Params()) {
    if (!p->HaveValueList()) continue;
    ++k;
    for (int i = 0; i < p->ValueCount(); ++i)
      p->SetParamValues(i, (k % 7 == 0) ? 0 : std::fmod(k * 91.3456789 + i * 7.1, 5000.0) - 1000);
  }
  e.SetYears("流动资金", {10, 20, 5});  // the investment table shows three years
  e.Set("所得税后项目投资财务内部收益率", 0.0912345);
}

TEST(ReportExport, WorkbookHoldsEachReportAsTheGridShowsIt) {
  if (!HavePython()) GTEST_SKIP() << "no /usr/bin/python3 with openpyxl";
  TEngineProject e;
  FillProject(e);
  TReportOptions o;
  // A chosen order, not the catalogue's; one table with one title row.
  std::vector<TReportTable> tables;
  // The script compares sheet names in order, so the sheets must follow this list, not the
  // catalogue.
  for (int id : {6, 1, 9, 2, 10}) tables.push_back(BuildReport(*e.Project, id, o));
  const std::string file = e.Dir.File("全部报表.xlsx");
  // An empty message means the export succeeded.
  ASSERT_EQ("", ExportReportsToXlsx(tables, file));
  EXPECT_EQ("ok", CheckWorkbook(e.Dir, file, tables));

  // One report to one file, over the earlier file.
  const std::vector<TReportTable> one = {BuildReport(*e.Project, 9, o)};
  // ExportProjectReports builds report 9 itself with the same options. Its result must match the
  // separately built table and leave one sheet in place of five.
  ASSERT_EQ("", ExportProjectReports(*e.Project, {9}, o, file));
  EXPECT_EQ("ok", CheckWorkbook(e.Dir, file, one));
  // Nothing but the workbook is left beside it.
  for (const auto& entry : fs::directory_iterator(e.Dir.Path()))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".xlsx.")) << entry.path();
}

TEST(ReportExport, AcquisitionWorkbookHasNoNotes) {
  if (!HavePython()) GTEST_SKIP() << "no /usr/bin/python3 with openpyxl";
  TEngineProject e(psPurchase);
  std::vector<TReportTable> tables;
  for (int id : {16, 17, 18, 2, 4}) tables.push_back(BuildReport(*e.Project, id, TReportOptions()));
  // Report 2 does carry note text. The check passes only if the sheet holds exactly what ShowNote
  // allows, which Expectations encodes as null when notes are hidden.
  ASSERT_FALSE(tables[3].Note.empty());
  const std::string file = e.Dir.File("收购.xlsx");
  ASSERT_EQ("", ExportReportsToXlsx(tables, file));
  EXPECT_EQ("ok", CheckWorkbook(e.Dir, file, tables));
}

TEST(ReportExport, AFileThatCannotBeWrittenIsLeftAsItWas) {
  TTempDir dir;
  const std::vector<TReportTable> tables = {SampleTable()};
  // Expected message when the target is held open.
  const auto message = [](const std::string& f) { return "文件【" + f + "】已经被打开！"; };
  // Sorted so the listings compare independently of directory order.
  const auto entries = [&] {
    std::vector<std::string> r;
    for (const auto& entry : fs::directory_iterator(dir.Path())) r.push_back(entry.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  };

  // A folder that does not exist.
  const std::string nowhere = dir.File("没有的文件夹/报表.xlsx");
  EXPECT_EQ("文件夹【" + dir.File("没有的文件夹") + "】不存在！", ExportReportsToXlsx(tables, nowhere));
  // A failed export creates nothing, not even the missing folder.
  EXPECT_TRUE(entries().empty());

  // A file another program holds open (locked).
  const std::string locked = dir.File("报表.xlsx");
  std::ofstream(locked) << "earlier";
  {
    TFileLock lock;
    // The lock stays held only within this block, and the export must fail while it is held.
    ASSERT_TRUE(lock.Acquire(locked));
    EXPECT_EQ(message(locked), ExportReportsToXlsx(tables, locked));
  }
  // The earlier content survives, and no temporary file is left beside it.
  EXPECT_EQ("earlier", ReadText(locked));
  EXPECT_EQ(std::vector<std::string>{"报表.xlsx"}, entries());

  // A folder where the file should be.
  fs::create_directory(dir.File("目录.xlsx"));
  // A directory path is refused with its own message, and the directory is left in place.
  EXPECT_EQ("【" + dir.File("目录.xlsx") + "】是一个文件夹，请给出要导出的文件名！",
            ExportReportsToXlsx(tables, dir.File("目录.xlsx")));

  // A project file, whatever the case of its name: never replaced by a workbook.
  for (const char* name : {"项目.ravo", "项目.RAVO.xlsx"}) {
    // The second name ends in .xlsx yet is still refused.
    std::ofstream(dir.File(name)) << "a project";
    EXPECT_NE(std::string::npos, ExportReportsToXlsx(tables, dir.File(name)).find("不能导出到项目文件")) << name;
    EXPECT_EQ("a project", ReadText(dir.File(name)));
    fs::remove(dir.File(name));
  }

  // A read-only file (only a user without every right can see this).
  if (::geteuid() != 0) {
    ::chmod(locked.c_str(), 0444);
    // Mode 0444 makes the target read-only for the owner; the old content must survive the
    // refusal.
    EXPECT_EQ("文件【" + locked + "】是只读的，不能覆盖！", ExportReportsToXlsx(tables, locked));
    EXPECT_EQ("earlier", ReadText(locked));
    ::chmod(locked.c_str(), 0644);
  }
  EXPECT_EQ((std::vector<std::string>{"报表.xlsx", "目录.xlsx"}), entries());

  // Once free, the file is replaced, keeping its permissions.
  ::chmod(locked.c_str(), 0640);
  EXPECT_EQ("", ExportReportsToXlsx(tables, locked));
  // The new content starts with "PK", the zip signature every xlsx file carries.
  EXPECT_EQ(0u, ReadText(locked).rfind("PK", 0));
  struct stat st {};
  ASSERT_EQ(0, ::stat(locked.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  EXPECT_EQ((std::vector<std::string>{"报表.xlsx", "目录.xlsx"}), entries());
}

// Each case must fail before writing: an empty list, a table whose Error is returned verbatim, the
// same title twice, and a table with no columns.
TEST(ReportExport, ListsThatCannotBeExportedWriteNothing) {
  TTempDir dir;
  const std::string file = dir.File("x.xlsx");
  TReportTable failed = SampleTable();
  failed.Error = "生成报表【项目投资现金流量表】时出错：项目文件中缺少参数“所得税”！";
  TReportTable empty = SampleTable();
  empty.Columns.clear();
  struct TCase {
    std::vector<TReportTable> Tables;
    std::string Message;
  } cases[] = {
      {{}, "请先选择需要导出的报表！"},
      {{SampleTable(), failed}, failed.Error},
      {{SampleTable(), SampleTable()}, "报表【项目投资现金流量表】重复！"},
      {{empty}, "报表【项目投资现金流量表】没有可导出的表格！"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Message, ExportReportsToXlsx(c.Tables, file));
    // No case may leave the target file behind.
    EXPECT_FALSE(fs::exists(file));
  }
  // A report that cannot be built stops the export before anything is written.
  TEngineProject e(psJoint);
  // Six joint ventures ask for a share parameter the project lacks. Building the reports fails
  // with a message naming it, so the export stops before writing.
  e.Set("合资企业个数", 6);
  const std::string msg = ExportProjectReports(*e.Project, {2, 1}, TReportOptions(), file);
  EXPECT_NE(std::string::npos, msg.find("合资企业6股份")) << msg;
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace ravo::test
