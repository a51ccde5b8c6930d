// A project created from the real template, opened with its routines bound:
// the starting point of the calculation tests.  Inputs are changed in
// memory (as a run without saving sees them) and routines called directly.
#pragma once

#include <initializer_list>

#include "engine/ProjectCalc.h"
#include "engine/uFormula.h"
#include "fixture.h"

namespace ravo::test {

/// Creates a project of the given kind from the template in the program
/// folder and opens it.
class TEngineProject {
public:
  TEngineProject(TProjectSort sort = psSole, TProjectType type = ptWindPower) {
    File = Dir.File(std::string("engine") + ".ravo");
    if (!CopyFileTo(Common::GetStandProjectFileName(sort), File, false))
      throw std::runtime_error("no template at " + Common::GetStandProjectFileName(sort));
    if (!InitProject(File, sort, type, "测试项目", kDefaultDatabaseKey)) throw std::runtime_error("init failed");
    Project = Projects.OpenProject(File, nullptr);
    if (!Project) throw std::runtime_error("open failed: " + Sink.Last());
    PM = Project->ParamManager();
    FM = Project->FormulaManager();
  }

  TTempDir Dir;
  std::string File;
  TRecordingSink Sink;
  TSysConfig Config{Dir.File("SysConfig.ini")};
  TProjects Projects{Config};
  TProject* Project = nullptr;
  TParamManager* PM = nullptr;
  TFormulaManager* FM = nullptr;

  TParameter& P(const char* name) const { return PM->Param(name); }
  Extended V(const char* name) const { return PM->Param(name).Value(); }
  Extended Y(const char* name, int i) const { return PM->Param(name).GetParamValues(i); }
  std::vector<Extended> Years(const char* name) const {
    std::vector<Extended> r;
    const TParameter& p = PM->Param(name);
    for (int i = 0; i < p.ValueCount(); ++i) r.push_back(p.GetParamValues(i));
    return r;
  }
  /// Sets a scalar in memory.
  void Set(const char* name, Extended v) { PM->Param(name).SetValue(v); }
  /// Sets the first values of a per-year list in memory; the rest become `rest`.
  void SetYears(const char* name, std::initializer_list<Extended> values, Extended rest = 0) {
    TParameter& p = PM->Param(name);
    int i = 0;
    for (Extended v : values) p.SetParamValues(i++, v);
    for (; i < p.ValueCount(); ++i) p.SetParamValues(i, rest);
  }
  /// Changes the periods (in memory and in the file) and resizes every list.
  void SetPeriods(int build, int operation) {
    Set("建设期", build);
    Set("运营期", operation);
    Set("计算期", build + operation);
    PM->RefreshParamByCalcYear();
  }
};

}  // namespace ravo::test
