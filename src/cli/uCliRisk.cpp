/*
 * Implements the risk command. Run checks the options and builds a TRiskSetup from them: runs,
 * threads, seed, correlation, and factors parsed by ParseFactor or taken from every factor that
 * applies to the project. It runs RunRiskAnalysis with a TCliProgress that writes to stderr, then
 * optionally the tornado of one indicator. Unless --no-save is given, it stores the result before
 * printing it as tab-separated text or JSON. Error shows a message and throws EReported, and
 * CliRisk turns that or any other std::exception into exit code 1. Percent inputs are held as
 * fractions (10 → 0.1) and multiplied back by 100 on output.
 */
#include "uCliRisk.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/uNotDefined.h"
#include "risk/uRisk.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "uJson.h"

using namespace ravo;

namespace {

/// A failure already reported through Common::MsgBox.
struct EReported {};

// Marked noreturn, so callers such as Number can end on a call to it without a return statement;
// the EReported it throws is caught only in CliRisk.
[[noreturn]] void Error(const std::string& text) {
  Common::MsgBox(text, mtError);
  throw EReported{};
}

// Strips only spaces and tabs; an all-blank string gives an empty string rather than a negative
// length.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

/// Items separated by `sep`, the full-width comma counting as ",".
std::vector<std::string> Split(const std::string& raw, char sep) {
  // Rewrites the full-width separator to the ASCII one first, so getline only has to split on a
  // single byte.
  std::string text;
  // The full-width colon is used for any separator other than ','; the only other caller passes
  // ':'.
  const std::string wide = sep == ',' ? "，" : "：";
  for (size_t i = 0; i < raw.size();) {
    if (raw.compare(i, wide.size(), wide) == 0) {
      text += sep;
      i += wide.size();
    } else {
      text += raw[i++];
    }
  }
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, sep);) items.push_back(Trim(item));
  // getline yields nothing after a final separator, so an empty last item is added by hand: "a,"
  // gives {"a", ""}, while "a" gives {"a"}.
  if (!text.empty() && text.back() == sep) items.push_back("");
  return items;
}

// Accepts trailing percent signs ("10%" and "10" both give 10); empty, unparsable or non-finite
// text ends in Error with `what` and the raw text.
double Number(const std::string& text, const std::string& what) {
  std::string t = Trim(text);
  while (!t.empty() && t.back() == '%') t.pop_back();
  try {
    if (!t.empty()) {
      const double v = static_cast<double>(StrToNumber(t));
      if (std::isfinite(v)) return v;
    }
  } catch (const EConvertError&) {
  }
  Error(what + "“" + text + "”不是有效的数值！");
}

// Parses one --factors item. A bare name keeps the default distribution of TRiskFactorChoice;
// otherwise parts[1] picks the distribution and the rest are percent changes. For example,
// "投资:三角:-10:0:10" gives Min -0.1, Mode 0, Max 0.1.
TRiskFactorChoice ParseFactor(const std::string& item) {
  const std::vector<std::string> parts = Split(item, ':');
  const auto factor = RiskFactorByName(parts[0]);
  if (!factor) Error("未知的风险因素“" + parts[0] + "”！可选：投资、发电量、电价（市场电价）、经营成本、利率、限电率。");
  TRiskFactorChoice choice{*factor};
  if (parts.size() == 1) return choice;
  const std::string kind = parts[1];
  // Each parameter is given in percent and stored as a fraction, so "5" becomes 0.05.
  auto percent = [&](size_t i) { return Number(parts[i], "风险因素“" + parts[0] + "”的参数") / 100; };
  // The count includes the name and the distribution word: triangular needs 5 parts, normal 3 and
  // uniform 4; any other count is refused.
  auto expect = [&](size_t n) {
    if (parts.size() != n) Error("风险因素“" + item + "”的参数个数不对！");
  };
  if (kind == "三角" || kind == "tri") {
    expect(5);
    choice.Distribution = rdTriangular;
    choice.Min = percent(2);
    choice.Mode = percent(3);
    choice.Max = percent(4);
  } else if (kind == "正态" || kind == "normal") {
    expect(3);
    choice.Distribution = rdNormal;
    choice.StdDev = percent(2);
  } else if (kind == "均匀" || kind == "uniform") {
    expect(4);
    choice.Distribution = rdUniform;
    choice.Min = percent(2);
    choice.Max = percent(3);
  } else {
    Error("未知的分布“" + kind + "”！可选：三角、正态、均匀。");
  }
  return choice;
}

// Maps --tornado names (English short, Chinese short or full caption) to an indicator; an unknown
// name gives nullopt, which Run reports.
std::optional<TRiskIndicator> IndicatorByName(const std::string& name) {
  if (name == "irr" || name == "项目" || name == "项目投资财务内部收益率") return riProjectIrr;
  if (name == "equity" || name == "资本金" || name == "资本金财务内部收益率") return riEquityIrr;
  if (name == "npv" || name == "净现值" || name == "财务净现值") return riNpv;
  if (name == "lcoe" || name == "平准化度电成本") return riLcoe;
  return std::nullopt;
}

/// A figure in the unit the tables show: IRRs in %, NPV in 万元, LCOE in 元/kWh.
double Shown(TRiskIndicator i, double v) { return RiskIndicatorInfo(i).Unit == std::string("%") ? v * 100 : v; }

// Formats the stored fractions back as percents with two decimals, e.g. Min -0.1 → "-10.00%";
// normal shows only the standard deviation.
std::string FactorChoiceText(const TRiskFactorChoice& f) {
  auto pc = [](double x) { return FormatFixed(x * 100, 2) + "%"; };
  switch (f.Distribution) {
    case rdTriangular: return pc(f.Min) + " / " + pc(f.Mode) + " / " + pc(f.Max);
    case rdNormal: return "标准差 " + pc(f.StdDev);
    case rdUniform: return pc(f.Min) + " / " + pc(f.Max);
  }
  return "";
}

class TCliProgress : public IRiskProgress {
public:
  // Prints only when the completed tenth changes. With total 1000, done 0 prints (FLast starts at
  // -1), done 1–99 print nothing, and done 100 prints again, which gives about eleven lines. A
  // total of 0 counts as finished (tenth 10).
  void Progress(int done, int total) override {
    const int tenth = total > 0 ? done * 10 / total : 10;
    if (tenth != FLast) std::cerr << "[" << done << "/" << total << "]\n";
    FLast = tenth;
  }

private:
  int FLast = -1;
};

// Writes the header line, one tab-separated row per factor, then the result table and, if
// computed, the tornado table, each after a blank line.
void PrintText(const TRiskResult& r, const std::optional<TTornadoResult>& tornado, const TParamManager& pm) {
  const TRiskSetup& s = r.Setup;
  std::cout << "风险分析（拉丁超立方抽样）：运行 " << r.Runs << " 次，随机种子 " << s.Seed;
  if (s.OutputTariffCorrelation != 0) std::cout << "，发电量与电价相关系数 " << FormatFixed(s.OutputTariffCorrelation, 2);
  std::cout << "，计算中止 " << r.Stopped << " 次\n";
  std::cout << "风险因素\t分布\t变化幅度\n";
  for (const TRiskFactorChoice& f : s.Factors)
    std::cout << RiskFactorName(f.Factor) << "\t" << RiskDistributionName(f.Distribution) << "\t" << FactorChoiceText(f) << "\n";
  auto line = [](const std::vector<std::string>& cells) {
    for (size_t k = 0; k < cells.size(); ++k) std::cout << (k ? "\t" : "") << cells[k];
    std::cout << "\n";
  };
  const TRiskTable table = RiskResultTable(r, pm);
  std::cout << "\n";
  line(table.Columns);
  for (const auto& row : table.Rows) line(row);
  if (!tornado) return;
  const TRiskTable bars = TornadoTable(*tornado, pm);
  std::cout << "\n" << bars.Title << "\n";
  line(bars.Columns);
  for (const auto& row : bars.Rows) line(row);
}

void PrintJson(const TRiskResult& r, const std::optional<TTornadoResult>& tornado) {
  using cli::JsonNumber;
  using cli::JsonString;
  // Stats that have no defined value become JSON null; the figure is still computed but not
  // written.
  auto opt = [](bool has, double v) { return has ? JsonNumber(v) : std::string("null"); };
  const TRiskSetup& s = r.Setup;
  std::cout << "{\"runs\": " << r.Runs << ", \"seed\": " << s.Seed << ", \"correlation\": "
            << JsonNumber(s.OutputTariffCorrelation) << ", \"stopped\": " << r.Stopped << ",\n \"factors\": [";
  for (size_t k = 0; k < s.Factors.size(); ++k) {
    const TRiskFactorChoice& f = s.Factors[k];
    std::cout << (k ? ", " : "") << "{\"name\": " << JsonString(RiskFactorName(f.Factor))
              << ", \"distribution\": " << JsonString(RiskDistributionName(f.Distribution));
    // Normal factors carry only "sd"; the others carry min and max, and triangular adds mode; all
    // are in percent.
    if (f.Distribution == rdNormal)
      std::cout << ", \"sd\": " << JsonNumber(f.StdDev * 100);
    else
      std::cout << ", \"min\": " << JsonNumber(f.Min * 100)
                << (f.Distribution == rdTriangular ? ", \"mode\": " + JsonNumber(f.Mode * 100) : std::string())
                << ", \"max\": " << JsonNumber(f.Max * 100);
    std::cout << "}";
  }
  std::cout << "],\n \"indicators\": [";
  for (int k = 0; k < kRiskIndicatorCount; ++k) {
    const TRiskIndicator i = static_cast<TRiskIndicator>(k);
    const TRiskStatistics& st = r.Of(i);
    // Mean, spread and percentiles are written only when at least one run gave a defined value;
    // base and benchmark have their own flags.
    const bool any = st.Defined > 0;
    std::cout << (k ? ",\n  " : "\n  ") << "{\"name\": " << JsonString(RiskIndicatorInfo(i).Caption)
              << ", \"unit\": " << JsonString(RiskIndicatorInfo(i).Unit)
              << ", \"base\": " << opt(st.BaseDefined, Shown(i, st.Base)) << ", \"mean\": " << opt(any, Shown(i, st.Mean))
              << ", \"sd\": " << opt(any, Shown(i, st.StdDev)) << ", \"p10\": " << opt(any, Shown(i, st.P10))
              << ", \"p50\": " << opt(any, Shown(i, st.P50)) << ", \"p90\": " << opt(any, Shown(i, st.P90))
              << ", \"benchmark\": " << opt(st.BenchmarkProbability.has_value(), Shown(i, st.Benchmark))
              << ", \"probability\": " << opt(st.BenchmarkProbability.has_value(), st.BenchmarkProbability.value_or(0))
              << ", \"defined\": " << st.Defined << ", \"notDefined\": " << st.NotDefined
              << ", \"notDefinedShare\": " << JsonNumber(st.NotDefinedShare) << "}";
  }
  std::cout << "]";
  if (tornado) {
    const TRiskIndicator i = tornado->Indicator;
    std::cout << ",\n \"tornado\": {\"indicator\": " << JsonString(RiskIndicatorInfo(i).Caption)
              << ", \"base\": " << opt(tornado->Base.has_value(), Shown(i, tornado->Base.value_or(0))) << ", \"bars\": [";
    for (size_t k = 0; k < tornado->Bars.size(); ++k) {
      const TTornadoBar& b = tornado->Bars[k];
      std::cout << (k ? ", " : "") << "{\"name\": " << JsonString(RiskFactorName(b.Factor))
                << ", \"lowChange\": " << JsonNumber(b.LowChange * 100) << ", \"highChange\": " << JsonNumber(b.HighChange * 100)
                << ", \"low\": " << opt(b.Low.has_value(), Shown(i, b.Low.value_or(0)))
                << ", \"high\": " << opt(b.High.has_value(), Shown(i, b.High.value_or(0)))
                << ", \"swing\": " << JsonNumber(Shown(i, b.Swing)) << "}";
    }
    std::cout << "]}";
  }
  std::cout << "}\n";
}

// A missing option gives `fallback` unchecked. A given value must be a whole number within [min,
// max], so "2.5" or "0" for --runs (min 1) is refused.
int WholeNumber(const std::map<std::string, std::string>& named, const char* option, long long min, long long max,
                long long fallback) {
  auto it = named.find(option);
  if (it == named.end()) return static_cast<int>(fallback);
  const double v = Number(it->second, std::string(option) + " 的取值");
  if (v != std::floor(v) || v < static_cast<double>(min) || v > static_cast<double>(max))
    Error(std::string(option) + " 取值范围：[" + std::to_string(min) + "," + std::to_string(max) + "]的整数！");
  return static_cast<int>(v);
}

int Run(TProject& project, const std::vector<std::string>& positional, const std::map<std::string, std::string>& named) {
  // positional[0] is the command and [1] the file, so anything from index 2 on is refused.
  if (positional.size() > 2) Error("多余的参数“" + positional[2] + "”！");
  const std::string format = named.count("--format") ? named.at("--format") : "text";
  if (format != "text" && format != "json") Error("--format 应为 text 或 json！");
  TRiskSetup setup;
  setup.Runs = WholeNumber(named, "--runs", 1, kRiskMaxRuns, kRiskDefaultRuns);
  setup.Threads = WholeNumber(named, "--threads", 0, 64, 0);
  if (auto it = named.find("--seed"); it != named.end()) {
    const double seed = Number(it->second, "--seed 的取值");
    // Fractions and negatives are refused before the cast to an unsigned 64-bit seed.
    if (seed != std::floor(seed) || seed < 0 || seed > 9007199254740992.0) Error("--seed 取值范围：[0,9007199254740992]的整数！");
    setup.Seed = static_cast<std::uint64_t>(seed);
  }
  if (auto it = named.find("--correlation"); it != named.end())
    setup.OutputTariffCorrelation = Number(it->second, "--correlation 的取值");
  if (auto it = named.find("--factors"); it != named.end()) {
    for (const std::string& item : Split(it->second, ',')) setup.Factors.push_back(ParseFactor(item));
  } else {
    // Every factor the project has (curtailment only where it is used).
    for (int f = 0; f < kRiskFactorCount; ++f)
      if (RiskFactorApplies(project, static_cast<TRiskFactor>(f))) setup.Factors.push_back({static_cast<TRiskFactor>(f)});
  }
  // RiskSetupRefusal returns an empty string when the setup is acceptable; any other text is shown
  // as the error.
  if (std::string refused = RiskSetupRefusal(setup); !refused.empty()) Error(refused);
  std::optional<TRiskIndicator> tornadoOf;
  if (auto it = named.find("--tornado"); it != named.end()) {
    tornadoOf = IndicatorByName(it->second);
    if (!tornadoOf) Error("未知的指标“" + it->second + "”！可选：irr、equity、npv、lcoe。");
  }
  std::optional<double> swing;
  if (auto it = named.find("--swing"); it != named.end()) {
    // --swing depends on the indicator parsed just above, so the two options are checked in this
    // order.
    if (!tornadoOf) Error("--swing 只与 --tornado 一起使用！");
    // Given in percent, e.g. 15 → 0.15. When the option is absent, RunTornado gets true and 0.1
    // instead.
    swing = Number(it->second, "--swing 的取值") / 100;
  }

  TCliProgress progress;
  const TRiskResult r = RunRiskAnalysis(project, setup, &progress);
  // A run that did not finish returns 1 without printing or saving anything.
  if (r.Status != rrDone) return 1;
  if (r.Stopped > 0)
    std::cerr << "提示：" << r.Stopped << " 次计算中止，不计入指标" << (r.StopMessage.empty() ? "" : "：" + r.StopMessage)
              << "\n";
  std::optional<TTornadoResult> tornado;
  if (tornadoOf) {
    tornado = RunTornado(project, setup, *tornadoOf, !swing, swing.value_or(0.1));
    if (tornado->Status != rrDone) return 1;
  }
  // The result is saved before anything is printed, so a failed save ends in Error (exit 1) and no
  // figures reach stdout.
  if (!named.count("--no-save")) {
    try {
      StoreRiskResult(project, r);
    } catch (const std::exception& e) {
      Error("风险分析结果没有保存：" + DescribeFileError(e) + "！");
    }
  }
  if (format == "json")
    PrintJson(r, tornado);
  else
    PrintText(r, tornado, *project.ParamManager());
  return 0;
}

}  // namespace

// EReported means the message was already shown; any other std::exception is shown here by its
// what() text.
int CliRisk(TProject& project, const std::vector<std::string>& positional,
            const std::map<std::string, std::string>& named) {
  try {
    return Run(project, positional, named);
  } catch (const EReported&) {
    return 1;
  } catch (const std::exception& e) {
    Common::MsgBox(e.what(), mtError);
    return 1;
  }
}
