// The parameter catalogue: the templates hold every name the code uses,
// their rows are consistent, and a project of every kind opens from them.
#include <map>
#include <regex>
#include <set>

#include "engine/uFormula.h"
#include "engine_fixture.h"

namespace ravo::test {
namespace {

namespace fs = std::filesystem;

/// The rows of one template, read from the generated database.
struct TTemplateRows {
  std::vector<TParamRow> Rows;
  std::map<int, int> ValueCounts;  // ParamID -> number of ParamsValueList rows
  std::multiset<std::string> Names;

  explicit TTemplateRows(TProjectSort sort) {
    TDatabase db(Common::GetStandProjectFileName(sort), kDefaultDatabaseKey);
    TStatement st(db, "select ID, Name, ShowName, HaveValueList, GroupID, GroupName, OrderID, CalcOrder from Params");
    while (st.Step()) {
      TParamRow r;
      r.ID = static_cast<int>(st.GetInt(0));
      r.Name = st.GetText(1);
      r.ShowName = st.GetText(2);
      r.HaveValueList = st.GetInt(3) != 0;
      r.GroupID = static_cast<int>(st.GetInt(4));
      r.GroupName = st.GetText(5);
      r.OrderID = static_cast<int>(st.GetInt(6));
      r.CalcOrder = static_cast<int>(st.GetInt(7));
      Names.insert(r.Name);
      Rows.push_back(r);
    }
    TStatement v(db, "select ParamID, count(*) from ParamsValueList group by ParamID");
    while (v.Step()) ValueCounts[static_cast<int>(v.GetInt(0))] = static_cast<int>(v.GetInt(1));
  }
  bool Has(const std::string& n) const { return Names.count(n) > 0; }
};

/// Every parameter name the source addresses: literals passed to the
/// look-ups by name, and the compile-time keys ("名称"_p) of the routines
/// and their name lists.
std::set<std::string> NamesInSource(const fs::path& file) {
  static const std::regex call(
      R"re((?:\bP|\bV|\bY|Param|GetParamByName|GetParamValueByName|GetParam|GetValueByName|GetArrayByName)\(\s*"([^"]+)")re");
  const std::string text = ReadText(file.string());
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) names.insert((*it)[1]);
  // The keys are found by a scan, not a regex: libstdc++'s regex recurses
  // once per character, and a pattern that may start at any quote runs over
  // the long stretches of code between two literals (deep enough to
  // overflow the stack under AddressSanitizer).
  for (size_t close = text.find("\"_p"); close != std::string::npos; close = text.find("\"_p", close + 1)) {
    const size_t open = close == 0 ? std::string::npos : text.rfind('"', close - 1);
    if (open != std::string::npos && close > open + 1) names.insert(text.substr(open + 1, close - open - 1));
  }
  return names;
}

std::vector<fs::path> SourceFiles() {
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(fs::path(RAVO_SOURCE_DIR) / "src"))
    if (e.path().extension() == ".cpp" || e.path().extension() == ".h") files.push_back(e.path());
  return files;
}

bool IsCjk(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

TEST(Catalogue, EveryNameTheCodeUsesIsInBothTemplates) {
  // The core serves every kind of project: its names are in both
  // templates.  The input view also has frames that only acquisition
  // projects get, so a name there needs only be in the template of the
  // projects that show it.  The acquisition routines (their own file and
  // name list) run only for acquisition projects: their names need only be
  // in the acquisition template.
  TTemplateRows elec(psSole), acquire(psPurchase);
  std::set<std::string> core, gui, acquisition;
  for (auto& f : SourceFiles()) {
    const bool isGui = f.string().find("/src/gui/") != std::string::npos;
    const bool isAcquisition = f.filename() == "uFormulaAcquisition.cpp";
    for (auto& n : NamesInSource(f))
      if (IsCjk(n)) (isGui ? gui : isAcquisition ? acquisition : core).insert(n);
  }
  for (TParamKey n : TFormulaManager::RequiredNames()) core.insert(std::string(n.Name()));
  for (TParamKey n : kAcquisitionParamNames) acquisition.insert(std::string(n.Name()));
  for (const char* n : kMonthInstallNames) core.insert(n);
  ASSERT_GT(core.size(), 15u);  // the look-ups were found at all
  ASSERT_GT(acquisition.size(), 15u);
  for (auto& n : core) {
    EXPECT_TRUE(elec.Has(n)) << "ElecProject lacks " << n;
    EXPECT_TRUE(acquire.Has(n)) << "AcquireProject lacks " << n;
  }
  for (auto& n : acquisition) EXPECT_TRUE(acquire.Has(n)) << "AcquireProject lacks " << n;
  for (auto& n : gui) EXPECT_TRUE(elec.Has(n) || acquire.Has(n)) << "no template has " << n;
}

TEST(Catalogue, EachRoutineFileListsEveryNameItAddresses) {
  // The run checks the listed names before it starts; a name a routine
  // uses but its file does not list would escape that check.
  const std::set<std::string> listed = [] {
    std::set<std::string> s;
    for (TParamKey n : TFormulaManager::RequiredNames(psPurchase)) s.insert(std::string(n.Name()));
    return s;
  }();
  for (auto& f : SourceFiles()) {
    const std::string name = f.filename().string();
    // uFormula.cpp is the registry itself; the run checks its periods.
    if (f.parent_path().filename() != "engine" || name.rfind("uFormula", 0) != 0 || name == "uFormula.cpp") continue;
    for (auto& n : NamesInSource(f)) EXPECT_TRUE(listed.count(n)) << f.filename() << " does not list " << n;
  }
}

TEST(Catalogue, RowsAreConsistent) {
  for (TProjectSort sort : {psSole, psPurchase}) {
    TTemplateRows t(sort);
    const int n = 22;  // the default calculation period
    std::map<std::pair<int, std::string>, int> showNames;
    std::set<int> ids;
    for (auto& r : t.Rows) {
      EXPECT_TRUE(ids.insert(r.ID).second) << "ID " << r.ID;
      if (r.Name != "电价（含增值税）") {
        EXPECT_EQ(1u, t.Names.count(r.Name)) << "duplicate name " << r.Name;
      }
      if (r.HaveValueList) {
        EXPECT_EQ(n, t.ValueCounts[r.ID]) << r.Name << " has per-year values for another period";
      } else {
        EXPECT_EQ(0u, t.ValueCounts.count(r.ID)) << r.Name << " is scalar but has per-year rows";
      }
      const int seen = ++showNames[std::make_pair(r.GroupID, r.ShowName)];
      EXPECT_EQ(1, seen) << "display name " << r.ShowName << " twice in group " << r.GroupID;
      EXPECT_FALSE(r.ID >= 999 && r.ID <= 1010) << r.Name << ": IDs 999-1010 belong to the built-in tariff entries";
    }
    EXPECT_EQ(2u, t.Names.count("电价（含增值税）"));
    // The installation schedule: exactly the twelve months, OrderID = month.
    std::map<int, std::string> schedule;
    for (auto& r : t.Rows)
      if (r.GroupName == "装机进度") schedule[r.OrderID] = r.Name;
    ASSERT_EQ(12u, schedule.size());
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(kMonthInstallNames[m - 1], schedule[m]);
  }
}

TEST(Catalogue, RoutineRowsSortInRegistrationOrderAfterTheirInputs) {
  TTemplateRows t(psSole);
  TEngineProject e(psJoint, ptWindPower);
  // Registered rows, in the order of the walk: the registry's order.
  std::vector<std::string> walked;
  for (const TParameter* p : e.PM->Params())
    if (p->FormulaItem() && (walked.empty() || walked.back() != p->Name())) walked.push_back(p->Name());
  std::vector<std::string> registered;
  for (auto& item : e.FM->Items()) registered.push_back(item->FName);
  EXPECT_EQ(registered, walked);
  // Every input comes before the first routine.
  int firstRoutine = INT32_MAX, lastInput = INT32_MIN;
  for (const TParameter* p : e.PM->Params()) {
    if (p->FormulaItem()) firstRoutine = std::min(firstRoutine, p->CalcOrder());
  }
  for (auto& r : t.Rows)
    if (r.CalcOrder < firstRoutine) lastInput = std::max(lastInput, r.CalcOrder);
  EXPECT_LT(lastInput, firstRoutine);
}

TEST(Catalogue, ANewProjectOfEveryKindLoadsInCalculationOrderAndReloads) {
  struct TKind {
    TProjectSort Sort;
    TProjectType Type;
  };
  for (TKind k : {TKind{psSole, ptWindPower}, TKind{psSole, ptPv}, TKind{psJoint, ptWindPower}, TKind{psJoint, ptPv},
                  TKind{psPurchase, ptWindPower}}) {
    TEngineProject e(k.Sort, k.Type);
    EXPECT_EQ(k.Sort, e.Project->ProjectSort());
    EXPECT_EQ(k.Type, e.Project->ProjectType());
    const auto& ps = e.PM->Params();
    for (size_t i = 1; i < ps.size(); ++i) {
      const bool ordered = ps[i - 1]->CalcOrder() < ps[i]->CalcOrder() ||
                           (ps[i - 1]->CalcOrder() == ps[i]->CalcOrder() && ps[i - 1]->ID() < ps[i]->ID());
      ASSERT_TRUE(ordered) << ps[i]->Name();
    }
    EXPECT_EQ("", e.Project->CalcManager()->CheckInvariants());
    const Extended hours = e.V("年有效利用小时数"), tariff = e.V("电价各年相同输入值");
    EXPECT_EQ(k.Type == ptPv ? 1200 : 2000, hours);
    if (k.Type == ptPv) {
      EXPECT_EQ(0.95, static_cast<double>(tariff));
    }
    // Close and open again: the same rows and values.
    const size_t count = ps.size();
    e.Projects.CloseProject(e.Project);
    TProject* again = e.Projects.OpenProject(e.File, nullptr);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(count, again->ParamManager()->Params().size());
    EXPECT_EQ(hours, again->GetValueByName("年有效利用小时数"));
  }
}

}  // namespace
}  // namespace ravo::test
