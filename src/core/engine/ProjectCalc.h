// The calculation run of a project: checks the project file's invariants,
// walks the parameters in stored calculation order calling each bound
// routine, stops at the first routine that fails, and on request saves
// every result in one transaction.
#pragma once

#include <string>
#include <vector>

#include "store/uCommand.h"
#include "store/uTypes.h"

namespace ravo {

class TProject;
class TFormulaManager;
class TParamManager;

class TProjectCalc : public TCommand {
public:
  TProjectCalc(TProject* project, TDatabase* con);

  /// One run.  With `isSave` the results are written (and "NeedCal"
  /// cleared) after a complete run; without it the file is left untouched.
  /// False when a routine or the invariant check stopped the run.
  bool CalcAll(bool isSave);
  /// Writes every scalar and per-year value and the warnings of the last
  /// complete run; false when the write failed.
  bool SaveAll();
  bool CalStop() const { return FCalStop; }
  /// The warnings of the last complete run: those its routines gave in the
  /// final walk, then those of its results and inputs (uRunWarnings.h).
  const std::vector<std::string>& Warnings() const { return FWarnings; }

  /// The invariants a run relies on: every parameter a routine names
  /// exists, and every per-year list holds N values.  Returns the message
  /// naming the first offending parameter, or empty.
  std::string CheckInvariants() const;
  /// The same check of the parameters `pm` of a project of kind `sort`.
  static std::string CheckInvariants(const TParamManager& pm, TProjectSort sort);
  /// One calculation of `pm` by the routines of `fm` (bound to `pm`): the
  /// invariant check, then the walks that settle the short-term loans.
  /// Writes nothing and touches nothing but `pm` and `fm`, so copies of a
  /// project (TCalcCopy) can be calculated on several threads at once.
  /// False when the check or a routine stopped it (the message went to
  /// Common::MsgBox); `checkFailed`, when given, says whether it was the check.
  static bool Calculate(TParamManager& pm, TFormulaManager& fm, TProjectSort sort, bool* checkFailed = nullptr);

private:
  TProject* FProject;
  bool FCalStop = false;
  std::vector<std::string> FWarnings;
};

}  // namespace ravo
