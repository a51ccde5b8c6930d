// What a risk analysis keeps in the project: the table "RiskResult" (made
// when a file lacks it, so files of every version take a result), one row
// per figure:
//   Indicator  "设置": Name "运行次数" / "随机种子" / "相关系数" / "中止次数";
//              "因素": Name = the factor's caption, Idx 0 distribution,
//              1 least, 2 most likely, 3 greatest change, 4 standard deviation;
//              an indicator's parameter name: Name "基本方案", "平均值",
//              "标准差", "P10", "P50", "P90", "基准", "达到基准的概率" (not
//              for the LCOE), "存在次数", "不存在次数", and "分位数" with
//              Idx 0..100 (the percentiles the charts draw).
// A base case without the indicator has no "基本方案" row.
//
// The last tornado is kept in the table "TornadoResult" (made the same
// way), one row per figure: Factor "" with Name "指标" (the indicator's
// parameter name in Text) and "基本方案" (none when the base case lacks
// the indicator); per bar, in the order of the bars, Factor = the factor's
// caption with Name "低值变化", "高值变化", "低值时", "高值时" (each only
// where it exists), "变动范围".
#include <algorithm>
#include <cmath>

#include "store/uDatabase.h"
#include "store/uProject.h"
#include "uRisk.h"

namespace ravo {

namespace {

const char* const kTable = "RiskResult";
const char* const kSetup = "设置";
const char* const kFactor = "因素";
const char* const kQuantile = "分位数";
constexpr int kQuantiles = 100;

}  // namespace

void StoreRiskResult(TProject& project, const TRiskResult& result) {
  if (project.ReadOnly()) throw EProjectReadOnly();
  TDatabase& db = project.Connection();
  TTransaction tr(db);
  db.Exec("create table if not exists RiskResult (Indicator text not null, Name text not null, "
          "Idx integer not null default 0, Value real)");
  db.Exec("delete from RiskResult");
  TStatement insert(db, "insert into RiskResult (Indicator, Name, Idx, Value) values (?,?,?,?)");
  auto row = [&](const std::string& indicator, const std::string& name, int idx, double value) {
    insert.Reset();
    insert.BindAll(indicator, name, idx, value).Run();
  };
  const TRiskSetup& s = result.Setup;
  row(kSetup, "运行次数", 0, result.Runs);
  row(kSetup, "随机种子", 0, static_cast<double>(s.Seed));
  row(kSetup, "相关系数", 0, s.OutputTariffCorrelation);
  row(kSetup, "中止次数", 0, result.Stopped);
  for (const TRiskFactorChoice& f : s.Factors) {
    const std::string name = RiskFactorName(f.Factor);
    row(kFactor, name, 0, static_cast<int>(f.Distribution));
    row(kFactor, name, 1, f.Min);
    row(kFactor, name, 2, f.Mode);
    row(kFactor, name, 3, f.Max);
    row(kFactor, name, 4, f.StdDev);
  }
  for (int i = 0; i < kRiskIndicatorCount; ++i) {
    const TRiskStatistics& st = result.Indicators[static_cast<size_t>(i)];
    const std::string ind = RiskIndicatorInfo(static_cast<TRiskIndicator>(i)).Param;
    if (st.BaseDefined) row(ind, "基本方案", 0, st.Base);
    row(ind, "存在次数", 0, st.Defined);
    row(ind, "不存在次数", 0, st.NotDefined);
    row(ind, "基准", 0, st.Benchmark);
    if (st.BenchmarkProbability) row(ind, "达到基准的概率", 0, *st.BenchmarkProbability);
    if (st.Defined == 0) continue;
    row(ind, "平均值", 0, st.Mean);
    row(ind, "标准差", 0, st.StdDev);
    row(ind, "P10", 0, st.P10);
    row(ind, "P50", 0, st.P50);
    row(ind, "P90", 0, st.P90);
    for (int q = 0; q <= kQuantiles; ++q) row(ind, kQuantile, q, RiskPercentile(st.Sorted, q / double(kQuantiles)));
  }
  tr.Commit();
}

void StoreTornadoResult(TProject& project, const TTornadoResult& tornado) {
  if (project.ReadOnly()) throw EProjectReadOnly();
  TDatabase& db = project.Connection();
  TTransaction tr(db);
  db.Exec("create table if not exists TornadoResult (Factor text not null, Name text not null, Value real, Text text)");
  db.Exec("delete from TornadoResult");
  TStatement insert(db, "insert into TornadoResult (Factor, Name, Value, Text) values (?,?,?,?)");
  auto row = [&](const std::string& factor, const char* name, double value, const std::string& text = {}) {
    insert.Reset();
    insert.BindAll(factor, name, value, text).Run();
  };
  row("", "指标", 0, RiskIndicatorInfo(tornado.Indicator).Param);
  if (tornado.Base) row("", "基本方案", *tornado.Base);
  for (const TTornadoBar& b : tornado.Bars) {
    const std::string f = RiskFactorName(b.Factor);
    row(f, "低值变化", b.LowChange);
    row(f, "高值变化", b.HighChange);
    if (b.Low) row(f, "低值时", *b.Low);
    if (b.High) row(f, "高值时", *b.High);
    row(f, "变动范围", b.Swing);
  }
  tr.Commit();
}

std::optional<TTornadoResult> LoadTornadoResult(TProject& project) {
  TDatabase& db = project.Connection();
  if (!db.TableExists("TornadoResult")) return std::nullopt;
  TTornadoResult t;
  bool indicator = false;
  TStatement st(db, "select Factor, Name, Value, Text from TornadoResult order by rowid");
  while (st.Step()) {
    const std::string factor = st.GetText(0), name = st.GetText(1);
    const double value = st.GetDouble(2);
    if (factor.empty()) {
      if (name == "指标") {
        for (int i = 0; i < kRiskIndicatorCount; ++i)
          if (st.GetText(3) == RiskIndicatorInfo(static_cast<TRiskIndicator>(i)).Param) {
            t.Indicator = static_cast<TRiskIndicator>(i);
            indicator = true;
          }
      } else if (name == "基本方案") {
        t.Base = value;
      }
      continue;
    }
    const auto f = RiskFactorByName(factor);
    if (!f) continue;
    if (t.Bars.empty() || t.Bars.back().Factor != *f) {
      TTornadoBar bar;
      bar.Factor = *f;
      t.Bars.push_back(bar);
    }
    TTornadoBar& b = t.Bars.back();
    if (name == "低值变化") b.LowChange = value;
    else if (name == "高值变化") b.HighChange = value;
    else if (name == "低值时") b.Low = value;
    else if (name == "高值时") b.High = value;
    else if (name == "变动范围") b.Swing = value;
  }
  if (!indicator) return std::nullopt;
  t.Status = rrDone;
  return t;
}

std::optional<TRiskResult> LoadRiskResult(TProject& project) {
  TDatabase& db = project.Connection();
  if (!db.TableExists(kTable)) return std::nullopt;
  TRiskResult r;
  bool any = false;
  TStatement st(db, "select Indicator, Name, Idx, Value from RiskResult order by rowid");
  while (st.Step()) {
    any = true;
    const std::string indicator = st.GetText(0), name = st.GetText(1);
    const int idx = static_cast<int>(std::lround(st.GetDouble(2)));
    const double value = st.GetDouble(3);
    if (indicator == kSetup) {
      if (name == "运行次数") r.Runs = static_cast<int>(std::lround(value));
      else if (name == "随机种子") r.Setup.Seed = static_cast<std::uint64_t>(std::max(0.0, value));
      else if (name == "相关系数") r.Setup.OutputTariffCorrelation = value;
      else if (name == "中止次数") r.Stopped = static_cast<int>(std::lround(value));
      continue;
    }
    if (indicator == kFactor) {
      const auto f = RiskFactorByName(name);
      if (!f) continue;
      auto it = std::find_if(r.Setup.Factors.begin(), r.Setup.Factors.end(), [&](const auto& x) { return x.Factor == *f; });
      if (it == r.Setup.Factors.end()) it = r.Setup.Factors.insert(r.Setup.Factors.end(), TRiskFactorChoice{*f});
      switch (idx) {
        case 0: it->Distribution = static_cast<TRiskDistribution>(std::clamp(static_cast<int>(std::lround(value)), 0, 2)); break;
        case 1: it->Min = value; break;
        case 2: it->Mode = value; break;
        case 3: it->Max = value; break;
        case 4: it->StdDev = value; break;
        default: break;
      }
      continue;
    }
    for (int i = 0; i < kRiskIndicatorCount; ++i) {
      if (indicator != RiskIndicatorInfo(static_cast<TRiskIndicator>(i)).Param) continue;
      TRiskStatistics& s = r.Indicators[static_cast<size_t>(i)];
      if (name == "基本方案") {
        s.Base = value;
        s.BaseDefined = true;
      } else if (name == "存在次数") s.Defined = static_cast<int>(std::lround(value));
      else if (name == "不存在次数") s.NotDefined = static_cast<int>(std::lround(value));
      else if (name == "基准") s.Benchmark = value;
      else if (name == "达到基准的概率") s.BenchmarkProbability = value;
      else if (name == "平均值") s.Mean = value;
      else if (name == "标准差") s.StdDev = value;
      else if (name == "P10") s.P10 = value;
      else if (name == "P50") s.P50 = value;
      else if (name == "P90") s.P90 = value;
      else if (name == kQuantile) s.Sorted.push_back(value);
    }
  }
  if (!any) return std::nullopt;
  r.Setup.Runs = r.Runs;
  const int complete = r.Runs - r.Stopped;
  for (TRiskStatistics& s : r.Indicators) s.NotDefinedShare = complete > 0 ? double(s.NotDefined) / complete : 0;
  r.Status = rrDone;
  return r;
}

}  // namespace ravo
