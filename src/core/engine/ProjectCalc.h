// The calculation run of a project: checks the project file's invariants,
// walks the parameters in stored calculation order calling each bound
// routine, stops at the first routine that fails, and on request saves
// every result in one transaction.
#pragma once

#include <string>

#include "store/uCommand.h"

namespace ravo {

class TProject;
class TFormulaManager;

class TProjectCalc : public TCommand {
public:
  TProjectCalc(TProject* project, TDatabase* con);

  /// One run.  With `isSave` the results are written (and "NeedCal"
  /// cleared) after a complete run; without it the file is left untouched.
  /// False when a routine or the invariant check stopped the run.
  bool CalcAll(bool isSave);
  /// Writes every scalar and per-year value; false when the write failed.
  bool SaveAll();
  bool CalStop() const { return FCalStop; }

  /// The invariants a run relies on: every parameter a routine names
  /// exists, and every per-year list holds N values.  Returns the message
  /// naming the first offending parameter, or empty.
  std::string CheckInvariants() const;

private:
  TProject* FProject;
  bool FCalStop = false;
};

}  // namespace ravo
