// The catalogue version of project files and the upgrade of an older file
// when it is opened.
//
// Every template and every project file records in `PRAGMA user_version`
// the version of the parameter catalogue it was written with.  A file of an
// older version gets, in one transaction, every parameter its template has
// and it lacks (by name, with the template's defaults); a file of a newer
// version is refused.  Adding parameters to data/templates/* and raising
// kCatalogueVersion is all a new parameter needs to reach old files.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "uTypes.h"

namespace ravo {

class TDatabase;

/// The version of the parameter catalogue this program writes.  Raise it
/// whenever data/templates/* gains parameters (or ProjectInfo rows) that
/// files of the previous version lack.
///   0  files written before the version was recorded
///   1  the catalogue as the version was introduced
///   2  the "not defined" flags of the indicators (2781–2795) and the
///      ProjectInfo row "CalcWarnings"
///   3  acquisition projects: the input "净资产评估增值" and the result
///      "收购借款下推"
///   4  the discounted paybacks (2701, 2711), the levelised cost of
///      electricity and its parts (2800–2804) and their flags (2796–2798)
///   5  acquisition projects: the wages of staff categories 2–5 in 元 like
///      the first (converted from 万元 when an older file is opened)
///   6  long-term loan options: 宽限期, 长期借款年计息次数, 建设期借款提款方式
///      and the result 长期借款有效年利率
///   7  the flags "临界点1不存在" … "临界点4不存在" (an infinite critical
///      point of an older file becomes 0 with its flag set)
///   8  the coverage of the debt service: 偿债备付率最小值, 偿债备付率平均值,
///      贷款期偿债覆盖率（LLCR） (2900–2902) and their flags (2903, 2904)
///   9  replacement investment (750–751) and the storage block (760–772)
///      with their results (2850–2863)
///  10  调整所得税计算方式 (552): the adjusted income tax of a negative EBIT
///  11  curtailment and degradation of the output, market pricing (机制电价,
///      市场电价) and green certificates (700–734), and their results
///      (2810–2812, 2820, 2830)
///  12  资本金比例计算基数 (224): the equity ratio of the investment with or
///      without its construction interest
///  13  the sensitivity factors 限电率变化分析 and 市场电价变化分析 (added
///      to an older file's Sensitive tables, not chosen) with 敏感性系数5–6,
///      临界点5–6 and their flags (4015, 4016, 4031–4034)
///  14  the tables "Scenario" and "ScenarioChange" (a project's named
///      scenarios)
///  15  长期借款还本计划 (225), the plan of principal of the repayment method
///      3, and the results of repaying as much as the funds allow:
///      可用于还款的资金 (2905), 最大偿还能力未还本金 (2906)
inline constexpr int kCatalogueVersion = 15;

/// Makes the tables of a project's scenarios where the file lacks them (an
/// older file's upgrade; the scenario edits before they write).
void CreateScenarioTables(TDatabase& db);

/// A project cannot be opened, for a reason the user is told in `what()`
/// (a Chinese message shown as it stands).
class EProjectOpenError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The catalogue version recorded in an open database.
int FileCatalogueVersion(TDatabase& db);
/// Records `version` in an open database.
void SetFileCatalogueVersion(TDatabase& db, int version);

/// What UpgradeProjectFile did.
struct TUpgradeResult {
  int OldVersion = 0;
  bool Upgraded = false;
  std::string BackupFile;  // empty when nothing was upgraded
  int AddedParams = 0;
};

/// Where UpgradeProjectFile finds the template of a project (the template
/// of the project's ownership kind in the program folder by default).
using TTemplateLocator = std::function<std::string(TProjectSort)>;

/// Brings the project file open on `db` (already keyed, no transaction
/// open, nothing loaded yet) to kCatalogueVersion:
/// - current version: nothing happens;
/// - newer version: throws EProjectOpenError, the file is not touched;
/// - older version: a copy of the file is made beside it first
///   ("名称.ravo.v<old>.bak"; an existing backup is never overwritten, a
///   further one gets a number), then one transaction adds every Params row
///   of the template whose name the file lacks (the template's ID when it is
///   free, else the next free ID), its per-year rows for the file's
///   calculation period (the template's values, the template's last year
///   repeated beyond them), every ProjectInfo row the file lacks, every
///   sensitivity factor it lacks (by name, not chosen), and sets
///   the version and "NeedCal".  Any failure rolls everything back and
///   throws EProjectOpenError saying why; a backup made stays.
/// `beforeCommit` (tests only) runs inside the transaction after every
/// addition, just before the version is set; an exception from it aborts
/// the upgrade like any other failure.
TUpgradeResult UpgradeProjectFile(TDatabase& db, const std::string& databaseKey,
                                  const TTemplateLocator& templateOf = {},
                                  const std::function<void()>& beforeCommit = {});

/// Deletes, in one transaction, the per-year rows of years beyond the
/// file's calculation period (建设期 + 运营期), which files written by older
/// versions kept after a shorter period: they only slow every open down and
/// would come back as stale values when the period grows again.  Runs when a
/// file is opened for editing (there is no undo history then); writes
/// nothing when there is nothing to trim or the period is not sane.
/// Returns the number of rows deleted.
int TrimYearsBeyondPeriod(TDatabase& db);

}  // namespace ravo
