/*
 * Builds the three sensitivity tables as grids of text from the sensitivity model and the
 * project's parameters. Each table first gets all its columns through AddColumn, then its rows
 * through AddRow, which sizes every row to the column count at that moment; adding a column after
 * a row would leave that row short. A table falls back to its template rows when there are no
 * results to show. LegacyMultiFactorResults decides how plane results are read: as multi-factor
 * results stored under the planes, or as single-factor ones.
 */
#include "uSensitiveTables.h"

#include <algorithm>
#include <cmath>

#include "engine/uNotDefined.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "store/uRateLabel.h"

namespace ravo {

namespace {

// Used both for the base case's rate and for each scheme's rate in the coefficient table.
const char* const kIrrName = "所得税后项目投资财务内部收益率";
// Indexed by the zero-based factor; combined with the one-based position it gives single-factor
// field names such as "T1".
const char* const kLetters[kSensitiveFactorCount] = {"T", "C", "D", "L", "X", "S"};
const char* const kChangeRows[kSensitiveFactorCount] = {"投资变化幅度", "产量变化幅度", "电价变化幅度",
                                                        "利率变化幅度", "限电率变化幅度", "市场电价变化幅度"};
// Scheme positions per factor; multi-factor results are keyed by position 1 to kColumns.
constexpr int kColumns = 5;

// The indicators of the tables before any run: the result's name and the
// row's label, as in the multi-factor and the single-factor table.
struct TTemplateRow {
  const char* Name;
  const char* MultiLabel;
  const char* SingleLabel;
};
// Row order and labels of both templates, shown when a table has no results.
const TTemplateRow kTemplateRows[] = {
    {"所得税后项目投资回收期", "投资回收期（所得税后）（年）", "投资回收期(所得税后) (年)"},
    {"所得税前项目投资财务内部收益率", "项目投资财务内部收益率（所得税前）（%）", "项目投资财务内部收益率(所得税前)(%)"},
    {"所得税后项目投资财务内部收益率", "项目投资财务内部收益率（所得税后）（%）", "项目投资财务内部收益率(所得税后)(%)"},
    {"项目资本金财务内部收益率", "资本金财务内部收益率（%）", "资本金财务内部收益率（%）"},
    {"所得税后项目投资财务净现值Last", "项目投资财务净现值（所得税后）（万元）", "项目投资财务净现值（所得税后）（万元）"},
    {"资本金财务净现值Last", "资本金财务净现值（万元）", "资本金财务净现值（万元）"},
    {"总投资收益率（ROI）", "总投资收益率（ROI）（%）", "总投资收益率（ROI）（%）"},
    {"投资利税率", "投资利税率（%）", "投资利税率（%）"},
    {"资本金净利润率（ROE）", "项目资本金净利润率（ROE）（%）", "项目资本金净利润率（ROE）（%）"},
    {"资产负债率最大值", "资产负债率（%）", "资产负债率（%）"}};

/// A result with every decimal of its rounding digit, zeros included, so
/// that the figures of a row or column line up ("5687.00" beside "5065.92").
std::string Shown(const TSensitiveTarget* r) {
  // A missing result gives an empty cell, so callers may pass a lookup's result straight in.
  if (!r) return {};
  const Extended v = r->DisplayValue();
  // A negative RoundValue gives that many decimals, e.g. −2 gives two; zero or positive gives
  // none.
  return FormatFixed(v, std::max(0, -r->RoundValue()));
}

/// The result of indicator `name` in scheme `svid`: its value, "—" when it
/// does not exist in that scheme, empty when there is no result.
std::string ResultText(const TSensitivePlane& plane, int svid, const std::string& name, bool last = false) {
  // The last flag is passed through to FindResult unchanged.
  if (const TSensitiveTarget* r = plane.FindResult(svid, name, last)) return Shown(r);
  // A result exists, is marked as not defined, or is absent, in that order of checks.
  return plane.ResultNotDefined(svid, name) ? std::string(kNotDefinedText) : std::string();
}

void AddColumn(TSensitiveTable& t, std::string field, std::string title) {
  t.Fields.push_back(std::move(field));
  t.Columns.push_back(std::move(title));
}

std::vector<std::string>& AddRow(TSensitiveTable& t, std::string label) {
  // The row is as wide as the columns added so far; its first cell holds the label.
  t.Rows.emplace_back(t.Columns.size());
  t.Rows.back()[0] = std::move(label);
  // The reference is only valid until the next AddRow, so every caller fills a row before adding
  // another.
  return t.Rows.back();
}

// A null plane gives a null scheme, so callers can test both at once.
const TSensitiveValue* Scheme(const TSensitivePlane* p, int k) { return p ? p->ValueItems(k) : nullptr; }

/// The factors a table has rows or columns for: the four every project has,
/// and curtailment and the market price where they apply or have results.
std::vector<int> ShownFactors(const TSensitiveManager& model) {
  std::vector<int> shown;
  for (int f = 0; f < kSensitiveFactorCount; ++f) {
    // The factor enumeration is one-based, the loop index zero-based.
    const TSensitivePlane* p = model.FactorPlane(static_cast<TSensitiveFactor>(f + 1));
    // The first kCommonSensitiveFactorCount factors always appear; the rest only with a plane the
    // model reports as shown.
    if (f < kCommonSensitiveFactorCount || (p && model.Shown(*p))) shown.push_back(f);
  }
  return shown;
}

}  // namespace

std::string SensitiveIndicatorLabel(const TProject& project, const std::string& name, const std::string& label) {
  // The rate label is looked up by indicator name and merged into the given label.
  return WithRateLabel(label, NpvRateLabel(*project.ParamManager(), name));
}

std::vector<std::string> SensitiveTemplateLabels(const TProject& project, TSensitiveMode mode) {
  std::vector<std::string> labels;
  for (const TTemplateRow& row : kTemplateRows)
    labels.push_back(SensitiveIndicatorLabel(project, row.Name, mode == smMulti ? row.MultiLabel : row.SingleLabel));
  return labels;
}

std::string SensitiveChangePercent(double change) { return SensitiveChangeNumber(change) + "%"; }

// Converts to a percentage rounded to hundredths: −0.1 gives −10, 0.12345 gives 12.35.
std::string SensitiveChangeNumber(double change) { return FloatToStr(RoundTo(static_cast<Extended>(change) * 100, -2)); }

TSensitiveMode StoredSensitiveMode(const TProject& project) {
  const TParameter* p = project.ParamManager()->GetParamByName("敏感性计算方式选择");
  // A missing parameter or any value other than 1 counts as single-factor.
  return p && p->Value() == 1 ? smMulti : smSingle;
}

namespace {

/// Multi-factor results of a file from before they had a key of their own:
/// under the first factor's schemes, with the choices in the tables.
bool LegacyMultiFactorResults(const TProject& project, const TSensitiveManager& model) {
  // Legacy only when no keyed multi-factor results exist and the stored mode is multi-factor; any
  // plane result then belongs to that run.
  if (!model.MultiResultList().empty() || StoredSensitiveMode(project) != smMulti) return false;
  for (const auto& p : model.SensitivePlaneList())
    if (!p->ResultList().empty()) return true;
  return false;
}

}  // namespace

bool HasMultiFactorResults(const TProject& project, const TSensitiveManager& model) {
  return !model.MultiResultList().empty() || LegacyMultiFactorResults(project, model);
}

bool HasSingleFactorResults(const TProject& project, const TSensitiveManager& model) {
  // Plane results that count as legacy multi-factor results are not also counted as single-factor
  // ones.
  if (LegacyMultiFactorResults(project, model)) return false;
  for (const auto& p : model.SensitivePlaneList())
    if (!p->ResultList().empty()) return true;
  return false;
}

namespace {

/// Whether the single-factor tables show the columns of the chosen schemes
/// (with their results where there are some) rather than the template: while
/// the last run was a single-factor one, or results of one are kept.
bool ShowsSingleFactorSchemes(const TProject& project, const TSensitiveManager& model) {
  // True also without any results, while the stored mode is single-factor and no legacy results
  // are present; the tables then show the chosen schemes with empty cells.
  return HasSingleFactorResults(project, model) ||
         (StoredSensitiveMode(project) == smSingle && !LegacyMultiFactorResults(project, model));
}

}  // namespace

TSensitiveTable MultiFactorTable(const TProject& project, const TSensitiveManager& model) {
  TSensitiveTable t;
  t.Title = "多因素敏感性分析";
  AddColumn(t, "Name", "敏感性因素及评价指标");
  for (int k = 1; k <= kColumns; ++k) AddColumn(t, "Scheme" + std::to_string(k), "方案" + std::to_string(k));
  // Legacy results take priority: changes and results are then read from the planes' selected
  // schemes instead of the keyed list.
  const bool legacy = LegacyMultiFactorResults(project, model);
  const bool results = legacy || !model.MultiResultList().empty();
  // The positions the run computed: those with a change of some factor.
  std::vector<bool> computed(kColumns, false);
  for (int f : ShownFactors(model)) {
    auto& row = AddRow(t, kChangeRows[f]);
    const TSensitivePlane* p = model.FactorPlane(static_cast<TSensitiveFactor>(f + 1));
    if (!results || !p) continue;
    for (int k = 0; k < kColumns; ++k) {
      if (legacy) {
        // Legacy: the change is the value of the selected scheme at this position, and only while
        // the factor is selected.
        if (const TSensitiveValue* v = Scheme(p, k); p->Selected() && v && v->Selected())
          row[static_cast<size_t>(k) + 1] = SensitiveChangePercent(v->Value());
      } else if (const TSensitiveTarget* change = model.FindMultiResult(k + 1, p->Name())) {
        row[static_cast<size_t>(k) + 1] = SensitiveChangePercent(static_cast<double>(change->Value()));
        computed[static_cast<size_t>(k)] = true;
      }
    }
  }
  // Separator between the change rows and the indicator rows; its label is indented by 14 spaces.
  AddRow(t, std::string(14, ' ') + "评价指标");
  if (!results) {
    for (std::string& label : SensitiveTemplateLabels(project, smMulti)) AddRow(t, std::move(label));
    return t;
  }
  // Legacy indicator results all live under the first plane's schemes, found by scheme ID.
  const TSensitivePlane* first = model.Items(0);
  for (const auto& target : model.SensitiveTargetList()) {
    auto& row = AddRow(t, SensitiveIndicatorLabel(project, target->Name(), target->ShowName()));
    for (int k = 0; k < kColumns; ++k) {
      if (legacy) {
        if (const TSensitiveValue* v = Scheme(first, k); v && v->Selected())
          row[static_cast<size_t>(k) + 1] = ResultText(*first, v->ID(), target->Name());
      } else if (computed[static_cast<size_t>(k)]) {
        // An absent result leaves the cell empty through Shown.
        row[static_cast<size_t>(k) + 1] = Shown(model.FindMultiResult(k + 1, target->Name()));
      }
    }
  }
  return t;
}

TSensitiveTable SingleFactorTable(const TProject& project, const TSensitiveManager& model) {
  TSensitiveTable t;
  t.Title = "单因素敏感性分析";
  const TSensitivePlane* planes[kSensitiveFactorCount];
  const std::vector<int> shown = ShownFactors(model);
  bool anySelected = false;
  for (int f = 0; f < kSensitiveFactorCount; ++f) planes[f] = model.FactorPlane(static_cast<TSensitiveFactor>(f + 1));
  for (int f : shown) anySelected = anySelected || (planes[f] && planes[f]->Selected());
  // Needs at least one shown factor selected; otherwise the template is built with every column.
  const bool results = ShowsSingleFactorSchemes(project, model) && anySelected;
  // A column is shown for a selected scheme of a selected factor (and for a
  // position the factor has no scheme at: empty); the template shows all.
  struct TCol {
    int Factor;
    int Scheme;
  };
  std::vector<TCol> cols;
  AddColumn(t, "Name", "指标");
  for (int f : shown) {
    for (int k = 0; k < kColumns; ++k) {
      if (results) {
        // An unselected scheme is skipped, but a position without a scheme still gets a column,
        // left empty below.
        if (!planes[f] || !planes[f]->Selected()) continue;
        const TSensitiveValue* v = Scheme(planes[f], k);
        if (v && !v->Selected()) continue;
      }
      cols.push_back({f, k});
      // The title joins the factor's name and the position, separated by '|'.
      AddColumn(t, kLetters[f] + std::to_string(k + 1),
                std::string(kSensitiveFactorNames[f]) + "|方案" + std::to_string(k + 1));
    }
  }
  auto& changes = AddRow(t, "变化幅度（%）");
  if (!results) {
    for (std::string& label : SensitiveTemplateLabels(project, smSingle)) AddRow(t, std::move(label));
    return t;
  }
  // Columns whose position has no scheme keep an empty change cell.
  for (size_t c = 0; c < cols.size(); ++c)
    if (const TSensitiveValue* v = Scheme(planes[cols[c].Factor], cols[c].Scheme))
      changes[c + 1] = SensitiveChangeNumber(v->Value());
  for (const auto& target : model.SensitiveTargetList()) {
    auto& row = AddRow(t, SensitiveIndicatorLabel(project, target->Name(), target->ShowName()));
    for (size_t c = 0; c < cols.size(); ++c) {
      const TSensitivePlane* p = planes[cols[c].Factor];
      // Results are looked up in the column's own factor plane by the scheme's ID.
      if (const TSensitiveValue* v = Scheme(p, cols[c].Scheme)) row[c + 1] = ResultText(*p, v->ID(), target->Name());
    }
  }
  return t;
}

TSensitiveTable CoefficientTable(const TProject& project, const TSensitiveManager& model) {
  TSensitiveTable t;
  t.Title = "敏感性系数与临界点";
  AddColumn(t, "Name", "敏感性因素");
  AddColumn(t, "Rate", "变化幅度（%）");
  AddColumn(t, "Profit", "内部收益率（%）");
  AddColumn(t, "Coefficient", "敏感度系数");
  AddColumn(t, "Critical", "临界点（%）");
  const TParamManager& pm = *project.ParamManager();
  const std::vector<int> shown = ShownFactors(model);
  bool anySelected = false;
  // Only shown factors count; a selected plane of a hidden factor does not enable results.
  for (int f : shown)
    if (const TSensitivePlane* p = model.FactorPlane(static_cast<TSensitiveFactor>(f + 1)); p && p->Selected())
      anySelected = true;
  auto& base = AddRow(t, "基本方案");
  // The template has one unlabelled-value row per position of each shown factor.
  if (!ShowsSingleFactorSchemes(project, model) || !anySelected) {
    for (int f : shown)
      for (int k = 0; k < kColumns; ++k) AddRow(t, kSensitiveFactorNames[f]);
    return t;
  }
  // The base case as the file holds it.
  if (IsNotDefined(pm, kIrrName)) {
    base[2] = kNotDefinedText;
  } else if (std::unique_ptr<TParameter> irr = pm.GetParam(kIrrName)) {
    // Loading the parameter's row into a target lets it be rounded and displayed like the scheme
    // results.
    TSensitiveTarget shown;
    shown.LoadFromRec(irr->Row());
    base[2] = Shown(&shown);
  }
  // Both name lists are indexed by factor − 1.
  const char* const coefficientNames[kSensitiveFactorCount] = {"敏感性系数1", "敏感性系数2", "敏感性系数3",
                                                               "敏感性系数4", "敏感性系数5", "敏感性系数6"};
  const char* const criticalNames[kSensitiveFactorCount] = {"临界点1", "临界点2", "临界点3",
                                                            "临界点4", "临界点5", "临界点6"};
  for (int shownFactor : shown) {
    const int f = shownFactor + 1;
    const TSensitivePlane* p = model.FactorPlane(static_cast<TSensitiveFactor>(f));
    if (!p || !p->Selected()) continue;
    const TParameter* critical = pm.GetParamByName(criticalNames[f - 1]);
    const TParameter* coefficient = pm.GetParamByName(coefficientNames[f - 1]);
    // One critical point per factor, repeated on each of that factor's rows.
    const std::string c = critical ? CriticalPointText(critical->Value(), critical->Factor(),
                                                       IsNotDefined(pm, criticalNames[f - 1]))
                                   : std::string();
    // Walks every scheme the plane holds, not just kColumns of them.
    for (int k = 0; k < p->ValueItemCount(); ++k) {
      const TSensitiveValue* v = p->ValueItems(k);
      if (!v->Selected()) continue;
      auto& row = AddRow(t, p->Name());
      row[1] = SensitiveChangeNumber(v->Value());
      row[2] = ResultText(*p, v->ID(), kIrrName, true);
      // A rate that is not defined also leaves the coefficient not defined.
      if (row[2] == kNotDefinedText) {
        row[3] = kNotDefinedText;  // no rate, no coefficient
      } else if (coefficient && k < coefficient->ValueCount()) {
        // A stored factor of 0 is treated as 1 to avoid dividing by zero; e.g. 25000 with factor
        // 10000 shows as 2.5000.
        const double factor = coefficient->Factor() == 0 ? 1 : coefficient->Factor();
        row[3] = FormatFixed(coefficient->GetParamValues(k) / factor, 4);
      }
      row[4] = c;
    }
  }
  return t;
}

}  // namespace ravo
