// The analysis run on the template's wind farm with the real calculation
// engine: every stored result is what a hand-made change of the inputs and
// a calculation give, and each critical point brings the after-tax project
// IRR to its benchmark.
#include <cmath>
#include <cstring>
#include <map>

#include "engine/uNotDefined.h"
#include "engine_fixture.h"
#include "sensitivity/uSensitive.h"
#include "sensitivity/uSensitiveTables.h"

namespace ravo::test {
namespace {

const char* const kIrr = "所得税后项目投资财务内部收益率";
const char* const kBenchmark = "所得税后项目投资基准收益率";

/// The inputs each factor changes (see docs/ARCHITECTURE.md), by factor position.
const std::vector<const char*> kFactorInputs[4] = {
    {"建设投资", "可抵扣的设备购置费", "无形资产", "其他资产", "投入资本金（金额）"},
    {"年有效利用小时数", "上网电量（输入）", "尖峰小时数", "高峰小时数", "平段小时数", "低谷小时数"},
    {"电价各年相同输入值", "第一阶段电价", "第二阶段电价", "电价各年不同输入值", "本地电价（含增值税）",
     "尖峰电价（含增值税）", "高峰电价（含增值税）", "平段电价（含增值税）", "低谷电价（含增值税）",
     "脱硫燃煤收购电价（含增值税）"},
    {"长期借款利率", "流动资金借款年利率", "短期借款年利率"},
};

/// A fresh project with factor f (1..4) changed by `change` by hand,
/// calculated without saving.
struct THandCase {
  THandCase(int f, double change) {
    const Extended m = 1 + static_cast<Extended>(change);
    for (const char* n : kFactorInputs[f - 1]) {
      TParameter& p = E.P(n);
      p.SetValue(p.Value() * m);
      for (int i = 0; i < p.ValueCount(); ++i) p.SetParamValues(i, p.GetParamValues(i) * m);
    }
    Ok = E.Project->CalcManager()->CalcAll(false);
  }
  TEngineProject E;
  bool Ok = false;
};

struct TAnalysed {
  TAnalysed() : Model(E.Project, &E.Project->Connection()) {
    Model.LoadData();
    Result = Model.CalcAnalysis(Model.StoredChoices(smSingle));
  }
  TEngineProject E;
  TSensitiveManager Model;
  TSensitiveRunResult Result;
};

TEST(SensitivityEngine, EveryStoredResultIsAHandRecalculation) {
  TAnalysed a;
  ASSERT_EQ(srDone, a.Result.Status) << a.E.Sink.Last();
  EXPECT_EQ(0, a.Result.BrokenSchemes);
  EXPECT_TRUE(a.E.Sink.Messages.empty()) << a.E.Sink.Last();
  // One scheme of each factor; every indicator.
  const std::pair<int, int> schemes[] = {{1, 3}, {2, 1}, {3, 4}, {4, 0}};
  for (auto [f, k] : schemes) {
    const TSensitivePlane& plane = *a.Model.Items(f - 1);
    THandCase hand(f, plane.Values(k));
    ASSERT_TRUE(hand.Ok) << plane.Name() << " " << k << ": " << hand.E.Sink.Last();
    for (const auto& target : a.Model.SensitiveTargetList()) {
      const TSensitiveTarget* r = plane.FindResult(plane.ValueItems(k)->ID(), target->Name());
      ASSERT_NE(nullptr, r) << plane.Name() << " " << k << " " << target->Name();
      EXPECT_DOUBLE_EQ(static_cast<double>(hand.E.V(target->Name().c_str())), static_cast<double>(r->Value()))
          << plane.Name() << " " << k << " " << target->Name();
    }
  }
  // The base case: in memory and in the file, as a plain calculation gives it.
  THandCase base(1, 0);
  ASSERT_TRUE(base.Ok);
  EXPECT_EQ(base.E.V(kIrr), a.E.V(kIrr));
  EXPECT_DOUBLE_EQ(static_cast<double>(base.E.V(kIrr)), static_cast<double>(a.E.PM->GetParam(kIrr)->Value()));
  EXPECT_FALSE(a.E.Project->NeedCal());
  // The signs an engineer expects: more investment lowers the return, a
  // higher tariff or output raises it.
  for (int k = 0; k < 5; ++k) {
    EXPECT_LT(a.E.Y("敏感性系数1", k), 0) << k;
    EXPECT_GT(a.E.Y("敏感性系数2", k), 0) << k;
    EXPECT_GT(a.E.Y("敏感性系数3", k), 0) << k;
  }
}

TEST(SensitivityEngine, EachCriticalPointBringsTheIrrToItsBenchmark) {
  TAnalysed a;
  ASSERT_EQ(srDone, a.Result.Status) << a.E.Sink.Last();
  const Extended benchmark = a.E.V(kBenchmark);
  ASSERT_GT(a.E.V(kIrr), benchmark);  // the template's wind farm earns more than the benchmark
  for (int f = 1; f <= 4; ++f) {
    const std::string name = "临界点" + std::to_string(f);
    const double x = static_cast<double>(a.E.V(name.c_str()));
    ASSERT_TRUE(std::isfinite(x)) << name;
    if (a.E.V((name + "不存在").c_str()) == 1) {
      EXPECT_EQ(0, x) << name;
      // None within ±100 %: the IRR at both ends stays above the benchmark.
      for (double end : {-1.0, 1.0}) {
        THandCase hand(f, end);
        if (hand.Ok) {
          EXPECT_GT(hand.E.V(kIrr), benchmark) << name << " at " << end;
        }
      }
      continue;
    }
    // Within a hundredth of a percent: the benchmark lies between the IRRs
    // a hundredth of a percent either side.
    THandCase below(f, x - 1e-4), above(f, x + 1e-4);
    ASSERT_TRUE(below.Ok && above.Ok) << name;
    const Extended g1 = below.E.V(kIrr) - benchmark, g2 = above.E.V(kIrr) - benchmark;
    EXPECT_TRUE((g1 <= 0 && g2 >= 0) || (g1 >= 0 && g2 <= 0)) << name << " = " << x << ": " << g1 << ", " << g2;
  }
  // Investment must rise, output and tariff fall, before the benchmark is met.
  EXPECT_GT(a.E.V("临界点1"), 0);
  EXPECT_LT(a.E.V("临界点2"), 0);
  EXPECT_LT(a.E.V("临界点3"), 0);
}

TEST(SensitivityEngine, ATariffSolvedForTheBenchmarkPutsEveryCriticalPointAtZero) {
  TEngineProject e;
  TParamManager& pm = *e.PM;
  // Solve the tariff for the benchmark rate itself.
  pm.SaveParam(UpdateClass<TParamUpdate>, e.P("电价输入方式").ID(), Extended(1));
  pm.SaveParam(UpdateClass<TParamUpdate>, e.P("试算电价项目投资财务内部收益率").ID(), e.V(kBenchmark));
  TSensitiveManager m(e.Project, &e.Project->Connection());
  m.LoadData();
  TSensitiveChoices c = m.StoredChoices(smSingle);
  c.Factors[3].Selected = false;
  ASSERT_EQ(srDone, m.CalcAnalysis(c).Status) << e.Sink.Last();
  const Extended solved = e.Y("电价（含增值税）", 5);
  EXPECT_NEAR(static_cast<double>(e.V(kBenchmark)), static_cast<double>(e.V(kIrr)), 1e-6);
  for (const char* n : {"临界点1", "临界点2", "临界点3"}) EXPECT_NEAR(0, static_cast<double>(e.V(n)), 1e-4) << n;
  // The schemes keep the solved tariff: investment moves the return.
  const TSensitivePlane& inv = *m.Items(0);
  EXPECT_LT(inv.FindResult(inv.ValueItems(4)->ID(), kIrr)->Value(), e.V(kBenchmark) - 0.005);
  EXPECT_GT(inv.FindResult(inv.ValueItems(0)->ID(), kIrr)->Value(), e.V(kBenchmark) + 0.005);
  // And the base case keeps solving.
  EXPECT_EQ(1, e.V("电价输入方式"));
  EXPECT_EQ(solved, e.Y("电价（含增值税）", 5));
}

TEST(SensitivityEngine, TheWidestSchemesStoreOnlyNumbers) {
  // −99 % and +1000 % of every factor, single and multi-factor: whatever
  // the indicators become, the file holds numbers or nothing, never NaN
  // (which SQLite keeps as NULL) or infinity.
  for (TSensitiveMode mode : {smSingle, smMulti}) {
    TEngineProject e;
    TSensitiveManager model(e.Project, &e.Project->Connection());
    model.LoadData();
    TSensitiveChoices choices = model.StoredChoices(mode);
    for (TSensitiveFactorChoice& f : choices.Factors) {
      f.Selected = true;
      f.Schemes.resize(2);
      f.Schemes[0] = {kMinSchemeChange, true};
      f.Schemes[1] = {kMaxSchemeChange, true};
    }
    // Rows that hold no number before the run (a critical point of +∞ is
    // the stored "none within ±100 %") are what may hold none afterwards.
    auto oddInputs = [&] {
      TStatement st(e.Project->Connection(),
                    "select (select count(*) from Params where (Value is null or abs(Value) > 1e300) and "
                    "Name not like '临界点%') + (select count(*) from ParamsValueList where Value is null or "
                    "abs(Value) > 1e300)");
      return st.Step() ? st.GetInt(0) : -1;
    };
    const long long oddBefore = oddInputs();
    const TSensitiveRunResult r = model.CalcAnalysis(choices);
    ASSERT_EQ(srDone, r.Status) << e.Sink.Last();
    EXPECT_EQ(oddBefore, oddInputs());
    TStatement results(e.Project->Connection(),
                       "select count(*), sum(Value is null or abs(Value) > 1e300) from SensitiveTargetResult");
    ASSERT_TRUE(results.Step());
    EXPECT_GT(results.GetDouble(0), 0);
    EXPECT_EQ(0, results.GetDouble(1));
  }
}

// ---------------------------------------------------------------------------
// Curtailment and the market price

/// Everything sold at the market price: market pricing without a mechanism
/// share, 0.30 元/kWh in every year.
void SellAtTheMarketPrice(TEngineProject& e) {
  e.Set("电价输入方式", 3);
  e.Set("机制电价计算方式", 0);
  e.Set("机制电量比例各年相同", 0);
  e.Set("市场电价各年是否相同", 0);
  e.Set("市场电价各年相同（含增值税）", 0.3);
}

/// Output deductions from a curtailment rate per year: 40 % in the first
/// four years, 80 % in the fifth, 20 % afterwards.
void CurtailPerYear(TEngineProject& e) {
  e.Set("发电折减计算方式", 1);
  e.Set("限电率各年是否相同", 1);
  e.SetYears("限电率各年不同", {0.4, 0.4, 0.4, 0.4, 0.8}, 0.2);
}

/// A run of one factor (position f) with the single scheme `change`.
TSensitiveChoices OneScheme(const TSensitiveManager& m, TSensitiveFactor f, double change) {
  TSensitiveChoices c = m.StoredChoices(smSingle);
  for (TSensitiveFactorChoice& choice : c.Factors) {
    const bool chosen = choice.SensitiveID == m.FactorPlane(f)->SensitiveID();
    choice.Selected = chosen;
    for (TSensitiveSchemeChoice& scheme : choice.Schemes) scheme.Selected = false;
    if (chosen) choice.Schemes[0] = {change, true};
  }
  return c;
}

/// Every value of every parameter with ParamType 0, by name.
std::map<std::string, std::vector<Extended>> Inputs(const TParamManager& pm) {
  std::map<std::string, std::vector<Extended>> r;
  for (const TParameter* p : pm.Params()) {
    if (p->ParamType() != 0) continue;
    std::vector<Extended>& v = r[p->Name() + "#" + std::to_string(p->ID())];
    v.push_back(p->Value());
    for (int i = 0; i < p->ValueCount(); ++i) v.push_back(p->GetParamValues(i));
  }
  return r;
}

bool SameBits(const std::map<std::string, std::vector<Extended>>& a,
              const std::map<std::string, std::vector<Extended>>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, values] : a) {
    const auto it = b.find(name);
    if (it == b.end() || it->second.size() != values.size()) return false;
    if (std::memcmp(values.data(), it->second.data(), values.size() * sizeof(Extended)) != 0) return false;
  }
  return true;
}

// +10 % of the market price on a project selling everything at it: the
// stored results are those of the project at 0.33 元/kWh, whose sales are
// 10 % higher in every year; the inputs are afterwards what they were.
TEST(SensitivityEngine, TheMarketPriceFactorMovesEveryYearsMarketPrice) {
  TEngineProject e;
  SellAtTheMarketPrice(e);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
  const std::vector<Extended> baseSales = e.Years("售电收入");
  const auto inputs = Inputs(*e.PM);
  TSensitiveManager m(e.Project, &e.Project->Connection());
  m.LoadData();
  ASSERT_EQ(srDone, m.CalcAnalysis(OneScheme(m, sfMarketPrice, 0.1)).Status) << e.Sink.Last();
  EXPECT_TRUE(SameBits(inputs, Inputs(*e.PM)));

  TEngineProject hand;
  SellAtTheMarketPrice(hand);
  hand.Set("市场电价各年相同（含增值税）", 0.33);
  ASSERT_TRUE(hand.Project->CalcManager()->CalcAll(false)) << hand.Sink.Last();
  int sold = 0;
  for (size_t i = 0; i < baseSales.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(1.1 * baseSales[i]), static_cast<double>(hand.Y("售电收入", static_cast<int>(i))),
                1e-9 * std::max(1.0, std::fabs(static_cast<double>(baseSales[i]))))
        << i;
    if (baseSales[i] > 0) ++sold;
  }
  EXPECT_GT(sold, 15);
  const TSensitivePlane& plane = *m.FactorPlane(sfMarketPrice);
  for (const auto& target : m.SensitiveTargetList()) {
    const TSensitiveTarget* r = plane.FindResult(plane.ValueItems(0)->ID(), target->Name());
    if (!r) {  // an indicator that does not exist, in the scheme as by hand
      EXPECT_TRUE(plane.ResultNotDefined(plane.ValueItems(0)->ID(), target->Name())) << target->Name();
      EXPECT_TRUE(IsNotDefined(*hand.PM, target->Name())) << target->Name();
      continue;
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(hand.V(target->Name().c_str())), static_cast<double>(r->Value())) << target->Name();
  }
  EXPECT_GT(e.Y("敏感性系数6", 0), 0);  // a higher market price, a higher return
}

// The curtailment factor scales every year's rate and keeps it within
// 0–100 %: +50 % of 40 % / 80 % / 20 % is 60 % / 100 % (not 120 %) / 30 %.
TEST(SensitivityEngine, TheCurtailmentFactorScalesTheRatesUpToAFullCurtailment) {
  TEngineProject e;
  CurtailPerYear(e);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();  // writes the generation coefficients
  const auto inputs = Inputs(*e.PM);
  TSensitiveManager m(e.Project, &e.Project->Connection());
  m.LoadData();
  ASSERT_EQ(srDone, m.CalcAnalysis(OneScheme(m, sfCurtailment, 0.5)).Status) << e.Sink.Last();
  EXPECT_TRUE(SameBits(inputs, Inputs(*e.PM)));

  TEngineProject hand;
  CurtailPerYear(hand);
  hand.SetYears("限电率各年不同", {0.6, 0.6, 0.6, 0.6, 1.0}, 0.3);
  ASSERT_TRUE(hand.Project->CalcManager()->CalcAll(false)) << hand.Sink.Last();
  ASSERT_EQ(0, hand.Y("年上网电量", 4));
  const TSensitivePlane& plane = *m.FactorPlane(sfCurtailment);
  for (const auto& target : m.SensitiveTargetList()) {
    const TSensitiveTarget* r = plane.FindResult(plane.ValueItems(0)->ID(), target->Name());
    if (!r) {  // an indicator that does not exist, in the scheme as by hand
      EXPECT_TRUE(plane.ResultNotDefined(plane.ValueItems(0)->ID(), target->Name())) << target->Name();
      EXPECT_TRUE(IsNotDefined(*hand.PM, target->Name())) << target->Name();
      continue;
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(hand.V(target->Name().c_str())), static_cast<double>(r->Value())) << target->Name();
  }
  EXPECT_LT(e.Y("敏感性系数5", 0), 0);  // more curtailment, a lower return
}

// A project that uses neither the curtailment rate nor market pricing is
// analysed, and shown, for the four factors only, whatever the choices say;
// one that uses both shows all six.
TEST(SensitivityEngine, CurtailmentAndTheMarketPriceAreAnalysedWhereTheyApply) {
  {
    TEngineProject e;
    TSensitiveManager m(e.Project, &e.Project->Connection());
    m.LoadData();
    EXPECT_FALSE(m.Applies(*m.FactorPlane(sfCurtailment)));
    EXPECT_FALSE(m.Applies(*m.FactorPlane(sfMarketPrice)));
    ASSERT_EQ(srDone, m.CalcAnalysis(m.StoredChoices(smSingle)).Status) << e.Sink.Last();
    EXPECT_TRUE(m.FactorPlane(sfCurtailment)->ResultList().empty());
    EXPECT_FALSE(m.FactorPlane(sfMarketPrice)->Selected());
    const TSensitiveTable t = CoefficientTable(*e.Project, m);
    EXPECT_EQ(1u + 4 * 5, t.Rows.size());
  }
  TEngineProject e;
  SellAtTheMarketPrice(e);
  CurtailPerYear(e);
  TSensitiveManager m(e.Project, &e.Project->Connection());
  m.LoadData();
  ASSERT_EQ(srDone, m.CalcAnalysis(m.StoredChoices(smSingle)).Status) << e.Sink.Last();
  const TSensitiveTable t = CoefficientTable(*e.Project, m);
  ASSERT_EQ(1u + 6 * 5, t.Rows.size());
  EXPECT_EQ("限电率变化分析", t.Rows[21][0]);
  EXPECT_EQ("市场电价变化分析", t.Rows[26][0]);
  EXPECT_NE("", t.Rows[26][3]);  // a coefficient
  const TSensitiveTable single = SingleFactorTable(*e.Project, m);
  EXPECT_EQ("S5", single.Fields.back());
  // Multi-factor: every factor at its first scheme (−10 %) together; the
  // change rows name all six.
  TSensitiveChoices multi = m.StoredChoices(smMulti);
  for (TSensitiveFactorChoice& f : multi.Factors)
    for (size_t k = 0; k < f.Schemes.size(); ++k) f.Schemes[k].Selected = k == 0;
  ASSERT_EQ(srDone, m.CalcAnalysis(multi).Status) << e.Sink.Last();
  const TSensitiveTable more = MultiFactorTable(*e.Project, m);
  ASSERT_GE(more.Rows.size(), 6u);
  EXPECT_EQ("限电率变化幅度", more.Rows[4][0]);
  EXPECT_EQ((std::vector<std::string>{"市场电价变化幅度", "-10%", "", "", "", ""}), more.Rows[5]);
}

// A mechanism price solved from a target return is held at its base-case
// value in every scheme, while the market price moves: the scheme is the
// project with that mechanism price entered and the market price changed.
TEST(SensitivityEngine, ASolvedMechanismPriceIsHeldWhileTheMarketPriceMoves) {
  const auto marketWithMechanism = [](TEngineProject& e) {
    SellAtTheMarketPrice(e);
    e.Set("机制电量比例各年相同", 0.7);
    e.Set("机制电价执行年限", 10);
  };
  TEngineProject e;
  marketWithMechanism(e);
  e.Set("机制电价计算方式", 1);
  e.Set("试算电价项目投资财务内部收益率", 0.07);
  TSensitiveManager m(e.Project, &e.Project->Connection());
  m.LoadData();
  ASSERT_EQ(srDone, m.CalcAnalysis(OneScheme(m, sfMarketPrice, -0.1)).Status) << e.Sink.Last();
  const Extended solved = e.V("机制电价（含增值税）");
  EXPECT_NEAR(0.07, static_cast<double>(e.V(kIrr)), 1e-4);

  TEngineProject hand;
  marketWithMechanism(hand);
  hand.Set("机制电价（含增值税）", solved);
  hand.Set("市场电价各年相同（含增值税）", 0.3 * 0.9);
  ASSERT_TRUE(hand.Project->CalcManager()->CalcAll(false)) << hand.Sink.Last();
  const TSensitivePlane& plane = *m.FactorPlane(sfMarketPrice);
  const TSensitiveTarget* irr = plane.FindResult(plane.ValueItems(0)->ID(), kIrr);
  ASSERT_NE(nullptr, irr);
  EXPECT_NEAR(static_cast<double>(hand.V(kIrr)), static_cast<double>(irr->Value()), 1e-12);
  EXPECT_LT(irr->Value(), 0.07 - 0.002);
  EXPECT_EQ(1, e.V("机制电价计算方式"));  // the base case keeps solving
}

}  // namespace
}  // namespace ravo::test
