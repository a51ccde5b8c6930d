// One scan of the short-term loans, shared by the loan iteration of a run
// and by the tariff solver's passes.
#pragma once

#include "uFormula.h"

namespace ravo {

enum class TShortLoanScan { scClear, scLoanTaken, scStopped };

/// The first year whose cumulative surplus funds ("累计盈余资金") are
/// negative at 4 decimals gets a short-term loan that, less its interest at
/// `rate`, covers the deficit (later years wait for the next pass, which sees
/// the repayment).  Stops the run on surplus funds out of range (NaN
/// included) and on a rate of 100 %.
TShortLoanScan ScanShortTermLoans(TFormulaManager& fm, int n, Extended rate);

}  // namespace ravo
