// The calculation side of a project, made for the store (see
// store/uProjectModel.h): the only place where the store's project meets
// the engine and the sensitivity model.
#include "store/uProjectModel.h"

#include "engine/ProjectCalc.h"
#include "engine/uFormula.h"
#include "sensitivity/uSensitive.h"
#include "store/uProject.h"

namespace ravo {

namespace {

// Creates the calculation and formula managers in the constructor; the sensitivity manager exists
// only after LoadSensitivity. The project and connection are held by reference, so both must
// outlive this object.
class TProjectModel final : public IProjectModel {
public:
  TProjectModel(TProject& project, TDatabase& connection, TParamManager& params)
      : FProject(project),
        FConnection(connection),
        FCalc(std::make_unique<TProjectCalc>(&project, &connection)),
        FFormula(std::make_unique<TFormulaManager>(&params, &connection)) {
    // Formulas are set up once, for the project's sort and type at construction.
    FFormula->Init(project.ProjectSort(), project.ProjectType());
  }

  TFormulaManager* Formula() const override { return FFormula.get(); }
  TProjectCalc* Calc() const override { return FCalc.get(); }
  // Null until LoadSensitivity has run.
  TSensitiveManager* Sensitivity() const override { return FSensitivity.get(); }
  // The same object as Formula, seen through its registry interface.
  IFormulaRegistry* Registry() const override { return FFormula.get(); }

  void LoadSensitivity() override {
    // Built and loaded before it replaces the current manager, so an exception from LoadData
    // leaves the previous one in place.
    auto sensitivity = std::make_unique<TSensitiveManager>(&FProject, &FConnection);
    sensitivity->LoadData();
    FSensitivity = std::move(sensitivity);
  }

private:
  TProject& FProject;
  TDatabase& FConnection;
  std::unique_ptr<TProjectCalc> FCalc;
  std::unique_ptr<TFormulaManager> FFormula;
  std::unique_ptr<TSensitiveManager> FSensitivity;
};

}  // namespace

std::unique_ptr<IProjectModel> MakeProjectModel(TProject& project, TDatabase& connection, TParamManager& params) {
  return std::make_unique<TProjectModel>(project, connection, params);
}

}  // namespace ravo
