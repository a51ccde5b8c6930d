// A small project file for the store tests: the rows the store itself
// relies on, two construction years and three operation years (N = 5).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/uDatabase.h"
#include "store/uFileVersion.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"

namespace ravo::test {

/// PBKDF2 rounds of the keys that tests which protect files by the dozen
/// derive (see UseTestKeyIterations); the programs keep the full rounds.
inline constexpr int kTestKeyIterations = 1000;

/// A fresh temporary folder, removed with the object.
class TTempDir {
public:
  TTempDir() {
    auto base = std::filesystem::temp_directory_path() / "ravo-tests";
    std::filesystem::create_directories(base);
    std::string tmpl = (base / "XXXXXX").string();
    FPath = mkdtemp(tmpl.data());
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  std::string File(const std::string& name) const { return (FPath / name).string(); }
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
};

/// Records every message instead of showing it; answers questions with `Answer`.
class TRecordingSink : public IMessageSink {
public:
  std::vector<std::string> Messages;
  int Answer = mrYes;
  TRecordingSink() { Common::SetMessageSink(this); }
  ~TRecordingSink() override { Common::SetMessageSink(nullptr); }
  int MsgBox(const std::string& text, TMsgType) override {
    Messages.push_back(text);
    return Answer;
  }
  std::string Last() const { return Messages.empty() ? "" : Messages.back(); }
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct TFixtureParam {
  int ID;
  const char* Name;
  double Value;
  std::vector<double> Years;  // empty: scalar
  const char* GroupName = "";
  int OrderID = 0;
  int GroupID = 0;
};

/// The parameters of the small fixture project.
inline std::vector<TFixtureParam> FixtureParams() {
  std::vector<TFixtureParam> r = {
      {1, "建设期", 2, {}},
      {2, "运营期", 3, {}},
      {3, "计算期", 5, {}},
      {4, "建设起始年", 2025, {}},
      {5, "建设起始月", 1, {}},
      {6, "建设末年施工月数", 10, {}},
      {7, "装机容量", 1000, {}},
      {8, "电价各年相同输入值", 0.6, {}},
      {9, "年有效利用小时数", 2000, {}},
      {10, "折减后发电系数", 0, {1, 1, 1, 1, 1}},
      {11, "建设投资", 0, {400, 300, 0, 0, 0}, "", 0, 2},
      {12, "无形资产", 0, {10, 10, 0, 0, 0}, "", 0, 2},
      {13, "其他资产", 0, {5, 5, 0, 0, 0}, "", 0, 2},
      {14, "建设投资中可抵扣增值税", 0, {40, 30, 0, 0, 0}, "", 0, 2},
      {15, "投入资本金（金额）", 0, {80, 60, 0, 0, 0}, "", 0, 2},
      {16, "经营成本", 0, {0, 0, 20, 20, 20}},
      {17, "可抵扣的设备购置费", 0, {200, 150, 0, 0, 0}, "", 0, 2},
  };
  // The schedule: 500 kW in each of the two years (year 2 ends in October).
  const char* const* months = kMonthInstallNames;
  for (int m = 1; m <= 12; ++m) {
    std::vector<double> y(5, 0.0);
    if (m == 6) y[0] = 500;
    if (m == 10) y[1] = 300;
    if (m == 8) y[1] = 200;
    r.push_back({100 + m, months[m - 1], 0, y, "装机进度", m, 3});
  }
  return r;
}

/// Writes the fixture project (encrypted with the default key) to `path`.
inline void MakeFixtureProject(const std::string& path, const std::string& key = kDefaultDatabaseKey) {
  std::filesystem::remove(path);
  TDatabase db(path, key, TDatabase::TOpenMode::omCreate);
  TTransaction tr(db);
  db.Exec(ReadText(std::string(RAVO_SOURCE_DIR) + "/data/templates/schema.sql"));
  int order = 0;
  for (auto& p : FixtureParams()) {
    db.Execute(
        "insert into Params (ID, Name, ShowName, CalcOrder, ParamType, HaveValueList, Value, Factor, RoundUp, "
        "Explain, GroupID, GroupName, OrderID) values (?,?,?,?,0,?,?,1,-2,'',?,?,?)",
        p.ID, p.Name, std::string(p.Name), ++order, p.Years.empty() ? 0 : 1, p.Value, p.GroupID, p.GroupName,
        p.OrderID);
    for (size_t y = 0; y < p.Years.size(); ++y)
      db.Execute("insert into ParamsValueList (ParamID, ValueID, Value) values (?,?,?)", p.ID, static_cast<int>(y),
                 p.Years[y]);
  }
  for (auto [name, v1, v2] : std::vector<std::tuple<const char*, const char*, int>>{
           {"PassWord", "", 1}, {"NeedCal", "", 0}, {"Type", "独资", 101}, {"ProjectType", "风电", 1},
           {"ProjectName", "测试", 0}, {"项目名称", "测试项目", 0}, {"ProjectID", "", 0}})
    db.Execute("insert into ProjectInfo (Name, Value1, Value2) values (?,?,?)", name, v1, v2);
  // A small file of the current catalogue: opening it upgrades nothing.
  SetFileCatalogueVersion(db, kCatalogueVersion);
  tr.Commit();
}

}  // namespace ravo::test
