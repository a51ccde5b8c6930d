// The calculation side of an open project: the routines registered for its
// kind, the run and the sensitivity analysis.  The store opens the file and
// holds the parameters; it declares what it needs of the layers above here
// and includes nothing of them.  The engine and the sensitivity model make
// the model (src/core/uProjectModel.cpp, the one file that knows every
// layer).
#pragma once

#include <memory>

namespace ravo {

class IFormulaRegistry;
class TDatabase;
class TFormulaManager;
class TParamManager;
class TProject;
class TProjectCalc;
class TSensitiveManager;

class IProjectModel {
public:
  virtual ~IProjectModel() = default;
  virtual TFormulaManager* Formula() const = 0;
  virtual TProjectCalc* Calc() const = 0;
  /// Null until LoadSensitivity.
  virtual TSensitiveManager* Sensitivity() const = 0;
  /// The routines by parameter name, which the parameters bind at load.
  virtual IFormulaRegistry* Registry() const = 0;
  /// Reads the sensitivity analysis, once the parameters are loaded.
  virtual void LoadSensitivity() = 0;
};

/// The model of `project` (its sort and type are read already) on its
/// connection and parameters, with the routines registered.
std::unique_ptr<IProjectModel> MakeProjectModel(TProject& project, TDatabase& connection, TParamManager& params);

}  // namespace ravo
