// Joint-venture parties.
//
// A joint venture has two to five parties, "合资企业1" … "合资企业5"; the
// display name of that row (甲方 … 戊方 unless renamed) is the party's name in
// messages, and every per-party row is the party's name followed by a suffix
// ("合资企业2股份", "合资企业2净现金流量", …).  Early in the run the project's
// lease fees to its parties (an operating cost) and the lease and
// technology income booked through them (other income, part of the sales
// revenue) are totalled; at the very end each party's cash flow is built
// from its share of the distributed profit, of the equity at the end and of
// the equity paid in, and its internal rate of return computed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "irr.h"
#include "uFormula.h"

namespace ravo {

namespace {

// Every parameter the routines of this file read or write.  The per-party
// rows are addressed by names built at run time, so all of them are listed.
const TParamKey kNames[] = {
    // shared
    "合资企业个数"_p, "合资企业租赁支出方式"_p, "合资企业租赁费"_p, "其他收入"_p, "应付利润"_p, "所有者权益"_p, "资本金"_p,
    "流动资金资本金"_p,
    // party 1
    "合资企业1"_p, "合资企业1租赁费各年相同"_p, "合资企业1租赁费各年不同"_p, "合资企业1租赁费"_p, "合资企业1租赁费收入"_p,
    "合资企业1技术转让或使用收入"_p, "合资企业1股份"_p, "合资企业1实分利润"_p, "合资企业1资产处置收益分配"_p,
    "合资企业1其他现金流入"_p, "合资企业1现金流入"_p, "合资企业1资本金"_p, "合资企业1流动资金资本金"_p, "合资企业1实缴资本"_p,
    "合资企业1其他现金流出"_p, "合资企业1现金流出"_p, "合资企业1净现金流量"_p, "合资企业1财务内部收益率"_p,
    // party 2
    "合资企业2"_p, "合资企业2租赁费各年相同"_p, "合资企业2租赁费各年不同"_p, "合资企业2租赁费"_p, "合资企业2租赁费收入"_p,
    "合资企业2技术转让或使用收入"_p, "合资企业2股份"_p, "合资企业2实分利润"_p, "合资企业2资产处置收益分配"_p,
    "合资企业2其他现金流入"_p, "合资企业2现金流入"_p, "合资企业2资本金"_p, "合资企业2流动资金资本金"_p, "合资企业2实缴资本"_p,
    "合资企业2其他现金流出"_p, "合资企业2现金流出"_p, "合资企业2净现金流量"_p, "合资企业2财务内部收益率"_p,
    // party 3
    "合资企业3"_p, "合资企业3租赁费各年相同"_p, "合资企业3租赁费各年不同"_p, "合资企业3租赁费"_p, "合资企业3租赁费收入"_p,
    "合资企业3技术转让或使用收入"_p, "合资企业3股份"_p, "合资企业3实分利润"_p, "合资企业3资产处置收益分配"_p,
    "合资企业3其他现金流入"_p, "合资企业3现金流入"_p, "合资企业3资本金"_p, "合资企业3流动资金资本金"_p, "合资企业3实缴资本"_p,
    "合资企业3其他现金流出"_p, "合资企业3现金流出"_p, "合资企业3净现金流量"_p, "合资企业3财务内部收益率"_p,
    // party 4
    "合资企业4"_p, "合资企业4租赁费各年相同"_p, "合资企业4租赁费各年不同"_p, "合资企业4租赁费"_p, "合资企业4租赁费收入"_p,
    "合资企业4技术转让或使用收入"_p, "合资企业4股份"_p, "合资企业4实分利润"_p, "合资企业4资产处置收益分配"_p,
    "合资企业4其他现金流入"_p, "合资企业4现金流入"_p, "合资企业4资本金"_p, "合资企业4流动资金资本金"_p, "合资企业4实缴资本"_p,
    "合资企业4其他现金流出"_p, "合资企业4现金流出"_p, "合资企业4净现金流量"_p, "合资企业4财务内部收益率"_p,
    // party 5
    "合资企业5"_p, "合资企业5租赁费各年相同"_p, "合资企业5租赁费各年不同"_p, "合资企业5租赁费"_p, "合资企业5租赁费收入"_p,
    "合资企业5技术转让或使用收入"_p, "合资企业5股份"_p, "合资企业5实分利润"_p, "合资企业5资产处置收益分配"_p,
    "合资企业5其他现金流入"_p, "合资企业5现金流入"_p, "合资企业5资本金"_p, "合资企业5流动资金资本金"_p, "合资企业5实缴资本"_p,
    "合资企业5其他现金流出"_p, "合资企业5现金流出"_p, "合资企业5净现金流量"_p, "合资企业5财务内部收益率"_p,
};

/// "合资企业个数" rounded, halves to even; NaN and anything below 1 count
/// no party.  (Counts beyond the five parties of a project file are kept:
/// the run then stops on the missing party rows.)
int PartyCount(Extended v) {
  const double r = std::nearbyint(static_cast<double>(v));
  if (!(r >= 1)) return 0;
  return r > 1000 ? 1000 : static_cast<int>(r);
}

std::string PartyName(int k) { return "合资企业" + std::to_string(k); }

}  // namespace

const std::span<const TParamKey> kJointParamNames{kNames};

void TFormulaManager::CalLeaseOfOne(const std::string& enterpriseName) {
  const int n = CalcYears();
  const bool perYear = V("合资企业租赁支出方式"_p) != 0;
  const TParameter& same = PByName(enterpriseName + "租赁费各年相同");
  const TParameter& byYear = PByName(enterpriseName + "租赁费各年不同");
  TParameter& fee = PByName(enterpriseName + "租赁费");
  for (int i = 0; i < n; ++i) SetY(fee, i, perYear ? byYear.GetParamValues(i) : same.Value());
}

void TFormulaManager::CalJVLeaseFee() {
  const int m = PartyCount(V("合资企业个数"_p));
  // Fewer than two or more than five parties: the totals stay as entered.
  if (m < 2 || m > 5) return;
  const int n = CalcYears();
  std::vector<Extended> fees(std::max(n, 0), 0);
  std::vector<Extended> income(std::max(n, 0), 0);
  for (int k = 1; k <= m; ++k) {
    const std::string party = PartyName(k);
    CalLeaseOfOne(party);
    const TParameter& fee = PByName(party + "租赁费");
    const TParameter& lease = PByName(party + "租赁费收入");
    const TParameter& technology = PByName(party + "技术转让或使用收入");
    for (int i = 0; i < n; ++i) {
      fees[i] += fee.GetParamValues(i);
      income[i] += lease.GetParamValues(i) + technology.GetParamValues(i);
    }
  }
  TParameter& totalFee = P("合资企业租赁费"_p);
  TParameter& otherIncome = P("其他收入"_p);
  for (int i = 0; i < n; ++i) {
    SetY(totalFee, i, fees[i]);
    SetY(otherIncome, i, income[i]);
  }
}

void TFormulaManager::CalNetCashFlowOfOne(const std::string& enterpriseName) {
  const int n = CalcYears();
  const Extended share = VByName(enterpriseName + "股份");
  const TParameter& payable = P("应付利润"_p);
  const TParameter& ownersEquity = P("所有者权益"_p);
  const TParameter& equity = P("资本金"_p);
  const TParameter& workingEquity = P("流动资金资本金"_p);
  const TParameter& otherIn = PByName(enterpriseName + "其他现金流入");
  const TParameter& leaseIncome = PByName(enterpriseName + "租赁费收入");
  const TParameter& technology = PByName(enterpriseName + "技术转让或使用收入");
  const TParameter& otherOut = PByName(enterpriseName + "其他现金流出");
  const TParameter& lease = PByName(enterpriseName + "租赁费");
  TParameter& profit = PByName(enterpriseName + "实分利润");
  TParameter& disposal = PByName(enterpriseName + "资产处置收益分配");
  TParameter& inflow = PByName(enterpriseName + "现金流入");
  TParameter& partyEquity = PByName(enterpriseName + "资本金");
  TParameter& partyWorkingEquity = PByName(enterpriseName + "流动资金资本金");
  TParameter& paidIn = PByName(enterpriseName + "实缴资本");
  TParameter& outflow = PByName(enterpriseName + "现金流出");
  TParameter& net = PByName(enterpriseName + "净现金流量");
  for (int i = 0; i < n; ++i) {
    const Extended distributed = payable.GetParamValues(i) * share;
    // The party's part of the owners' equity comes back in the last year.
    const Extended atEnd = i == n - 1 ? ownersEquity.GetParamValues(i) * share : 0;
    const Extended in = otherIn.GetParamValues(i) + distributed + atEnd + leaseIncome.GetParamValues(i) +
                        technology.GetParamValues(i);
    const Extended construction = equity.GetParamValues(i) * share;
    const Extended working = workingEquity.GetParamValues(i) * share;
    const Extended paid = construction + working;
    const Extended out = otherOut.GetParamValues(i) + lease.GetParamValues(i) + paid;
    SetY(profit, i, distributed);
    SetY(disposal, i, atEnd);
    SetY(inflow, i, in);
    SetY(partyEquity, i, construction);
    SetY(partyWorkingEquity, i, working);
    SetY(paidIn, i, paid);
    SetY(outflow, i, out);
    SetY(net, i, in - out);
  }
}

void TFormulaManager::CalFIRROfOne(const std::string& enterpriseName) {
  const TParameter& net = PByName(enterpriseName + "净现金流量");
  std::vector<Extended> flow(std::max(CalcYears(), 0));
  for (int i = 0; i < static_cast<int>(flow.size()); ++i) flow[i] = net.GetParamValues(i);
  const std::string party = PByName(enterpriseName).ShowName();
  StoreIrr(PByName(enterpriseName + "财务内部收益率"), flow, 0.03, party + "净现金流量",
           "该现金流量不能计算" + party + "财务内部收益率！");
}

void TFormulaManager::CalJVParam() {
  const int m = PartyCount(V("合资企业个数"_p));
  // Every party has its cash flow and rate (a rate that does not exist is
  // marked so); flows that are not numbers stop the run after the last party.
  for (int k = 1; k <= m; ++k) {
    const std::string party = PartyName(k);
    CalNetCashFlowOfOne(party);
    CalFIRROfOne(party);
  }
}

}  // namespace ravo
