// The three sensitivity result tables as rows of text, built from the
// sensitivity model and the analysis parameters: the multi-factor table
// (report 12), the single-factor table (report 13) and the table of
// sensitivity coefficients and critical points (report 14).  The views and
// the command line lay them out; hidden columns are left out here.
#pragma once

#include <string>
#include <vector>

#include "uSensitive.h"

namespace ravo {

class TProject;

struct TSensitiveTable {
  std::string Title;
  /// Field names ("Name", "T1", ...) and column titles, one per column.
  std::vector<std::string> Fields;
  std::vector<std::string> Columns;
  /// Cells as text, one entry per column; empty where there is no value.
  std::vector<std::vector<std::string>> Rows;
};

/// The kind of results the project holds ("敏感性计算方式选择").
TSensitiveMode StoredSensitiveMode(const TProject& project);

/// Whether the project holds results of a multi-factor run (of the current
/// kind, or, in a file from before they had a key of their own, stored
/// under the first factor while "敏感性计算方式选择" is 1).
bool HasMultiFactorResults(const TProject& project, const TSensitiveManager& model);
/// Whether the project holds results of a single-factor run; these are kept
/// when a multi-factor run follows.
bool HasSingleFactorResults(const TProject& project, const TSensitiveManager& model);

/// "多因素敏感性分析": results when the project holds multi-factor results,
/// otherwise the empty template.
TSensitiveTable MultiFactorTable(const TProject& project, const TSensitiveManager& model);
/// "单因素敏感性分析": the columns of the selected schemes of the selected
/// factors; the empty template (every column) without single-factor results.
TSensitiveTable SingleFactorTable(const TProject& project, const TSensitiveManager& model);
/// "敏感性系数与临界点": the base case's after-tax project IRR as stored in
/// the file, then one row per selected scheme of each selected factor.
TSensitiveTable CoefficientTable(const TProject& project, const TSensitiveManager& model);

/// The label of indicator `name` in the tables: `label`, and for a net
/// present value the rate it is discounted at before its unit
/// ("资本金财务净现值(ic=8%)（万元）"), as the reports print it.
std::string SensitiveIndicatorLabel(const TProject& project, const std::string& name, const std::string& label);
/// The indicator rows of the multi-factor (smMulti) or the single-factor
/// table before any run, labelled as above.
std::vector<std::string> SensitiveTemplateLabels(const TProject& project, TSensitiveMode mode);

/// A change as the multi-factor table shows it (−0.1 → "-10%").
std::string SensitiveChangePercent(double change);
/// A change as the single-factor and coefficient tables show it (−0.1 → "-10").
std::string SensitiveChangeNumber(double change);

}  // namespace ravo
