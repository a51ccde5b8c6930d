// A copy of a project's parameters with routines of its own, calculated
// without a file: the analyses that recalculate a project thousands of
// times give each thread one, so no two recalculations share mutable state
// and the project's own parameters are only read.
#pragma once

#include <memory>

#include "store/uTypes.h"

namespace ravo {

class TParamManager;
class TFormulaManager;

class TCalcCopy {
public:
  /// Copies every parameter of `source` as it stands in memory.  `source`
  /// is only read (several threads may copy one source at once while
  /// nobody changes it).
  TCalcCopy(const TParamManager& source, TProjectSort sort, TProjectType type);
  ~TCalcCopy();
  TCalcCopy(const TCalcCopy&) = delete;
  TCalcCopy& operator=(const TCalcCopy&) = delete;

  TParamManager& Params() { return *FParams; }
  TFormulaManager& Formulas() { return *FFormulas; }
  /// One calculation of the copy (TProjectCalc::Calculate); false when it
  /// stopped.  Messages go to Common::MsgBox (a worker thread installs its
  /// own sink with Common::SetThreadMessageSink).
  bool Calculate();

private:
  std::unique_ptr<TFormulaManager> FFormulas;
  std::unique_ptr<TParamManager> FParams;
  TProjectSort FSort;
};

}  // namespace ravo
