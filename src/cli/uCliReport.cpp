// ravo-cli report / export.
#include "uCliReport.h"

#include <filesystem>

#include <algorithm>
#include <iostream>
#include <set>

#include "reports/uReport.h"
#include "reports/uReportText.h"
#include "reports/uXlsxExport.h"
#include "store/uPlatform.h"
#include "store/uProjectFile.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"
#include "uJson.h"

namespace ravo {

namespace {

constexpr int kOk = 0, kFailed = 1;

// Shows the message with the given type and yields kFailed, so callers can return Fail(...)
// directly.
int Fail(const std::string& message, TMsgType type = mtError) {
  Common::MsgBox(message, type);
  return kFailed;
}

// Returns def when the option is absent. An option given with an empty value returns that empty
// value.
std::string Named(const std::map<std::string, std::string>& named, const std::string& key, const std::string& def) {
  auto it = named.find(key);
  return it == named.end() ? def : it->second;
}

/// A whole decimal number, or false.
bool ParseInt(std::string s, int& out) {
  // Spaces and tabs are trimmed at both ends first; an all-blank string becomes empty and is
  // rejected.
  s.erase(0, s.find_first_not_of(" \t"));
  s.erase(s.find_last_not_of(" \t") + 1);
  // A limit of nine characters, sign included, keeps the digits within int range for stoi:
  // "-12345678" passes and "1234567890" is rejected.
  if (s.empty() || s.size() > 9) return false;
  // A lone sign is rejected, and only digits may follow the optional sign, so "1e3" and "12a"
  // fail.
  size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  out = std::stoi(s);
  return true;
}

// psSole, and any value not listed, gives "独资".
const char* SortName(TProjectSort sort) {
  switch (sort) {
    case psJoint: return "合资";
    case psPurchase: return "收购";
    case psSole: break;
  }
  return "独资";
}

/// Checks that `id` can be shown or exported for this project; the message
/// otherwise.
std::string CheckReportID(const TProject& project, int id) {
  // The checks run in order: unknown id, report not belonging to the project's sort, sensitivity
  // report, report without a table. The first check that fails gives the message.
  if (GetReportTitle(id).empty()) return "报表编号" + std::to_string(id) + "不存在！";
  if (!ReportBelongsTo(id, project.ProjectSort()))
    return std::string(SortName(project.ProjectSort())) + "项目没有报表【" + GetReportTitle(id) + "】！";
  if (IsSensitivityReport(id)) return "报表【" + GetReportTitle(id) + "】由敏感性分析生成，此处不能输出！";
  if (ReportLayout(id) == rlNone) return "报表【" + GetReportTitle(id) + "】没有表格！";
  return {};
}

std::string JsonValue(const TReportValue& v) { return v ? cli::JsonNumber(static_cast<double>(*v)) : "null"; }

// Emits the table's metadata and its columns, then one object per row keyed by column field, then
// note and error.
std::string RenderJson(const TReportTable& t) {
  using cli::JsonString;
  std::string out = "{\n  \"id\": " + std::to_string(t.ID) + ",\n  \"title\": " + JsonString(t.Title) +
                    ",\n  \"heading\": " + JsonString(t.Heading) + ",\n  \"frozenColumns\": " +
                    std::to_string(t.FrozenColumns) + ",\n  \"columns\": [";
  for (size_t c = 0; c < t.Columns.size(); ++c) {
    const TReportColumn& col = t.Columns[c];
    out += std::string(c ? "," : "") + "\n    {\"field\": " + JsonString(col.Field) + ", \"band\": " +
           JsonString(col.Band) + ", \"caption\": " + JsonString(col.Caption) + ", \"width\": " +
           std::to_string(col.Width) + ", \"numeric\": " + (col.Numeric() ? "true" : "false") + "}";
  }
  out += "\n  ],\n  \"rows\": [";
  for (size_t r = 0; r < t.Rows.size(); ++r) {
    const TReportRow& row = t.Rows[r];
    out += std::string(r ? "," : "") + "\n    {";
    for (size_t c = 0; c < t.Columns.size(); ++c) {
      const TReportColumn& col = t.Columns[c];
      // A number, null for an empty cell, or the text "—" of an indicator
      // that does not exist.
      const TReportValue v = col.Numeric() ? t.Number(row, col) : TReportValue();
      const std::string text = v ? std::string() : t.CellText(row, col);
      // A numeric column is written as a number, or as null when it has neither a number nor text;
      // a non-numeric column is always written as a string.
      out += (c ? ", " : "") + JsonString(col.Field) + ": " +
             (col.Numeric() && (v || text.empty()) ? JsonValue(v) : JsonString(text));
    }
    out += "}";
  }
  // note is null unless the table says to show it, and error is null when the table is Ok.
  out += "\n  ],\n  \"note\": " + (t.ShowNote ? JsonString(t.Note) : std::string("null")) +
         ",\n  \"error\": " + (t.Ok() ? std::string("null") : JsonString(t.Error)) + "\n}\n";
  return out;
}

}  // namespace

int CliReport(TProject& project, const std::vector<std::string>& positional,
              const std::map<std::string, std::string>& named) {
  if (positional.size() < 3) return Fail("缺少报表编号！");
  int id = 0;
  if (!ParseInt(positional[2], id)) return Fail("报表编号“" + positional[2] + "”无效！");
  // The format defaults to text when --format is absent.
  const std::string format = Named(named, "--format", "text");
  if (format != "text" && format != "csv" && format != "json")
    return Fail("输出格式“" + format + "”无效，应为 text、csv 或 json！");
  if (std::string msg = CheckReportID(project, id); !msg.empty()) return Fail(msg);

  const TSysConfig config;
  const TReportTable table = BuildReport(project, id, TReportOptions::FromConfig(config));
  // A table without columns prints nothing as text or csv, but JSON is always printed so its error
  // field reaches the caller. The failure is reported only after the output is flushed.
  if (!table.Columns.empty() || format == "json") {
    if (format == "text")
      std::cout << RenderReportText(table);
    else if (format == "csv")
      std::cout << RenderReportCsv(table);
    else
      std::cout << RenderJson(table);
    std::cout.flush();
  }
  if (!table.Ok()) return Fail(table.Error);
  return kOk;
}

int CliExport(TProject& project, const std::vector<std::string>& positional,
              const std::map<std::string, std::string>& named) {
  if (positional.size() < 3 || positional[2].empty()) return Fail("缺少导出文件名！");
  const std::string file = positional[2];

  std::vector<int> ids;
  // --reports is split on commas. An empty item, such as the middle of "1,,2", fails ParseInt, and
  // a repeated id is refused rather than exported twice; any bad item stops the export before a
  // table is built.
  if (auto it = named.find("--reports"); it != named.end()) {
    std::set<int> seen;
    const std::string& list = it->second;
    size_t start = 0;
    while (true) {
      const size_t comma = list.find(',', start);
      const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      int id = 0;
      if (!ParseInt(item, id)) return Fail("报表编号“" + item + "”无效！");
      if (std::string msg = CheckReportID(project, id); !msg.empty()) return Fail(msg);
      if (!seen.insert(id).second) return Fail("报表编号" + std::to_string(id) + "重复！");
      ids.push_back(id);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  } else {
    // Without --reports, every report of the project's sort except the sensitivity reports is
    // exported, in the order ReportsOfSort gives.
    for (int id : ReportsOfSort(project.ProjectSort()))
      if (!IsSensitivityReport(id)) ids.push_back(id);
  }

  const TSysConfig config;
  const TReportOptions options = TReportOptions::FromConfig(config);
  std::vector<TReportTable> tables;
  // All tables are built before the file is touched, and the first table that fails stops the
  // export.
  for (int id : ids) {
    tables.push_back(BuildReport(project, id, options));
    if (!tables.back().Ok()) return Fail(tables.back().Error);
  }
  // Another file is replaced only when the user says so (--yes); a folder
  // or a project file is refused by the writer whatever the answer.
  std::error_code ec;
  // Only the file name is lowercased, so the project-file check does not depend on letter case.
  std::string lowerName = Utf8FromPath(PathFromUtf8(file).filename());
  for (char& c : lowerName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only an existing regular file that is not a project file triggers the question. Any answer
  // other than yes ends with an info message and exit code 1.
  if (std::filesystem::is_regular_file(PathFromUtf8(file), ec) && !IsProjectFileName(lowerName) &&
      Common::MsgBox("文件【" + file + "】已经存在，是否覆盖？", mtQuery) != mrYes)
    return Fail("没有导出：文件【" + file + "】已经存在。", mtInfo);
  // A writer error is shown as info and still gives exit code 1.
  if (const std::string msg = ExportReportsToXlsx(tables, file); !msg.empty()) return Fail(msg, mtInfo);
  std::cout << "导出到" << file << "成功！\n";
  return kOk;
}

}  // namespace ravo
