// ravo-cli calc --format json / batch.
#include "uCliBatch.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "engine/ProjectCalc.h"
#include "reports/uReportText.h"
#include "reports/uXlsxExport.h"
#include "store/uPlatform.h"
#include "store/uProjectInfo.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"
#include "uJson.h"

namespace ravo {

namespace fs = std::filesystem;

namespace {

// Report 10 is the one ProjectIndicators reads its rows from; kOk and kFailed are the exit codes
// CliBatch returns.
constexpr int kIndicatorReport = 10;  // 财务指标汇总表
constexpr int kOk = 0, kFailed = 1;

/// The message boxes of a calculation, kept for the table instead of shown.
class TCollectingSink : public IMessageSink {
public:
  // The object installs itself as the current message sink for its lifetime and restores the
  // previous one when destroyed, so nested sinks must end in reverse order of creation. Copying is
  // deleted so that the restore happens exactly once.
  explicit TCollectingSink(IMessageSink* next) : FNext(next) { Common::SetMessageSink(this); }
  ~TCollectingSink() override { Common::SetMessageSink(FNext); }
  TCollectingSink(const TCollectingSink&) = delete;
  TCollectingSink& operator=(const TCollectingSink&) = delete;
  // Errors, warnings and infos are recorded and other types are not. Every message is still passed
  // on to the previous sink, or answered with the default result when there is none, so collecting
  // does not change the answer the calculation receives.
  int MsgBox(const std::string& text, TMsgType type) override {
    if (type == mtError || type == mtWarning || type == mtInfo) Messages.push_back(text);
    return FNext ? FNext->MsgBox(text, type) : Common::MsgDefaultResult(type);
  }
  std::vector<std::string> Messages;

private:
  IMessageSink* FNext;
};

// The glue goes only between parts: {"a","b"} joined with "；" gives "a；b", and an empty list gives
// an empty string.
std::string Join(const std::vector<std::string>& parts, const std::string& glue) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? glue : "") + parts[i];
  return out;
}

/// The .ravo files named, folders read for theirs (sorted by name).
std::vector<std::string> ProjectFiles(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    std::error_code ec;
    // Anything that is not a directory, including a path that does not exist, is kept as a file
    // name. Opening it later then reports the problem in that project's row.
    if (!fs::is_directory(PathFromUtf8(arg), ec)) {
      files.push_back(arg);
      continue;
    }
    std::vector<std::string> inFolder;
    // Listing errors are kept in ec and not reported, so an unreadable folder adds no files. The
    // ".ravo" match is case-sensitive.
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(arg), ec))
      if (entry.is_regular_file(ec) && entry.path().extension() == ".ravo") inFolder.push_back(Utf8FromPath(entry.path()));
    // Sorting uses UTF-8 byte order and applies within each folder only; named files and folders
    // keep their command-line order.
    std::sort(inFolder.begin(), inFolder.end());
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  return files;
}

// Holds the result for one project. Indicators stay empty when opening or calculation sets Error,
// but a report error can leave both Indicators and Error filled.
struct TBatchRow {
  std::string File;
  std::string Name;
  std::vector<TIndicator> Indicators;
  std::string Error;
};

// Gives the column key in a batch table: "IRR" with units "%" becomes "IRR（%）". The same name with
// different units therefore yields two columns.
std::string ColumnTitle(const TIndicator& i) { return i.Units.empty() ? i.Name : i.Name + "（" + i.Units + "）"; }

// A field is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled: a"b
// becomes "a""b".
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::vector<TIndicator> ProjectIndicators(const TProject& project, std::string& error) {
  const TSysConfig config;
  const TReportTable table = BuildReport(project, kIndicatorReport, TReportOptions::FromConfig(config));
  error = table.Error;
  // FindColumn gives a negative index for a missing column. Without Name or Value nothing is
  // returned, while a missing Units column only leaves every unit empty.
  const int name = table.FindColumn("Name"), units = table.FindColumn("Units"), value = table.FindColumn("Value");
  std::vector<TIndicator> out;
  if (name < 0 || value < 0) return out;
  for (size_t r = 0; r < table.Rows.size(); ++r) {
    const TReportRow& row = table.Rows[r];
    TIndicator i;
    i.Name = row.Name;
    // A part listed under its indicator ("其中：投资") is named on its own
    // by its parameter's caption ("平准化度电成本：投资").
    if (row.No.empty() && !row.Param.empty())
      if (const TParameter* p = project.ParamManager()->GetParamByName(row.Param)) i.Name = p->ShowName();
    i.Units = units < 0 ? std::string() : row.Units;
    // Value is the parsed number of the Value cell, empty when the cell has none, and Text is that
    // same cell as the report displays it. Both are kept because the JSON and table writers fall
    // back to the text.
    i.Value = table.Number(row, table.Columns[static_cast<size_t>(value)]);
    i.Text = table.DisplayText(r, static_cast<size_t>(value));
    out.push_back(std::move(i));
  }
  return out;
}

// The JSON is built by hand with two-space indentation, and each list item except the first is
// preceded by a comma. Every string goes through JsonString.
std::string IndicatorsJson(const std::string& file, const std::string& projectName, bool saved,
                           const std::vector<TIndicator>& indicators, const std::vector<std::string>& warnings) {
  using cli::JsonString;
  std::string out = "{\n  \"file\": " + JsonString(file) + ",\n  \"name\": " + JsonString(projectName) +
                    ",\n  \"saved\": " + (saved ? "true" : "false") + ",\n  \"indicators\": [";
  for (size_t k = 0; k < indicators.size(); ++k) {
    const TIndicator& i = indicators[k];
    out += std::string(k ? "," : "") + "\n    {\"name\": " + JsonString(i.Name) + ", \"unit\": " + JsonString(i.Units) +
           ", \"value\": " + (i.Value ? cli::JsonNumber(static_cast<double>(*i.Value)) : std::string("null")) +
           ", \"text\": " + JsonString(i.Text) + "}";
  }
  out += "\n  ],\n  \"warnings\": [";
  for (size_t k = 0; k < warnings.size(); ++k) out += std::string(k ? ", " : "") + JsonString(warnings[k]);
  return out + "]\n}\n";
}

int CliBatch(const TBatchAccess& access, const std::vector<std::string>& positional,
             const std::map<std::string, std::string>& named) {
  // positional[0] is the command and positional[1] the output table; every remaining argument is a
  // project or a folder.
  if (positional.size() < 2 || positional[1].empty()) {
    Common::MsgBox("缺少汇总表文件名（.csv 或 .xlsx）！", mtError);
    return kFailed;
  }
  const std::string out = positional[1];
  std::string ext = Utf8FromPath(PathFromUtf8(out).extension());
  // The extension is lowercased only for this check, so "OUT.XLSX" is accepted while the path
  // itself is used as given.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".csv" && ext != ".xlsx") {
    Common::MsgBox("汇总表文件“" + out + "”应以 .csv 或 .xlsx 结尾！", mtError);
    return kFailed;
  }
  const std::vector<std::string> files =
      ProjectFiles(std::vector<std::string>(positional.begin() + 2, positional.end()));
  if (files.empty()) {
    Common::MsgBox("请给出要汇总的项目文件或文件夹！", mtError);
    return kFailed;
  }
  // Only the presence of --save matters, not its value, and the flag is passed to CalcAll for
  // every project.
  const bool save = named.count("--save") > 0;

  std::vector<TBatchRow> rows;
  for (const std::string& file : files) {
    TBatchRow row;
    row.File = file;
    // A fresh sink is created for each project before Open, so messages from opening and
    // calculating land only in this project's row. It ends with the iteration, after Close.
    TCollectingSink sink(Common::MessageSink());
    TProject* project = access.Open(file);
    if (!project) {
      row.Error = sink.Messages.empty() ? "无法打开项目！" : Join(sink.Messages, "；");
    } else {
      row.Name = project->CurProjectName();
      // When calculation fails the indicators are not read. The collected messages, joined, or a
      // fixed text when there were none, become the error.
      if (!project->CalcManager()->CalcAll(save)) {
        row.Error = sink.Messages.empty() ? "计算失败！" : Join(sink.Messages, "；");
      } else {
        std::string error;
        row.Indicators = ProjectIndicators(*project, error);
        row.Error = error;
      }
      // Each opened project is closed whether or not calculation succeeded; a project that failed
      // to open is never passed to Close.
      access.Close(project);
    }
    rows.push_back(std::move(row));
  }

  // One column per indicator title over all projects, in the order first met.
  std::vector<std::string> titles;
  // seen only removes duplicates, and titles keeps the first-met order: with rows A{x,y} and
  // B{y,z} the columns are x, y, z.
  std::set<std::string> seen;
  for (const TBatchRow& row : rows)
    for (const TIndicator& i : row.Indicators)
      if (seen.insert(ColumnTitle(i)).second) titles.push_back(ColumnTitle(i));
  const bool anyError = std::any_of(rows.begin(), rows.end(), [](const TBatchRow& r) { return !r.Error.empty(); });

  // Finds by linear search the first indicator in the row with this title; a null result leaves
  // the cell empty.
  auto cellOf = [](const TBatchRow& row, const std::string& title) -> const TIndicator* {
    for (const TIndicator& i : row.Indicators)
      if (ColumnTitle(i) == title) return &i;
    return nullptr;
  };

  std::string message;
  if (ext == ".csv") {
    // WriteFileBeside calls this with a temporary path to write into. A non-empty returned message
    // means the table was not written.
    message = WriteFileBeside(out, [&](const std::string& temp) {
      std::string text = "项目文件,项目名称";
      for (const std::string& t : titles) {
        text += ',';
        text += CsvField(t);
      }
      // Each row ends in CR LF, and the error column comes last, after every indicator column.
      text += ",错误\r\n";
      for (const TBatchRow& row : rows) {
        text += CsvField(row.File);
        text += ',';
        text += CsvField(row.Name);
        for (const std::string& t : titles) {
          const TIndicator* i = cellOf(row, t);
          text += ',';
          // A missing indicator gives an empty field. An indicator with a value is written as a
          // number through JsonNumber, and one without a value falls back to its displayed text.
          text += CsvField(!i ? std::string() : i->Value ? cli::JsonNumber(static_cast<double>(*i->Value)) : i->Text);
        }
        text += ',';
        text += CsvField(row.Error);
        text += "\r\n";
      }
      return platform::WriteFileSynced(temp, text);
    });
  } else {
    TExportSheet sheet;
    sheet.Title = "项目汇总";
    sheet.Heading = "财务指标汇总";
    sheet.Columns.push_back({"", "项目文件", 30});
    sheet.Columns.push_back({"", "项目名称", 16});
    // Width grows with the title's display width and is at least 10: a title of display width 24
    // gets 14, and one of width 10 gets 10.
    for (const std::string& t : titles) sheet.Columns.push_back({"", t, std::max(10, DisplayWidth(t) / 2 + 2)});
    sheet.Columns.push_back({"", "错误", 20});
    // Keeps the file and name columns in view when scrolling.
    sheet.FrozenColumns = 2;
    for (const TBatchRow& row : rows) {
      std::vector<TExportCell> cells;
      cells.push_back({row.File, std::nullopt, -1, caLeft});
      cells.push_back({row.Name, std::nullopt, -1, caLeft});
      for (const std::string& t : titles) {
        const TIndicator* i = cellOf(row, t);
        // Every indicator cell carries the displayed text, and a number is added only when the
        // indicator has a value.
        TExportCell cell{i ? i->Text : std::string(), std::nullopt, 4, caRight};
        if (i && i->Value) cell.Number = static_cast<double>(*i->Value);
        cells.push_back(cell);
      }
      cells.push_back({row.Error, std::nullopt, -1, caLeft});
      sheet.Rows.push_back(std::move(cells));
    }
    message = WriteWorkbook({sheet}, out);
  }
  if (!message.empty()) {
    Common::MsgBox(message, mtError);
    return kFailed;
  }
  // The summary line is printed even when some projects failed, because their rows are still in
  // the table.
  std::cout << "已汇总 " << rows.size() << " 个项目到" << out << "。\n";
  // Each failed project is reported after the table has been written, and the exit code becomes 1.
  if (anyError) {
    for (const TBatchRow& row : rows)
      if (!row.Error.empty()) Common::MsgBox("项目【" + row.File + "】：" + row.Error, mtError);
    return kFailed;
  }
  return kOk;
}

}  // namespace ravo
