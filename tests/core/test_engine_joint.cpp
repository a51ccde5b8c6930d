// Joint-venture parties: the lease fees and the income booked through the
// parties, each party's cash flow and rate of return, and a party whose
// flow has no rate.  Projects are joint-venture wind farms from the
// template (2 + 20 years; two parties of 0.5 each unless a test changes it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/irr.h"
#include "engine/uNotDefined.h"
#include "engine_fixture.h"

namespace ravo::test {
namespace {

constexpr int kYears = 22;

std::string Party(int k, const char* suffix = "") { return "合资企业" + std::to_string(k) + suffix; }

Extended YP(const TEngineProject& e, int k, const char* suffix, int i) { return e.Y(Party(k, suffix).c_str(), i); }

void SetParties(TEngineProject& e, const std::vector<double>& shares) {
  e.Set("合资企业个数", static_cast<Extended>(shares.size()));
  for (size_t k = 1; k <= shares.size(); ++k) e.Set(Party(static_cast<int>(k), "股份").c_str(), shares[k - 1]);
}

void SetPartyYears(TEngineProject& e, int k, const char* suffix, std::initializer_list<Extended> values,
                   Extended rest = 0) {
  e.SetYears(Party(k, suffix).c_str(), values, rest);
}

/// The party's rate recomputed from its net cash flow.
TIrrResult PartyIrr(const TEngineProject& e, int k) {
  return SolveIrr(0.03, std::span<const Extended>(e.Years(Party(k, "净现金流量").c_str())));
}

// ---------------------------------------------------------------------------
// Lease fees and other income

TEST(JointLease, FeesEnteredOnceOrPerYearAndTheIncomeBookedThroughTheParties) {
  struct TCase {
    const char* Label;
    int Method;
  };
  for (const TCase c : {TCase{"entered once", 0}, TCase{"per year", 1}}) {
    SCOPED_TRACE(c.Label);
    TEngineProject e(psJoint);
    SetParties(e, {0.5, 0.3, 0.2});
    e.Set("合资企业租赁支出方式", c.Method);
    for (int k = 1; k <= 5; ++k) {
      // Once: 10 k every year.  Per year: k · (i + 1).  Parties 4 and 5 are
      // not in the venture and count for nothing.
      e.Set(Party(k, "租赁费各年相同").c_str(), 10 * k);
      for (int i = 0; i < kYears; ++i) e.P(Party(k, "租赁费各年不同").c_str()).SetParamValues(i, k * (i + 1));
      SetPartyYears(e, k, "租赁费收入", {}, k);
      SetPartyYears(e, k, "技术转让或使用收入", {0, 0, 0.5 * k}, 0.25 * k);
      SetPartyYears(e, k, "租赁费", {}, 777);
    }
    e.FM->CalJVLeaseFee();
    for (int i = 0; i < kYears; ++i) {
      SCOPED_TRACE("year " + std::to_string(i));
      double total = 0;
      for (int k = 1; k <= 3; ++k) {
        const double fee = c.Method == 0 ? 10 * k : k * (i + 1);  // construction years included
        EXPECT_EQ(fee, YP(e, k, "租赁费", i));
        total += fee;
      }
      EXPECT_EQ(total, e.Y("合资企业租赁费", i));
      // (1 + 2 + 3) lease income, and technology income of 0.5 k in year 2, 0.25 k from year 3.
      EXPECT_DOUBLE_EQ(6 + (i < 2 ? 0 : i == 2 ? 3 : 1.5), static_cast<double>(e.Y("其他收入", i)));
      EXPECT_EQ(777, YP(e, 4, "租赁费", i));
      EXPECT_EQ(777, YP(e, 5, "租赁费", i));
    }
  }
}

// Fewer than two or more than five parties: the totals stay as they were
// and no party's lease fee is computed.  A single party still gets its cash
// flow and rate at the end.
TEST(JointLease, APartyCountOutsideTwoToFiveComputesNoTotals) {
  for (double count : {1.0, 0.0, -3.0, 6.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(count);
    TEngineProject e(psJoint);
    e.Set("合资企业个数", count);
    e.Set("合资企业1租赁费各年相同", 10);
    e.Set("合资企业2租赁费各年相同", 20);
    e.SetYears("合资企业租赁费", {}, 3);
    e.SetYears("其他收入", {}, 4);
    SetPartyYears(e, 1, "租赁费", {}, 5);
    e.FM->CalJVLeaseFee();
    for (int i = 0; i < kYears; ++i) {
      EXPECT_EQ(3, e.Y("合资企业租赁费", i));
      EXPECT_EQ(4, e.Y("其他收入", i));
      EXPECT_EQ(5, YP(e, 1, "租赁费", i));
    }
  }

  TEngineProject e(psJoint);
  ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
  e.Set("合资企业个数", 1);
  e.Set("合资企业1股份", 1);
  e.Set("合资企业2财务内部收益率", 0.5);
  SetPartyYears(e, 2, "净现金流量", {}, 9);
  e.FM->CalJVParam();
  EXPECT_FALSE(e.FM->StopRequested());
  EXPECT_EQ(e.Y("应付利润", 10), YP(e, 1, "实分利润", 10));
  const TIrrResult irr = PartyIrr(e, 1);
  ASSERT_TRUE(irr.Ok());
  EXPECT_EQ(irr.Rate, e.V("合资企业1财务内部收益率"));
  EXPECT_EQ(static_cast<Extended>(0.5), e.V("合资企业2财务内部收益率"));
  EXPECT_EQ(9, YP(e, 2, "净现金流量", 10));
}

// ---------------------------------------------------------------------------
// Each party's cash flow

TEST(JointParty, CashFlowOfAPartyFromItsShare) {
  TEngineProject e(psJoint);
  SetParties(e, {0.6, 0.4});
  const int last = kYears - 1;
  e.SetYears("应付利润", {0, 0, 0, 0, 0, 100}, 0);
  e.SetYears("所有者权益", {}, 500);
  e.P("所有者权益").SetParamValues(last, 1000);
  e.SetYears("资本金", {300, 200});
  e.SetYears("流动资金资本金", {0, 0, 50});
  SetPartyYears(e, 1, "其他现金流入", {0, 0, 0, 7});
  SetPartyYears(e, 1, "其他现金流出", {0, 0, 0, 0, 3});
  SetPartyYears(e, 1, "租赁费", {0, 0, 0, 0, 0, 0, 2});
  SetPartyYears(e, 1, "租赁费收入", {0, 0, 0, 0, 0, 0, 0, 4});
  SetPartyYears(e, 1, "技术转让或使用收入", {0, 0, 0, 0, 0, 0, 0, 0, 5});
  e.FM->CalJVParam();
  EXPECT_FALSE(e.FM->StopRequested());

  struct TRow {
    const char* Suffix;
    std::vector<double> Party1;  // years 0..8; 0 afterwards except the last year
    double Party1Last;
  };
  const TRow rows[] = {
      {"实分利润", {0, 0, 0, 0, 0, 60}, 0},
      {"资产处置收益分配", {}, 600},
      {"现金流入", {0, 0, 0, 7, 0, 60, 0, 4, 5}, 600},
      {"资本金", {180, 120}, 0},
      {"流动资金资本金", {0, 0, 30}, 0},
      {"实缴资本", {180, 120, 30}, 0},
      {"现金流出", {180, 120, 30, 0, 3, 0, 2}, 0},
      {"净现金流量", {-180, -120, -30, 7, -3, 60, -2, 4, 5}, 600},
  };
  for (const auto& r : rows) {
    for (int i = 0; i < kYears; ++i) {
      const double expected = i == last ? r.Party1Last : i < static_cast<int>(r.Party1.size()) ? r.Party1[i] : 0;
      EXPECT_NEAR(expected, static_cast<double>(YP(e, 1, r.Suffix, i)), 1e-12) << r.Suffix << ", year " << i;
    }
  }
  // The other party: its share of what is shared, nothing of party 1's own rows.
  EXPECT_NEAR(40, static_cast<double>(YP(e, 2, "实分利润", 5)), 1e-12);
  EXPECT_NEAR(400, static_cast<double>(YP(e, 2, "资产处置收益分配", last)), 1e-12);
  EXPECT_EQ(0, YP(e, 2, "资产处置收益分配", last - 1));
  EXPECT_NEAR(-120, static_cast<double>(YP(e, 2, "净现金流量", 0)), 1e-12);
  EXPECT_NEAR(-20, static_cast<double>(YP(e, 2, "净现金流量", 2)), 1e-12);
  EXPECT_EQ(0, YP(e, 2, "净现金流量", 3));
  for (int k : {1, 2}) {
    const TIrrResult irr = PartyIrr(e, k);
    ASSERT_TRUE(irr.Ok());
    EXPECT_EQ(irr.Rate, e.V(Party(k, "财务内部收益率").c_str()));
  }
  // Party 1 puts in 330 and gets 676 back, most of it after 21 years.
  EXPECT_GT(e.V("合资企业1财务内部收益率"), 0.02);
  EXPECT_LT(e.V("合资企业1财务内部收益率"), 0.05);
}

// ---------------------------------------------------------------------------
// Complete calculations

TEST(JointRun, TwoAndFivePartiesInACompleteCalculation) {
  struct TCase {
    std::vector<double> Shares;
  };
  for (const TCase& c : {TCase{{0.6, 0.4}}, TCase{{0.3, 0.25, 0.2, 0.15, 0.1}}}) {
    const int m = static_cast<int>(c.Shares.size());
    SCOPED_TRACE(std::to_string(m) + " parties");
    TEngineProject e(psJoint);
    SetParties(e, c.Shares);
    e.Set("合资企业租赁支出方式", 0);
    for (int k = 1; k <= m; ++k) {
      e.Set(Party(k, "租赁费各年相同").c_str(), k);
      SetPartyYears(e, k, "租赁费收入", {0, 0}, 2 * k);
      SetPartyYears(e, k, "技术转让或使用收入", {0, 0}, k);
    }
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
    EXPECT_TRUE(e.Sink.Messages.empty());
    EXPECT_EQ(82u, e.FM->Items().size());

    const double sumK = m * (m + 1) / 2.0;
    for (int i = 0; i < kYears; ++i) {
      SCOPED_TRACE("year " + std::to_string(i));
      EXPECT_DOUBLE_EQ(sumK, static_cast<double>(e.Y("合资企业租赁费", i)));
      const double other = i < 2 ? 0 : 3 * sumK;
      EXPECT_DOUBLE_EQ(other, static_cast<double>(e.Y("其他收入", i)));
      // The other income is part of the sales revenue.
      EXPECT_NEAR(other, static_cast<double>(e.Y("销售收入", i) - e.Y("售电收入", i)), 1e-9);
      // The shares add up to 1: the parties get all the distributed profit.
      Extended distributed = 0;
      for (int k = 1; k <= m; ++k) distributed += YP(e, k, "实分利润", i);
      EXPECT_NEAR(static_cast<double>(e.Y("应付利润", i)), static_cast<double>(distributed), 1e-9);
    }
    Extended atEnd = 0;
    for (int k = 1; k <= m; ++k) atEnd += YP(e, k, "资产处置收益分配", kYears - 1);
    EXPECT_NEAR(static_cast<double>(e.Y("所有者权益", kYears - 1)), static_cast<double>(atEnd), 1e-9);
    for (int k = 1; k <= m; ++k) {
      SCOPED_TRACE("party " + std::to_string(k));
      const TIrrResult irr = PartyIrr(e, k);
      ASSERT_TRUE(irr.Ok());
      EXPECT_EQ(irr.Rate, e.V(Party(k, "财务内部收益率").c_str()));
      EXPECT_GT(irr.Rate, 0);
    }
  }
}

// A party whose cash flow has no rate (all 0: no share, nothing leased):
// the run completes, the rate is marked as not existing and the warning
// names the party by the display name of its row; the other parties keep
// their rates.
TEST(JointRun, APartyWithoutARateIsNamedAndTheRunCompletes) {
  struct TCase {
    const char* Renamed;  // new display name of party 2, or nullptr
    const char* Warning;
  };
  const TCase cases[] = {
      {nullptr, "乙方净现金流量各年均为0，内部收益率不存在"},
      {"华北电力", "华北电力净现金流量各年均为0，内部收益率不存在"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Renamed ? c.Renamed : "乙方");
    TEngineProject e(psJoint);
    SetParties(e, {0.5, 0, 0.5, 0});
    if (c.Renamed) e.P("合资企业2").SetShowName(c.Renamed);
    for (int k = 1; k <= 4; ++k) e.Set(Party(k, "财务内部收益率").c_str(), 0.1234);
    ASSERT_TRUE(e.Project->CalcManager()->CalcAll(false)) << e.Sink.Last();
    EXPECT_TRUE(e.Sink.Messages.empty());
    const auto& warnings = e.Project->CalcManager()->Warnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.Warning), warnings.end());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "丁方净现金流量各年均为0，内部收益率不存在"), warnings.end());
    for (int k : {2, 4}) {
      EXPECT_EQ(0, e.V(Party(k, "财务内部收益率").c_str()));
      EXPECT_TRUE(IsNotDefined(*e.PM, Party(k, "财务内部收益率")));
    }
    for (int k : {1, 3}) {
      const TIrrResult irr = PartyIrr(e, k);
      ASSERT_TRUE(irr.Ok());
      EXPECT_EQ(irr.Rate, e.V(Party(k, "财务内部收益率").c_str()));
      EXPECT_FALSE(IsNotDefined(*e.PM, Party(k, "财务内部收益率")));
    }
  }
}

// A file has rows for five parties; a count beyond that stops the run with
// an error naming the row that is missing instead of reading past them.
TEST(JointRun, MorePartiesThanTheFileHoldsStopTheRun) {
  TEngineProject e(psJoint);
  SetParties(e, {0.2, 0.2, 0.2, 0.2, 0.2});
  e.Set("合资企业个数", 6);
  EXPECT_FALSE(e.Project->CalcManager()->CalcAll(false));
  ASSERT_EQ(1u, e.Sink.Messages.size());
  EXPECT_NE(std::string::npos, e.Sink.Last().find("合资企业6")) << e.Sink.Last();
}

// The run checks every name the routines use before it starts; the party
// rows are named at run time, so the list must hold all of them.
TEST(JointRun, EveryPartyRowIsAmongTheNamesARunChecks) {
  const auto required = TFormulaManager::RequiredNames();
  const char* const suffixes[] = {"",         "租赁费各年相同", "租赁费各年不同", "租赁费",     "租赁费收入",
                                  "技术转让或使用收入", "股份",  "实分利润",   "资产处置收益分配", "其他现金流入",
                                  "现金流入", "资本金",         "流动资金资本金", "实缴资本",   "其他现金流出",
                                  "现金流出", "净现金流量",     "财务内部收益率"};
  for (int k = 1; k <= 5; ++k)
    for (const char* s : suffixes)
      EXPECT_NE(required.end(), std::find_if(required.begin(), required.end(),
                                             [&](TParamKey key) { return key.Name() == Party(k, s); }))
          << Party(k, s);
}

}  // namespace
}  // namespace ravo::test
