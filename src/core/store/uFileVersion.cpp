#include "uFileVersion.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "uDatabase.h"
#include "uPubFunc.h"
#include "uPlatform.h"

namespace ravo {

namespace {

namespace fs = std::filesystem;

/// The longest calculation period the year tables support; a file claiming
/// more gets rows for this many years.
constexpr int kMaxYears = 200;

std::vector<std::string> Columns(TDatabase& db, const char* table) {
  std::vector<std::string> r;
  TStatement st(db, std::string("PRAGMA table_info(") + table + ")");
  while (st.Step()) r.push_back(st.GetText(1));
  return r;
}

std::string ReadInfoValue2(TDatabase& db, const char* name) {
  TStatement st(db, "select Value2 from ProjectInfo where Name=?");
  st.Bind(1, name);
  // Returns an empty string when the row is missing.
  return st.Step() ? st.GetText(0) : std::string();
}

TProjectSort SortOf(TDatabase& db) {
  // Reads the Type row of ProjectInfo: 102 means joint and 103 purchase. Anything else, including
  // a missing row, means sole.
  const std::string v = ReadInfoValue2(db, "Type");
  if (v == "102") return psJoint;
  if (v == "103") return psPurchase;
  return psSole;
}

/// The file's calculation period in whole years, within what the year
/// tables hold.
int CalcYearsOf(TDatabase& db) {
  // Takes the row with the lowest ID. A missing row or a value that is not numeric gives 0 years,
  // and then no per-year values are written.
  TStatement st(db, "select Value from Params where Name='计算期' order by ID limit 1");
  if (!st.Step() || !st.IsNumeric(0)) return 0;
  const double v = st.GetDouble(0);
  // The negated comparison also rejects NaN. The value is clamped to 200 and then rounded to the
  // nearest whole number, ties to even under the default mode: 12.5 gives 12, and 250 gives 200.
  if (!(v >= 0)) return 0;
  return static_cast<int>(std::nearbyint(std::min(v, static_cast<double>(kMaxYears))));
}

/// A name beside `fileName` that does not exist yet: "a.ravo.v0.bak", then
/// "a.ravo.v0-2.bak", "a.ravo.v0-3.bak", ...
std::string FreeBackupName(const std::string& fileName, int oldVersion) {
  const std::string base = fileName + ".v" + std::to_string(oldVersion);
  std::error_code ec;
  std::string name = base + ".bak";
  // An error from exists is treated like an existing name and moves on to the next suffix. With
  // base a.ravo.v3 the names tried are a.ravo.v3.bak, then a.ravo.v3-2.bak, then a.ravo.v3-3.bak.
  for (int k = 2; fs::exists(PathFromUtf8(name), ec) || ec; ++k) name = base + "-" + std::to_string(k) + ".bak";
  return name;
}

std::string FileNameOnly(const std::string& path) { return Utf8FromPath(PathFromUtf8(path).filename()); }

/// Copies one row of `table` of the template into the file, the columns
/// both have; `id` replaces the template's ID when given.
struct TRowCopier {
  // Builds one insert over the template's columns that the file also has, in template order.
  // FTplIndex maps each insert slot to its template column. FIdSlot is the 1-based slot of ID, or
  // -1 when ID is not shared. Column names are bracket-quoted.
  TRowCopier(TDatabase& db, const std::vector<std::string>& fileCols, const std::vector<std::string>& tplCols,
             const char* table) {
    std::string names, marks;
    for (size_t i = 0; i < tplCols.size(); ++i) {
      if (std::find(fileCols.begin(), fileCols.end(), tplCols[i]) == fileCols.end()) continue;
      FTplIndex.push_back(static_cast<int>(i));
      names += (names.empty() ? "[" : ",[") + tplCols[i] + "]";
      marks += marks.empty() ? "?" : ",?";
      if (tplCols[i] == "ID") FIdSlot = static_cast<int>(FTplIndex.size());
    }
    FInsert = std::make_unique<TStatement>(db, std::string("insert into ") + table + " (" + names + ") values (" +
                                                   marks + ")");
  }
  // Binds each value by its stored type: NULL stays NULL, integers and reals go in as doubles,
  // anything else as text. With id >= 0 the ID slot gets id instead of the template's value. A
  // constraint failure makes Run throw.
  void Copy(const TStatement& from, long long id = -1) {
    FInsert->Reset();
    for (size_t k = 0; k < FTplIndex.size(); ++k) {
      const int col = FTplIndex[k], slot = static_cast<int>(k) + 1;
      if (slot == FIdSlot && id >= 0) FInsert->Bind(slot, id);
      else if (from.IsNull(col)) FInsert->Bind(slot, nullptr);
      else if (from.IsNumeric(col)) FInsert->Bind(slot, from.GetDouble(col));
      else FInsert->Bind(slot, from.GetText(col));
    }
    FInsert->Run();
  }

  std::vector<int> FTplIndex;
  int FIdSlot = -1;
  std::unique_ptr<TStatement> FInsert;
};

/// Adds what the template has and the file lacks; returns the number of
/// parameters added.
int AddMissing(TDatabase& db, TDatabase& tpl) {
  std::set<std::string> names;
  std::set<long long> ids;
  {
    TStatement st(db, "select ID, Name from Params");
    while (st.Step()) {
      ids.insert(st.GetInt(0));
      names.insert(st.GetText(1));
    }
  }
  // New IDs start one past the file's largest; for example, IDs {1, 2, 7} give 8.
  long long nextId = ids.empty() ? 1 : *ids.rbegin() + 1;
  const int years = CalcYearsOf(db);

  const auto fileCols = Columns(db, "Params"), tplCols = Columns(tpl, "Params");
  TRowCopier params(db, fileCols, tplCols, "Params");
  TStatement insYear(db, "insert or replace into ParamsValueList (ParamID, ValueID, Value) values (?,?,?)");
  TStatement tplYears(tpl, "select Value from ParamsValueList where ParamID=? order by ValueID");

  std::string select = "select ";
  // The template rows are selected with every template column in order, so the column positions
  // stored in TRowCopier apply to them unchanged.
  for (size_t i = 0; i < tplCols.size(); ++i) select += (i ? ",[" : "[") + tplCols[i] + "]";
  TStatement rows(tpl, select + " from Params order by ID");
  const auto colOf = [&](const char* n) {
    // colOf returns tplCols.size() when a column is absent. Only cHave is checked against that
    // value below.
    return static_cast<int>(std::find(tplCols.begin(), tplCols.end(), n) - tplCols.begin());
  };
  const int cID = colOf("ID"), cName = colOf("Name"), cHave = colOf("HaveValueList");
  int added = 0;
  while (rows.Step()) {
    const std::string name = rows.GetText(cName);
    // A name already in the file is skipped. Because the name is inserted into the set here, a
    // name repeated in the template is copied only once.
    if (!names.insert(name).second) continue;  // the file has it (or has just got it)
    const long long tplId = rows.GetInt(cID);
    // Keeps the template's ID unless the file already uses it; otherwise it takes the next free
    // ID. For example, template ID 5 with file IDs 1 to 6 becomes 7, and nextId moves to 8.
    const long long id = ids.count(tplId) ? nextId : tplId;
    ids.insert(id);
    nextId = std::max(nextId, id + 1);
    params.Copy(rows, id);
    ++added;
    // A nonzero HaveValueList copies per-year values for years 0 to years-1. These are the
    // template's values in ValueID order, taken by position, with the last value repeated and 0
    // when there are none. Template values 3, 4 over 4 years give 3, 4, 4, 4. insert or replace
    // overwrites any existing row.
    if (cHave < static_cast<int>(tplCols.size()) && rows.GetDouble(cHave) != 0) {
      std::vector<double> values;
      tplYears.Reset();
      tplYears.Bind(1, tplId);
      while (tplYears.Step()) values.push_back(tplYears.GetDouble(0));
      for (int y = 0; y < years; ++y) {
        const double v = values.empty() ? 0 : values[std::min(static_cast<size_t>(y), values.size() - 1)];
        insYear.Reset();
        insYear.BindAll(id, y, v);
        insYear.Run();
      }
    }
  }

  // ProjectInfo rows by name (the program's own bookkeeping rows).
  std::set<std::string> infoNames;
  {
    // ProjectInfo rows are matched by Name alone. Missing rows are copied with the template's
    // values for the shared columns, including its ID where both tables have one.
    TStatement st(db, "select Name from ProjectInfo");
    while (st.Step()) infoNames.insert(st.GetText(0));
  }
  const auto infoFileCols = Columns(db, "ProjectInfo"), infoTplCols = Columns(tpl, "ProjectInfo");
  TRowCopier info(db, infoFileCols, infoTplCols, "ProjectInfo");
  std::string infoSelect = "select ";
  for (size_t i = 0; i < infoTplCols.size(); ++i) infoSelect += (i ? ",[" : "[") + infoTplCols[i] + "]";
  TStatement infoRows(tpl, infoSelect + " from ProjectInfo");
  const int cInfoName =
      static_cast<int>(std::find(infoTplCols.begin(), infoTplCols.end(), "Name") - infoTplCols.begin());
  while (infoRows.Step())
    if (infoNames.insert(infoRows.GetText(cInfoName)).second) info.Copy(infoRows);
  return added;
}

/// Adds the sensitivity factors of the template that the file lacks (by
/// name), with the template's schemes and the file's parameters of the same
/// names.  An added factor is not chosen, so the file's tables show what they
/// showed until the user chooses it.
void AddMissingSensitiveFactors(TDatabase& db, TDatabase& tpl) {
  std::set<std::string> names;
  // New factor and scheme IDs continue after the file's largest, taken from Sensitive and
  // SensitiveValues, and both start at 1 in an empty file.
  long long nextFactor = 1, nextScheme = 1;
  {
    TStatement st(db, "select ID, Name from Sensitive");
    while (st.Step()) {
      nextFactor = std::max(nextFactor, st.GetInt(0) + 1);
      names.insert(st.GetText(1));
    }
    TStatement schemes(db, "select max(ID) from SensitiveValues");
    if (schemes.Step() && !schemes.IsNull(0)) nextScheme = std::max(nextScheme, schemes.GetInt(0) + 1);
  }
  TStatement factors(tpl, "select ID, Name from Sensitive order by ID");
  TStatement tplSchemes(tpl, "select Value, Checked from SensitiveValues where SensitiveID=? order by ID");
  TStatement tplParams(tpl, "select ParamName from SensitiveParam2 where SensitiveID=? order by ParamID");
  TStatement paramId(db, "select ID from Params where Name=? order by ID limit 1");
  TStatement addFactor(db, "insert into Sensitive (ID, Name, Checked) values (?,?,0)");
  TStatement addScheme(db, "insert into SensitiveValues (ID, SensitiveID, Value, Checked) values (?,?,?,?)");
  TStatement addParam(db, "insert or ignore into SensitiveParam2 (SensitiveID, ParamID, ParamName) values (?,?,?)");
  // Each template factor whose name the file lacks is added unchecked with a fresh ID. Its schemes
  // are copied in template order with new scheme IDs, keeping their value and Checked.
  while (factors.Step()) {
    const std::string name = factors.GetText(1);
    if (!names.insert(name).second) continue;
    const long long id = nextFactor++;
    addFactor.Reset();
    addFactor.BindAll(id, name).Run();
    tplSchemes.Reset();
    tplSchemes.Bind(1, factors.GetInt(0));
    while (tplSchemes.Step()) {
      addScheme.Reset();
      addScheme.BindAll(nextScheme++, id, tplSchemes.GetDouble(0), tplSchemes.GetDouble(1)).Run();
    }
    tplParams.Reset();
    tplParams.Bind(1, factors.GetInt(0));
    // Each parameter is linked by name to the file's lowest-ID parameter of that name. A name the
    // file lacks is skipped, and insert or ignore drops a link that a uniqueness rule would
    // refuse.
    while (tplParams.Step()) {
      const std::string param = tplParams.GetText(0);
      paramId.Reset();
      paramId.BindAll(param);
      if (!paramId.Step()) continue;
      const long long pid = paramId.GetInt(0);
      addParam.Reset();
      addParam.BindAll(id, pid, param).Run();
    }
  }
}

/// Acquisition files before catalogue version 5 held the wages of staff
/// categories 2–5 in 万元 (the first in 元); every category is now in 元.
/// A row still named in 万元 is converted, so no value is converted twice.
void ConvertWagesToYuan(TDatabase& db) {
  // Multiplies by 10000 and renames the unit in one update, so 3.5 becomes 35000. The like filter
  // on the old unit makes a second run change nothing, and only numeric values are touched.
  db.Execute(
      "update Params set Value = Value * 10000, ShowName = replace(ShowName, '（万元）', '（元）'), "
      "Explain = replace(Explain, '单位：万元/(人·年)', '单位：元/(人·年)') "
      "where Name in ('人工年平均工资2', '人工年平均工资3', '人工年平均工资4', '人工年平均工资5', "
      "'M人工年平均工资2', 'M人工年平均工资3', 'M人工年平均工资4', 'M人工年平均工资5') "
      "and ShowName like '%（万元）%' and typeof(Value) in ('integer', 'real')");
}

/// Files of catalogue version 6 and older stored "no critical point" as an
/// infinite 临界点k; the flag "临界点k不存在" (added just before) says it now,
/// and the value becomes 0.
void MendInfiniteCriticalPoints(TDatabase& db) {
  // For k from 1 to 4, a value beyond ±1e308 counts as infinite. The matching 不存在 flag is then set
  // to 1 and the value to 0; points without such a value are left alone.
  for (int k = 1; k <= 4; ++k) {
    const std::string point = "临界点" + std::to_string(k);
    TStatement none(db, "select count(*) from Params where Name=? and (Value > 1e308 or Value < -1e308)");
    none.BindAll(point);
    if (!none.Step() || none.GetInt(0) == 0) continue;
    TStatement flag(db, "update Params set Value=1 where Name=?");
    flag.BindAll(point + "不存在").Run();
    TStatement value(db, "update Params set Value=0 where Name=?");
    value.BindAll(point).Run();
  }
}

}  // namespace

void CreateScenarioTables(TDatabase& db) {
  // if not exists lets this run on a file that already has the tables.
  db.Exec("create table if not exists Scenario (Seq integer not null, Name text not null unique)");
  db.Exec("create table if not exists ScenarioChange (Scenario text not null, Seq integer not null, "
          "Param text not null, Kind integer not null, Year integer not null default 0, Value real)");
}

int FileCatalogueVersion(TDatabase& db) {
  TStatement st(db, "PRAGMA user_version");
  // The version is 0 for a file that never set it.
  return st.Step() ? static_cast<int>(st.GetInt(0)) : 0;
}

void SetFileCatalogueVersion(TDatabase& db, int version) {
  db.Exec("PRAGMA user_version = " + std::to_string(version));
}

TUpgradeResult UpgradeProjectFile(TDatabase& db, const std::string& databaseKey, const TTemplateLocator& templateOf,
                                  const std::function<void()>& beforeCommit) {
  TUpgradeResult result;
  result.OldVersion = FileCatalogueVersion(db);
  // An equal version returns with Upgraded false and no backup. A newer version is refused before
  // anything is written.
  if (result.OldVersion == kCatalogueVersion) return result;
  if (result.OldVersion > kCatalogueVersion)
    throw EProjectOpenError("该项目文件由较新版本的程序保存（文件版本" + std::to_string(result.OldVersion) +
                            "，本程序支持到版本" + std::to_string(kCatalogueVersion) +
                            "），请使用新版本的程序打开！项目文件未作任何改动。");

  const std::string& fileName = db.FileName();
  const TProjectSort sort = SortOf(db);
  // A supplied locator picks the template by project type; otherwise the standard project file for
  // that type is used. Any failure to open the template is reported before anything is written.
  const std::string templateFile = templateOf ? templateOf(sort) : Common::GetStandProjectFileName(sort);
  std::unique_ptr<TDatabase> tpl;
  try {
    tpl = std::make_unique<TDatabase>(templateFile, databaseKey);
  } catch (const std::exception&) {
    throw EProjectOpenError("项目文件需要升级到新版本，但无法读取模板文件“" + templateFile +
                            "”！项目文件未作任何改动。");
  }

  // The copy comes first: whatever happens next, the old file is kept.
  const std::string backup = FreeBackupName(fileName, result.OldVersion);
  // A failed backup removes its partial file and reports the cause through DescribeFileError; the
  // project itself has not been touched yet.
  try {
    db.BackupTo(backup, databaseKey);
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove(PathFromUtf8(backup), ec);
    throw EProjectOpenError("项目文件需要升级到新版本，但无法在它旁边创建备份文件“" + FileNameOnly(backup) +
                            "”（" + DescribeFileError(e) + "）！项目文件未作任何改动。");
  }
  result.BackupFile = backup;

  try {
    // All changes share one transaction. If the caller already has one open, this one joins it and
    // Commit leaves the commit to the outer owner.
    TTransaction tr(db);
    result.AddedParams = AddMissing(db, *tpl);
    AddMissingSensitiveFactors(db, *tpl);
    if (sort == psPurchase && result.OldVersion < 5) ConvertWagesToYuan(db);
    // Runs after AddMissing, which can add the 不存在 flag rows that MendInfiniteCriticalPoints sets.
    if (result.OldVersion < 7) MendInfiniteCriticalPoints(db);
    CreateScenarioTables(db);
    // NeedCal marks the results for recalculation. beforeCommit runs inside the transaction, so
    // its writes and its exceptions share the outcome, and the version is stamped last, just
    // before the commit.
    db.Execute("update ProjectInfo set Value2=1 where Name='NeedCal'");
    if (beforeCommit) beforeCommit();
    SetFileCatalogueVersion(db, kCatalogueVersion);
    tr.Commit();
  } catch (const std::exception& e) {
    throw EProjectOpenError("项目文件升级到新版本失败（" + DescribeFileError(e) + "），项目文件未作任何改动；升级前的备份为“" +
                            FileNameOnly(backup) + "”。");
  }
  result.Upgraded = true;
  return result;
}

// Deletes per-year rows whose ValueID is at or beyond the sum of the rounded build and operation
// years; for example, 2 + 10 keeps ValueID 0 to 11. It returns the number of rows deleted, or 0
// when either period is missing or NULL, the sum lies outside 1 to 200, or no row lies beyond it.
int TrimYearsBeyondPeriod(TDatabase& db) {
  auto scalar = [&](const char* name) -> std::optional<double> {
    TStatement st(db, "select Value from Params where Name=? order by ID limit 1");
    st.Bind(1, name);
    if (!st.Step() || st.IsNull(0)) return std::nullopt;
    return st.GetDouble(0);
  };
  const std::optional<double> build = scalar("建设期"), operation = scalar("运营期");
  if (!build || !operation) return 0;
  const int n = RoundYears(static_cast<Extended>(*build)) + RoundYears(static_cast<Extended>(*operation));
  if (n < 1 || n > 200) return 0;  // a period no rule allows: nothing is judged from it
  {
    // This check avoids opening a write transaction when nothing would be deleted.
    TStatement any(db, "select exists(select 1 from ParamsValueList where ValueID>=?)");
    any.Bind(1, n);
    if (!any.Step() || any.GetInt(0) == 0) return 0;
  }
  TTransaction tr(db);
  TStatement del(db, "delete from ParamsValueList where ValueID>=?");
  del.Bind(1, n);
  del.Run();
  // Changes gives the number of rows this delete removed.
  const int deleted = db.Changes();
  tr.Commit();
  return deleted;
}

}  // namespace ravo
