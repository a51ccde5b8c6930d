#!/usr/bin/python3
"""A second, independent model of Ravo's project calculation.

It computes a project end to end from the written formulas (construction
schedule, financing, loans, cost, revenue, taxes, profit, cash-flow
statements, balance sheet and indicators) in plain Python, without any
code of the engine.  Its inputs are the template text in the source tree
(data/templates/ElecProject/Params.tsv, scalar "Value" column, and
ParamsValueList.tsv, per-year values with "x*n" for n copies), with the
changes the new-project step makes for each plant type.  Entered tariffs
only (tariff method 0, or market pricing with an entered mechanism price);
sole-owner projects, and the investing inflow of
acquisition projects.

The figures it prints are the reference of tests/core/test_engine_golden.cpp
and tests/cli/golden.sh.

Usage:
    default_project.py [--template DIR] [--set FILE.json] [--years]
                       [--project wind|pv|both]

    --set FILE.json   inputs to change before calculating, as a JSON object
                      {"name": number | [per-year numbers], ...}; for
                      "both", applied to each project.  When it changes
                      the periods, per-year inputs it does not give are
                      cut or extended with 0 (1 for 折减后发电系数), as
                      the program resizes them.
    --years           also print every year of the per-year results.

Output (stdout): a JSON object {"wind": {...}, "pv": {...}}, each with the
scalar indicators, the sums of a few per-year series under "sum:NAME" and,
with --years, the per-year series under "years".

Standard library only; money in 万元, capacity in kW, energy in kWh.
"""

import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_TEMPLATE = os.path.normpath(os.path.join(HERE, "..", "..", "data", "templates", "ElecProject"))

INDICATORS = [
    "所得税前项目投资财务内部收益率",
    "所得税后项目投资财务内部收益率",
    "项目资本金财务内部收益率",
    "所得税前项目投资财务净现值Last",
    "所得税后项目投资财务净现值Last",
    "资本金财务净现值Last",
    "所得税前项目投资回收期",
    "所得税后项目投资回收期",
    "总投资收益率（ROI）",
    "资本金净利润率（ROE）",
    "盈亏平衡点（生产能力利用率）",
    "盈亏平衡点（产量）",
    "经营期平均电价（不含增值税）",
    "经营期平均电价（含增值税）",
    "资产负债率最大值",
    "投资利税率",
    "年上网电量2",
    "所得税前动态投资回收期",
    "所得税后动态投资回收期",
    "平准化度电成本（不含增值税）",
    "平准化度电成本（含增值税）",
    "平准化度电成本（投资）",
    "平准化度电成本（运维）",
    "平准化度电成本（税费）",
    "偿债备付率最小值",
    "偿债备付率平均值",
    "贷款期偿债覆盖率（LLCR）",
    "最大偿还能力未还本金",
]

SUMMED = [
    "销售收入", "总成本费用", "经营成本", "折旧费", "财务费用", "所得税", "净利润",
    "应纳增值税额", "增值税即征即退", "短期借款", "所得税前净现金流量",
    "所得税后净现金流量", "资本金净现金流量", "EVA",
]

YEARLY = [
    "投产率", "建设期利息", "建设期利息（财务费用）", "长期借款本金", "资本金", "长期借款",
    "流动资金", "项目总投资", "长期借款本年还本", "长期借款本年付息", "流动资金本年付息",
    "折旧费", "固定资产原值", "固定资产净值", "摊销费", "修理费", "保险费", "材料费", "人工费",
    "其他费用", "经营成本", "年上网电量", "电价（不含增值税）", "销售收入", "增值税进项税额",
    "应纳增值税额", "增值税", "增值税即征即退", "应交增值税", "固定资产增值税抵扣", "所得税率",
    "短期借款", "短期借款本年付息", "财务费用", "总成本费用", "利润总额", "所得税", "净利润",
    "应付利润", "未分配利润", "经营活动净现金流量", "投资活动净现金流量", "筹资活动净现金流量",
    "累计盈余资金", "所得税前净现金流量", "所得税后净现金流量", "资本金净现金流量", "资产",
    "负债小计", "所有者权益", "负债及所有者权益", "资产负债率", "EVA",
    "储能建设投资", "储能运维费", "储能容量租赁收入", "储能更换投资", "储能折旧费", "储能固定资产净值",
    "维持运营投资", "维持运营投资（费用化）", "维持运营投资折旧费", "维持运营投资净值", "在建工程",
    "可用于还款的资金", "长期借款期末借款余额",
]


class CalcError(Exception):
    """A calculation that stops with a message, as the program's does."""


class OpenCase(Exception):
    """Inputs for which the written formulas define no result."""


# ---------------------------------------------------------------- inputs

def read_template(folder):
    """Reads the template: {name: scalar} and {name: [per-year values]}."""
    scalars, lists, ids = {}, {}, {}
    with open(os.path.join(folder, "Params.tsv"), encoding="utf-8") as f:
        header = None
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if header is None:
                header = cols
                continue
            row = dict(zip(header, cols))
            name, pid = row["Name"], int(row["ID"])
            if name in ids:  # a second parameter of the same name (PV tariff row)
                continue
            ids[name] = pid
            scalars[name] = float(row["Value"])
    with open(os.path.join(folder, "ParamsValueList.tsv"), encoding="utf-8") as f:
        header = None
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if header is None:
                header = cols
                continue
            row = dict(zip(header, cols))
            if int(row["ParamID"]) != ids.get(row["Name"]):
                continue
            values = []
            for token in row["Values"].split():
                if "*" in token:
                    v, n = token.split("*")
                    values.extend([float(v)] * int(n))
                else:
                    values.append(float(token))
            lists[row["Name"]] = values
    return scalars, lists, ids


def new_project(folder, plant):
    """The inputs of a new sole-owner project of the given plant type."""
    scalars, lists, _ = read_template(folder)
    if plant == "pv":
        scalars["电价各年相同输入值"] = 0.95
        scalars["年有效利用小时数"] = 1200
    return {"plant": plant, "sort": "sole", "scalars": scalars, "lists": lists}


def apply_inputs(project, changes):
    for name, value in changes.items():
        if isinstance(value, list):
            project["lists"][name] = [float(v) for v in value]
        else:
            project["scalars"][name] = float(value)


# ---------------------------------------------------------------- helpers

def div(a, b):
    """a / b; NaN where the formulas leave a division by zero open."""
    return a / b if b != 0 else float("nan")


def round_half_even(x):
    return int(round(x))  # Python rounds halves to even


def round4(x):
    return round(x, 4)


def irr(flows, guess):
    """Internal rate of return, Newton iteration in t = -ln(1+r).

    Returns the rate, -1 when the flows do not change sign, or None when
    the computation fails.
    """
    k = 0
    for i, cf in enumerate(flows):
        if cf < 0:
            k = i + 1
    if k > 0:
        running = 0.0
        for cf in flows[:k]:
            running += cf
            if running >= 0:
                k = 0
                break
    if k == 0:
        if guess <= -1:
            return None
        t = -math.log(1 + guess)
    else:
        t = 0.0
    for _ in range(15):
        try:
            x = math.exp(t)
            terms = [cf * x ** i for i, cf in enumerate(flows)]
        except OverflowError:
            return None
        neg = pos = dneg = dpos = 0.0
        for i, (cf, term) in enumerate(zip(flows, terms)):
            if cf < 0:
                neg += term
                dneg += i * term
            else:
                pos += term
                dpos += i * term
        if pos <= neg:
            return None
        if neg >= 0 or pos <= 0:
            return -1.0
        y = math.log(-neg / pos) / (dneg / neg - dpos / pos)
        t -= y
        if abs(y) < 1e-15 + 1e-12 * abs(t):
            return math.exp(-t) - 1
    return None


# ---------------------------------------------------------------- model

class Model:
    """One project: inputs in, every result as a named scalar or series."""

    def __init__(self, project):
        self.plant = project["plant"]
        self.sort = project["sort"]
        self.s = dict(project["scalars"])
        self.N = round_half_even(self.s["运营期"] + self.s["建设期"])
        self.B = round_half_even(self.s["建设期"])
        self.y = {}
        for name, values in project["lists"].items():
            pad = 1.0 if name == "折减后发电系数" else 0.0
            self.y[name] = list(values[: self.N]) + [pad] * max(0, self.N - len(values))

    # reads
    def S(self, name):
        return self.s[name]

    def Y(self, name):
        if name not in self.y:
            self.y[name] = [0.0] * self.N
        return self.y[name]

    def at(self, name, i):
        """The value-or-zero read of year i."""
        v = self.Y(name)
        return v[i] if 0 <= i < len(v) else 0.0

    def month(self, k, i):
        names = ["一月装机", "二月装机", "三月装机", "四月装机", "五月装机", "六月装机",
                 "七月装机", "八月装机", "九月装机", "十月装机", "十一月装机", "十二月装机"]
        return self.at(names[k - 1], i)

    def running(self, values):
        out, acc = [], 0.0
        for v in values:
            acc += v
            out.append(acc)
        return out

    # ----------------------------------------------- construction schedule
    def construction(self):
        N, B = self.N, self.B
        self.s["计算期"] = self.S("运营期") + self.S("建设期")
        installed, cumulative = self.Y("本年装机合计"), self.Y("装机累计")
        acc = 0.0
        for i in range(B):
            installed[i] = sum(self.month(k, i) for k in range(1, 13))
            acc += installed[i]
            cumulative[i] = acc

        C = self.S("装机容量")
        unified = self.S("并网发电方式") != 0
        rate = self.Y("投产率")
        next_month = self.Y("投产率（本月装机次月并网）")
        if not unified:
            for i in range(B):
                s = sum((12 - k) * self.month(k, i) for k in range(1, 12))
                if i > 0:
                    s += 12 * cumulative[i - 1]
                next_month[i] = s / (12 * C)
            for i in range(B, N):
                next_month[i] = 1.0
        for i in range(B):
            if unified:
                if i < B - 1:
                    rate[i] = 0.0
                elif i > B - 1:
                    rate[i] = 1.0
                else:
                    last = -1
                    for k in range(12, 0, -1):
                        if self.month(k, B - 1) > 0:
                            last = k
                            break
                    if last < 0:
                        raise OpenCase("unified connection without installation in the last construction year")
                    rate[i] = (12 - last) / 12
            else:
                rate[i] = next_month[i]
        for i in range(B, N):
            rate[i] = 1.0
        split = self.Y("分割系数")
        for i in range(B):
            split[i] = 1 - rate[i]

        self.storage()
        self.replacement_investment()
        self.construction_interest()
        self.working_capital()

        invest = self.Y("项目总投资")
        for i in range(N):
            invest[i] = (self.at("建设期利息", i) + self.at("建设投资", i) + self.at("储能建设投资", i)
                         + self.at("流动资金", i))
        self.y["项目总投资累计"] = self.running(invest)
        equity = self.Y("项目资本金")
        for i in range(N):
            equity[i] = self.at("资本金", i) + self.at("流动资金资本金", i)
        self.y["资本金累计"] = self.running(equity)
        loan = self.Y("借款")
        for i in range(N):
            loan[i] = self.at("长期借款", i) + self.at("流动资金借款", i) + self.at("其他借款", i)
        funds = self.Y("资金筹措")
        for i in range(N):
            funds[i] = equity[i] + loan[i]

    # ------------------------------------- storage and replacement investment
    def storage(self):
        """Storage built with the plant: power in kW or as a ratio of the
        capacity, capacity = power x duration, investment = capacity x unit
        cost spread over the construction years by their shares (all in the
        last construction year when the shares are all 0); O&M a rate of the
        storage invested so far, lease income power x price, both times the
        production rate; the replacement in the given operation year at a
        share of the first cost; its own straight-line life."""
        N, B = self.N, self.B
        on = self.S("配储") != 0
        names = ("储能建设投资", "储能运维费", "储能容量租赁收入", "储能更换投资", "储能折旧费", "储能固定资产净值")
        for n in names:
            self.y[n] = [0.0] * N
        power = 0.0
        if on:
            if self.S("储能功率计算方式") != 0:
                power = self.S("储能配置比例") * self.S("装机容量")
            else:
                power = self.S("储能功率")
        kwh = power * self.S("储能时长")
        self.s["储能额定功率"] = power
        self.s["储能容量"] = kwh
        if not on:
            return
        first = kwh * self.S("储能单位造价") / 10000
        shares = [self.at("储能投资分年比例", i) for i in range(B)]
        total_share = sum(shares)
        for i in range(B):
            if total_share != 0:
                self.y["储能建设投资"][i] = first * shares[i] / total_share
            elif i == B - 1:
                self.y["储能建设投资"][i] = first
        p = self.Y("投产率")
        built = 0.0
        for i in range(N):
            built += self.y["储能建设投资"][i]
            self.y["储能运维费"][i] = self.S("储能运维费率") * built * p[i]
            self.y["储能容量租赁收入"][i] = power * self.S("储能容量租赁价格") / 10000 * p[i]
        year = round_half_even(self.S("储能更换年份"))
        if year >= 1 and B + year - 1 < N:
            self.y["储能更换投资"][B + year - 1] = first * self.S("储能更换费用比例")
        life = round_half_even(self.S("储能折旧年限"))
        salvage = self.S("固定资产净残值率")
        cost = charged = 0.0
        for i in range(N):
            cost += self.y["储能建设投资"][i]
            d = 0.0
            if life >= 1 and (i < B or i - B < life):
                d = (1 - salvage) * cost * p[i] / life
            d = min(d, cost - charged)
            charged += d
            self.y["储能折旧费"][i] = d
            self.y["储能固定资产净值"][i] = cost - charged

    def replacement_investment(self):
        """The amounts entered for the operation years plus the storage
        replacement.  Expensed: a cost of its year.  Capitalised: each amount
        of year j is charged in equal parts in years j ... N-1."""
        N, B = self.N, self.B
        expensed = self.S("维持运营投资处理方式") != 0
        total = [(self.at("维持运营投资（金额）", i) if i >= B else 0.0) + self.at("储能更换投资", i)
                 for i in range(N)]
        self.y["维持运营投资"] = total
        self.y["维持运营投资（费用化）"] = [v if expensed else 0.0 for v in total]
        fee = [0.0] * N
        net = [0.0] * N
        if not expensed:
            for j in range(N):
                for i in range(j, N):
                    fee[i] += total[j] / (N - j)
            for i in range(N):
                net[i] = sum(total[: i + 1]) - sum(fee[: i + 1])
        self.y["维持运营投资折旧费"] = fee
        self.y["维持运营投资净值"] = net

    def long_term_rate(self):
        """The nominal rate compounded m times a year: (1 + r/m)^m - 1."""
        r, m = self.S("长期借款利率"), round_half_even(self.S("长期借款年计息次数"))
        return r if m <= 1 else (1 + r / m) ** m - 1

    def construction_interest(self):
        N, B = self.N, self.B
        r = self.long_term_rate()
        # The year's loan bears interest for half the year (drawn through it)
        # or for the whole year (drawn at its start).
        h = 1.0 if self.S("建设期借款提款方式") == 1 else 2.0
        start = self.S("建设起始月")
        last_months = self.S("建设末年施工月数")
        amount_mode = self.S("资本金投入方式") != 0
        w = self.S("资本金投入比例")
        interest, expensed = self.Y("建设期利息"), self.Y("建设期利息（财务费用）")
        principal, equity, loan = self.Y("长期借款本金"), self.Y("资本金"), self.Y("长期借款")
        O = 0.0
        for i in range(B):
            # construction share of the year
            A = 1.0
            if i == 0 and B > 1:
                A = (13 - start) / 12
            if i == B - 1:
                A = last_months / 12
            # share of the construction months before the first connection
            V = self.pre_operation_share(i, start, last_months)
            m = self.at("分割系数", i)
            if amount_mode:
                E = self.at("投入资本金（金额）", i)
                equity[i] = E
                L = self.at("建设投资", i) + self.at("储能建设投资", i) - E
                if L <= 0:
                    L = 0.0
                principal[i] = L
                I = r * V * (O + L * A / h) + r * m * (1 - V) * L * A / h
                F = r * L * A / h * (1 - V) * (1 - m)
            else:
                K = self.at("建设投资", i) + self.at("储能建设投资", i)
                if K <= 0:
                    equity[i] = 0.0
                    principal[i] = 0.0
                    I = O * r * V * A
                    F = 0.0
                    L = 0.0
                else:
                    if self.S("资本金比例计算基数") == 1:
                        # w of the investment alone; the loan pays the interest
                        equity[i] = w * K
                        L = K - equity[i]
                        I = r * V * (O + L * A / h) + r * m * (1 - V) * L * A / h
                    else:
                        G = (1 - w) * K * A
                        if r == 0:
                            I = 0.0  # the limit of the closed form
                        else:
                            I = (h * O * V + G * V + G * (1 - V) * m) / (h / r + A * w * V + (1 - V) * A * m * w)
                        equity[i] = w * (K + I)
                        L = K - equity[i]
                    principal[i] = L
                    F = L * A / h * (1 - V) * (1 - m) * r
            interest[i] = I
            expensed[i] = F
            loan[i] = L + I
            O += L + I
        for i in range(B, N):
            interest[i] = expensed[i] = principal[i] = equity[i] = 0.0

    def pre_operation_share(self, i, start, last_months):
        B = self.B
        if self.S("并网发电方式") == 1:
            return 1.0
        if i > 0 and self.at("本年装机合计", i - 1) > 0:
            return 0.0
        if i == 0 and B >= 2:
            a, c = round_half_even(start), 12
            b = 13 - a
        else:
            a, c, b = 1, 12, 12
            if i == B - 1:
                b = round_half_even(last_months)
                a = round_half_even(start) if i == 0 else 1
                c = a + b - 1
        if c > 12:
            return 1.0
        for k in range(1, 12):
            if a <= k <= c and self.month(k, i) > 0:
                return (k + 1 - a) / b
        return 1.0

    def working_capital(self):
        N, B = self.N, self.B
        q, C, w = self.S("流动资金率"), self.S("装机容量"), self.S("流动资本金比例")
        wc = self.Y("流动资金")
        dec = lambda i: self.month(12, i) if i >= 0 else 0.0  # noqa: E731
        # Next-month connection: the working capital of a unit comes with its
        # connection, the month after installation, so December's units count
        # in the following year.
        for i in range(N):
            if self.S("并网发电方式") != 0:
                if i == B - 1:
                    wc[i] = 0.0 if dec(B - 1) > 0 else q * C / 10000
                elif i == B:
                    wc[i] = q * C / 10000 if dec(B - 1) > 0 else 0.0
                else:
                    wc[i] = 0.0
            else:
                if i < B:
                    wc[i] = q * (self.at("本年装机合计", i) - dec(i) + dec(i - 1)) / 10000
                elif i == B:
                    wc[i] = q * dec(B - 1) / 10000 if B > 0 else 0.0
                else:
                    wc[i] = 0.0
        self.y["流动资金资本金"] = [w * v for v in wc]
        self.y["流动资金借款"] = [(1 - w) * v for v in wc]
        self.y["流动资金累计"] = self.running(wc)

    # ----------------------------------------------------------- loans
    def long_term_loan(self):
        N, B = self.N, self.B
        r = self.long_term_rate()
        n = round_half_even(self.S("预定还款期"))
        if B + n > N:
            raise CalcError("预定还款期超过运营期")
        method = round_half_even(self.S("借款还本付息方式"))
        # Grace years pay interest only; the principal is repaid in the rest.
        # A plan of principal has none: it says itself when nothing is repaid.
        g = 0 if method == 3 else max(0, round_half_even(self.S("宽限期")))
        names = ["长期借款期初借款余额", "长期借款本年还本", "长期借款本年付息",
                 "长期借款当期还本付息", "长期借款期末借款余额"]
        start, princ, intr, paid, end = (self.Y(x) for x in names)
        for v in (start, princ, intr, paid, end):
            for i in range(N):
                v[i] = 0.0
        P = sum(self.at("长期借款", i) for i in range(B))
        E = P
        if g >= n and P != 0:
            raise CalcError("宽限期应小于预定还款期")
        if method == 3:
            planned = sum(self.at("长期借款还本计划", j) for j in range(B, B + n))
            if abs(planned - P) > 0.01:
                raise CalcError("还本计划合计与长期借款不符")
        k = n - g  # years that repay principal
        # A plan's last year with principal closes the loan (its rounding).
        closing = B + n - 1
        while method == 3 and closing > B and not self.at("长期借款还本计划", closing) > 0:
            closing -= 1
        if method == 0 and k > 0:
            # At rate 0 the annuity is the principal spread evenly.
            Q = P / k if r == 0 else P * r * (1 + r) ** k / ((1 + r) ** k - 1)
        for j in range(B, B + n):
            start[j] = E
            intr[j] = r * E
            if j < B + g or method == 2:
                # method 2: the year's funds decide it later (repayment_capacity)
                princ[j] = 0.0
            elif method == 3:
                princ[j] = E if j == closing else min(max(self.at("长期借款还本计划", j), 0.0), E)
            elif method == 0:
                princ[j] = Q - intr[j]
            else:
                princ[j] = P / k
                intr[j] = r * (1 - (j - B - g) / k) * P
            paid[j] = princ[j] + intr[j]
            end[j] = E - princ[j]
            E = end[j]

    def repayment_capacity(self):
        """Method 2: each repayment year after the grace years repays the
        net profit + depreciation + amortisation − profit payable (at least
        0, at most what is owed); the last year repays whatever is left."""
        N, B = self.N, self.B
        funds = self.Y("可用于还款的资金")
        for i in range(N):
            funds[i] = 0.0
        self.s["最大偿还能力未还本金"] = 0.0
        if round_half_even(self.S("借款还本付息方式")) != 2:
            return
        n = round_half_even(self.S("预定还款期"))
        g = max(0, round_half_even(self.S("宽限期")))
        E = sum(self.at("长期借款", i) for i in range(B))
        if n < 1 or E == 0 or g >= n:
            return
        r = self.long_term_rate()
        for j in range(B + g, B + n):
            self.Y("长期借款期初借款余额")[j] = E
            self.Y("长期借款本年付息")[j] = r * E
            self.finance_fee()
            self.total_cost()
            self.total_profit()
            self.income_tax()
            self.net_profit()
            self.profit_distribution()
            f = max(0.0, self.at("净利润", j) + self.at("折旧费", j) + self.at("摊销费", j)
                    - self.at("应付利润", j))
            funds[j] = f
            repaid = min(f, E)
            if j == B + n - 1:
                self.s["最大偿还能力未还本金"] = E - repaid
                repaid = E
            self.Y("长期借款本年还本")[j] = repaid
            self.Y("长期借款当期还本付息")[j] = r * E + repaid
            E -= repaid
            self.Y("长期借款期末借款余额")[j] = E

    def liquidity_loan(self):
        N = self.N
        r = self.S("流动资金借款年利率")
        S = 0.0
        for i in range(N):
            S += self.at("流动资金借款", i)
            self.Y("流动资金期初借款余额")[i] = S
            self.Y("流动资金本年还本")[i] = S if i == N - 1 else 0.0
            self.Y("流动资金本年付息")[i] = r * S
            self.Y("流动资金当期还本付息")[i] = r * S + self.Y("流动资金本年还本")[i]
            self.Y("流动资金期末借款余额")[i] = S - self.Y("流动资金本年还本")[i]

    def short_loan_schedule(self):
        r = self.S("短期借款年利率")
        loans = self.Y("短期借款")
        for i in range(self.N):
            self.Y("短期借款期初借款余额")[i] = loans[i]
            if i > 0:
                self.Y("短期借款本年还本")[i] = loans[i - 1]
                self.Y("短期借款本年付息")[i] = r * loans[i - 1]
                self.Y("短期借款当期还本付息")[i] = self.Y("短期借款期末借款余额")[i - 1]
            else:
                self.Y("短期借款本年还本")[i] = 0.0
                self.Y("短期借款本年付息")[i] = 0.0
                self.Y("短期借款当期还本付息")[i] = 0.0
            self.Y("短期借款期末借款余额")[i] = (1 + r) * loans[i]

    def short_term_loan(self):
        N = self.N
        r = self.S("短期借款年利率")
        surplus = self.Y("累计盈余资金")
        if not any(v < 0 for v in surplus):
            return
        loans = self.Y("短期借款")
        passes = 0
        while True:
            for i in range(N):
                self.Y("短期借款本年还本")[i] = loans[i - 1] if i > 0 else 0.0
                self.Y("短期借款本年付息")[i] = loans[i - 1] * r if i > 0 else 0.0
            self.finance_fee()
            self.total_cost()
            self.income_tax_rate()
            self.total_profit()
            self.income_tax()
            self.net_profit()
            self.profit_distribution()
            self.manage_cash_flow()
            self.invest_cash_flow()
            self.principal_repayment()
            self.financing_cash_flow()
            self.net_cash_flow()
            changed = False
            for i in range(N):
                v = surplus[i]
                if v > 1e13 or v < -1e9:
                    raise CalcError("计算短期借款数值越界，请调整参数后重新计算！")
                if round4(v) < 0:
                    if 1 - r != 0:
                        loans[i] = abs(v) / (1 - r)
                        changed = True
                        break
                    loans[i] = 0.0
                    raise CalcError("计算出错，短期借款年利率不能为100%！")
            passes += 1
            if passes > 200 * N:
                raise CalcError("计算短期借款数值越界，请调整参数后重新计算！")
            if not changed:
                return

    def principal_repayment(self):
        for i in range(self.N):
            self.Y("借款本金偿还")[i] = (self.at("长期借款本年还本", i) + self.at("流动资金本年还本", i)
                                   + self.at("短期借款本年还本", i))

    def finance_fee(self):
        for i in range(self.N):
            interest = (self.at("长期借款本年付息", i) + self.at("流动资金本年付息", i)
                        + self.at("短期借款本年付息", i) + self.at("建设期利息（财务费用）", i))
            self.Y("利息支出")[i] = interest
            self.Y("财务费用")[i] = (self.at("汇兑净损失", i) + interest + self.at("借款相关手续费", i)
                                 + self.at("筹资发生的其他费用", i))

    # ------------------------------------------------------------ cost
    def deductible_construction_vat(self):
        t = self.S("增值税率")
        for i in range(self.N):
            self.Y("建设投资中可抵扣增值税")[i] = self.at("可抵扣的设备购置费", i) * t / (1 + t)

    def costs_before_depreciation(self):
        C = self.S("装机容量")
        p = self.Y("投产率")
        for i in range(self.N):
            if self.S("材料费计算方式") != 0:
                self.Y("材料费")[i] = self.at("材料费（金额）", i)
            else:
                self.Y("材料费")[i] = C * self.S("材料费率") / 10000 * p[i]
            if self.S("人工费计算方式") != 0:
                self.Y("人工费")[i] = self.at("人工费（金额）", i)
            else:
                self.Y("人工费")[i] = (self.S("风电场定员") * self.S("人工工资")
                                    * (1 + self.S("福利费用系数")) / 10000 * p[i])

    def depreciation(self):
        N, B = self.N, self.B
        s = self.S("固定资产净残值率")
        d = round_half_even(self.S("折旧年限"))
        p = self.Y("投产率")
        fee, gross, gross_ex, net = (self.Y(x) for x in (
            "折旧费", "固定资产原值", "固定资产原值（扣除所含的建设期利息）", "固定资产净值"))
        K = Z = W = 0.0
        # The maintenance base leaves out all construction interest the
        # assets contain: to date in a construction year, of every
        # construction year afterwards.
        interest_to_date = 0.0
        # The charge never takes the net value below 0, in construction years
        # too; a period below one year charges nothing.
        for i in range(N):
            if i < B:
                X = (self.at("建设投资", i) - self.at("无形资产", i) - self.at("其他资产", i)
                     - self.at("建设投资中可抵扣增值税", i))
                K += X + self.at("建设期利息", i)
                interest_to_date += self.at("建设期利息", i)
                D = (1 - s) * K * p[i] / d if d >= 1 else 0.0
                fee[i] = min(D, K - Z)
                gross[i] = W + X + self.at("建设期利息", i)
                gross_ex[i] = gross[i] - interest_to_date
            else:
                if d >= 1 and i < B + d:
                    fee[i] = min((1 - s) * K * p[i] / d, K - Z)
                else:
                    fee[i] = 0.0
                gross[i] = K
                gross_ex[i] = K - sum(self.at("建设期利息", j) for j in range(B))
            Z += fee[i]
            net[i] = K - Z
            W = net[i]
        # The storage and a capitalised replacement investment are fixed
        # assets of their own: their charges and net values join the plant's,
        # their cost its gross value (a construction year: the storage's net
        # value before plus what the year adds); the maintenance base stays
        # the plant's.
        capitalised = self.S("维持运营投资处理方式") == 0
        for i in range(N):
            fee[i] += self.at("储能折旧费", i) + self.at("维持运营投资折旧费", i)
            net[i] += self.at("储能固定资产净值", i) + self.at("维持运营投资净值", i)
            if i < B:
                gross[i] += self.at("储能固定资产净值", i - 1) + self.at("储能建设投资", i)
            else:
                gross[i] += sum(self.at("储能建设投资", j) for j in range(B))
                if capitalised:
                    gross[i] += sum(self.at("维持运营投资", j) for j in range(i + 1))

    def costs_after_depreciation(self):
        C = self.S("装机容量")
        p = self.Y("投产率")
        for i in range(self.N):
            rate = self.at("修理费率各年不同", i) if self.S("修理费计算方式") != 0 else self.S("修理费率各年相同")
            self.Y("修理费")[i] = rate * self.at("固定资产原值（扣除所含的建设期利息）", i) * p[i]
            rate = self.at("保险费率各年不同", i) if self.S("保险费计算方式") != 0 else self.S("保险费率各年相同")
            self.Y("保险费")[i] = rate * self.at("固定资产原值", i) * p[i]
            self.Y("其他费用")[i] = (C * self.S("其他费用率") / 10000 * p[i] + self.at("土地租用费", i)
                                 + self.at("海域使用金", i))

    def amortisation(self):
        N, B = self.N, self.B
        c = round_half_even(self.S("无形资产摊销年限"))
        e = round_half_even(self.S("其他资产摊销年限"))
        S = T = 0.0
        for i in range(B):
            S += self.at("无形资产", i)
            T += self.at("其他资产", i)
            self.Y("摊销费")[i] = 0.0
            self.Y("无形资产净值")[i] = S
            self.Y("其他资产净值")[i] = T
        F, G = S, T
        for j in range(B, N):
            a = S / c if j < B + c else 0.0
            F -= a
            b = T / e if j < B + e else 0.0
            G -= b
            self.Y("摊销费")[j] = a + b
            self.Y("无形资产净值")[j] = F
            self.Y("其他资产净值")[j] = G

    def operating_cost(self):
        for i in range(self.N):
            self.Y("经营成本")[i] = (self.at("人工费", i) + self.at("材料费", i) + self.at("修理费", i)
                                 + self.at("保险费", i) + self.at("其他费用", i) + self.at("合资企业租赁费", i)
                                 + self.at("储能运维费", i))

    def total_cost(self):
        for i in range(self.N):
            fixed = (self.at("修理费", i) + self.at("人工费", i) + self.at("折旧费", i) + self.at("摊销费", i)
                     + self.at("保险费", i) + self.at("其他费用", i) + self.at("财务费用", i)
                     + self.at("储能运维费", i) + self.at("维持运营投资（费用化）", i))
            self.Y("总成本费用")[i] = fixed + self.at("材料费", i) + self.at("合资企业租赁费", i)
            self.Y("固定成本")[i] = fixed
            self.Y("可变成本")[i] = self.at("材料费", i)
        self.y["固定成本累计"] = self.running(self.Y("固定成本"))
        self.y["可变成本累计"] = self.running(self.Y("可变成本"))

    def deductible_vat(self):
        for i in range(self.N):
            ops = self.at("材料费进项税额", i) + self.at("修理费进项税额", i)
            self.Y("总成本费用进项税额")[i] = ops
            self.Y("增值税可抵扣税额")[i] = self.at("建设投资中可抵扣增值税", i) + ops

    # ------------------------------------------------------- revenue
    def net_elec(self):
        N, B = self.N, self.B
        C, h = self.S("装机容量"), self.S("年有效利用小时数")
        # the storage's losses take their share of the output
        keep = 1 - self.S("储能损耗率") if self.S("配储") != 0 else 1.0
        if self.S("上网电量计算方式") != 0:
            for i in range(N):
                self.Y("年上网电量")[i] = self.at("上网电量（输入）", i) * keep
            self.s["年上网电量2"] = sum(self.at("年上网电量", i) for i in range(B, N)) / (N - B)
            for i in range(N):
                self.Y("发电量（折减前）")[i] = self.at("上网电量（输入）", i)
        else:
            for i in range(N):
                gross = C * h * self.at("投产率", i)
                self.Y("发电量（折减前）")[i] = gross
                if self.S("发电折减计算方式") == 1:
                    # Linear degradation from the first operation year (the
                    # years before it count as the first), then curtailment.
                    k = max(i - B + 1, 1)
                    kept = max(1 - self.S("首年衰减率") - (k - 1) * self.S("逐年衰减率"), 0.0)
                    if self.S("限电率各年是否相同") != 0:
                        curtailed = self.at("限电率各年不同", i)
                    else:
                        curtailed = self.S("限电率各年相同")
                    self.Y("折减后发电系数")[i] = kept * (1 - curtailed)
                    self.Y("衰减损失电量")[i] = gross * (1 - kept)
                    self.Y("限电损失电量")[i] = gross * kept * curtailed
                self.Y("年上网电量")[i] = C * h * self.at("投产率", i) * self.at("折减后发电系数", i) * keep
            self.s["年上网电量2"] = C * h * keep
        # Green certificates: MWh certified × price (元/MWh), in 万元.
        for i in range(N):
            same = self.S("绿证各年是否相同") == 0
            price = self.S("绿证价格各年相同") if same else self.at("绿证价格各年不同", i)
            share = self.S("绿证比例各年相同") if same else self.at("绿证比例各年不同", i)
            self.Y("绿证收入")[i] = self.at("年上网电量", i) / 1000 * share * price / 10000

    def subsidies(self):
        t = self.S("增值税率")
        for kind in ("应税", "免税"):
            k = round_half_even(self.S("电价补贴项（%s）" % kind))
            per_year = self.S("电价补贴输入方式（%s）" % kind) != 0
            out = self.Y("电价补贴收入（%s）" % kind)
            for i in range(self.N):
                rate = 0.0
                if 1 <= k <= 5:
                    for item in range(1, k + 1):
                        if per_year:
                            rate += self.at("电价补贴%d各年不同（%s）" % (item, kind), i)
                        else:
                            rate += self.S("电价补贴%d各年相同（%s）" % (item, kind))
                out[i] = self.at("年上网电量", i) * rate / (1 + t) / 10000
        for i in range(self.N):
            if self.S("CDM项目") != 0:
                self.Y("CDM收益")[i] = (self.S("CER价格（欧元）") * self.S("汇率") * self.S("排放因子")
                                      * self.at("年上网电量", i) / 10000000)
            else:
                self.Y("CDM收益")[i] = 0.0
        for i in range(self.N):
            self.Y("电价补贴收入")[i] = (self.at("电价补贴收入（免税）", i) + self.at("电价补贴收入（应税）", i)
                                     + self.at("CDM收益", i))
            self.Y("免税补贴收入")[i] = self.at("补贴收入（万元）", i) + self.at("电价补贴收入（免税）", i)

    def reclaimed(self):
        N = self.N
        for i in range(N):
            self.Y("回收固定资产余值")[i] = self.at("固定资产净值", i) if i == N - 1 else 0.0
            self.Y("回收流动资金")[i] = self.at("流动资金累计", i) if i == N - 1 else 0.0

    def tariff(self):
        N = self.N
        h = self.S("年有效利用小时数")
        method = self.S("电价输入方式")
        if method not in (0, 3) or (method == 3 and self.S("机制电价计算方式") != 0):
            raise CalcError("this model covers entered tariffs and entered mechanism prices only")
        price = self.Y("电价（含增值税）")
        if method == 3:
            # Market pricing: during the term (from the first operation
            # year; earlier output too) the mechanism share of the output at
            # the mechanism price, the rest at the market price; afterwards
            # all at the market price.
            term = round_half_even(self.S("机制电价执行年限"))
            mechanism = self.S("机制电价（含增值税）")
            for i in range(N):
                if self.S("市场电价各年是否相同") != 0:
                    market = self.at("市场电价各年不同（含增值税）", i)
                else:
                    market = self.S("市场电价各年相同（含增值税）")
                if term >= 1 and i < self.B + term:
                    if self.S("机制电量比例各年是否相同") != 0:
                        share = self.at("机制电量比例各年不同", i)
                    else:
                        share = self.S("机制电量比例各年相同")
                else:
                    share = 0.0
                price[i] = share * mechanism + (1 - share) * market
                self.Y("机制电量")[i] = self.at("年上网电量", i) * share
        elif self.plant == "wind":
            if self.S("两阶段电价") != 0:
                H1, P1, P2 = self.S("第一阶段小时数"), self.S("第一阶段电价"), self.S("第二阶段电价")
                G, crossed = 0.0, False
                stage = self.Y("两阶段各年电价")
                for i in range(N):
                    G_prev = G
                    G = G + self.at("投产率", i) * h * self.at("折减后发电系数", i)
                    if crossed:
                        stage[i] = P2
                    elif H1 >= G:
                        stage[i] = P1
                    else:
                        stage[i] = ((H1 - G_prev) * P1 + (G - H1) * P2) / (G - G_prev)
                        crossed = True
                for i in range(N):
                    price[i] = stage[i]
            else:
                self.entered_tariff(price)
        else:
            if self.S("并网光伏发电系统类别") != 0:
                if self.S("并网模式") != 0:
                    value = self.S("脱硫燃煤收购电价（含增值税）")
                else:
                    if self.S("电价政策") == 0:
                        local = self.S("本地电价（含增值税）")
                    else:
                        local = (self.S("尖峰小时数") * self.S("尖峰电价（含增值税）")
                                 + self.S("高峰小时数") * self.S("高峰电价（含增值税）")
                                 + self.S("平段小时数") * self.S("平段电价（含增值税）")
                                 + self.S("低谷小时数") * self.S("低谷电价（含增值税）")) / h
                    value = (self.S("脱硫燃煤收购电价（含增值税）") * self.S("上网比例")
                             + self.S("自发自用比例") * local)
                for i in range(N):
                    price[i] = value
            else:
                self.entered_tariff(price)
        t = self.S("增值税率")
        for i in range(N):
            self.Y("电价（不含增值税）")[i] = price[i] / (1 + t)

    def entered_tariff(self, price):
        for i in range(self.N):
            if self.S("电价各年是否相同") != 0:
                price[i] = self.at("电价各年不同输入值", i)
            else:
                price[i] = self.S("电价各年相同输入值")

    def sales(self):
        t = self.S("增值税率")
        for i in range(self.N):
            power = self.at("电价（不含增值税）", i) * self.at("年上网电量", i) / 10000
            self.Y("售电收入")[i] = power
            self.Y("销售收入")[i] = (power + self.at("其他收入", i) + self.at("储能容量租赁收入", i)
                                   + self.at("绿证收入", i))
            self.Y("增值税销项税额")[i] = t * self.Y("销售收入")[i]
        self.y["销售收入累计"] = self.running(self.Y("销售收入"))

    def subsidy_sums(self):
        for i in range(self.N):
            self.Y("应税补贴收入")[i] = (self.at("增值税即征即退", i) + self.at("电价补贴收入（应税）", i)
                                     + self.at("CDM收益", i))
            self.Y("补贴收入")[i] = self.Y("应税补贴收入")[i] + self.at("免税补贴收入", i)

    def average_tariff(self):
        B, N = self.B, self.N
        # The certificates are no tariff.
        R = sum(self.at("销售收入", i) - self.at("绿证收入", i) for i in range(B, N))
        E = sum(self.at("年上网电量", i) for i in range(B, N))
        self.s["经营期平均电价（不含增值税）"] = div(R * 10000, E)
        self.s["经营期平均电价（含增值税）"] = (1 + self.S("增值税率")) * div(R * 10000, E)

    # ---------------------------------------------------------- taxes
    def vat(self):
        T = 0.0
        acc = 0.0
        for i in range(self.N):
            S = self.at("增值税销项税额", i)
            U = self.at("增值税可抵扣税额", i) + T
            if S > U:
                deducted, V, T = U, S - U, 0.0
            else:
                deducted, V, T = S, 0.0, U - S
            self.Y("增值税进项税额")[i] = deducted
            self.Y("应交增值税")[i] = -T if T > 0 else 0.0
            # The input VAT of the investment deducted in the year.
            diff = deducted - self.at("总成本费用进项税额", i)
            self.Y("固定资产增值税抵扣")[i] = diff if diff > 0 else 0.0
            self.Y("应纳增值税额")[i] = V
            city = self.S("城市维护建设税率") * V
            edu = self.S("教育费附加费率") * V
            self.Y("城市维护建设税")[i] = city
            self.Y("教育费附加")[i] = edu
            self.Y("销售税金附加")[i] = city + edu
            acc += city + edu
            self.Y("销售税金附加累计")[i] = acc
            if self.S("增值税即征即退50%") == 1 and self.S("建设起始年") + i >= 2015:
                M = 0.5 * V
            else:
                M = V
            self.Y("增值税即征即退")[i] = V - M
            self.Y("增值税")[i] = M

    def income_tax_rate(self):
        N = self.N
        rate = self.Y("所得税率")
        for i in range(N):
            rate[i] = self.at("所得税率各年不同", i) if self.S("所得税率输入方式") != 0 else self.S("所得税率各年相同")
        revenue = self.Y("销售收入")
        if self.S("所得税优惠政策") == 0:
            for i in range(N):
                if revenue[i] <= 0:
                    rate[i] = 0.0
            return
        # The exemption window opens in the first year with revenue: c years
        # exempt, then d years at half the base rate.
        c = round_half_even(self.S("所得税免除年限"))
        d = round_half_even(self.S("所得税减半年限"))
        first = next((i for i in range(N) if revenue[i] > 0), None)
        for i in range(N):
            if revenue[i] <= 0:
                rate[i] = 0.0
            elif i < first + c:
                rate[i] = 0.0
            elif i < first + c + d:
                rate[i] = rate[i] / 2
        return

    def total_profit(self):
        for i in range(self.N):
            self.Y("利润总额")[i] = (self.at("销售收入", i) + self.at("应税补贴收入", i)
                                 - self.at("销售税金附加", i) - self.at("总成本费用", i))

    def income_tax(self):
        N = self.N
        profit = self.Y("利润总额")
        P = [v if v > 0 else 0.0 for v in profit]
        L = [0.0 if v > 0 else abs(v) for v in profit]
        O = [0.0] * N
        for i in range(N):
            if P[i] == 0:
                continue
            for j in range(i - 5, i):
                if j < 0:
                    continue
                if P[i] <= L[j]:
                    L[j] -= P[i]
                    O[i] += P[i]
                    P[i] = 0.0
                else:
                    O[i] += L[j]
                    P[i] -= L[j]
                    L[j] = 0.0
        for i in range(N):
            self.Y("弥补以前年度亏损")[i] = O[i]
            taxable = profit[i] - O[i]
            self.Y("应纳所得税额")[i] = taxable if taxable > 0 else 0.0
            self.Y("所得税")[i] = self.at("所得税率", i) * self.Y("应纳所得税额")[i]

    # ---------------------------------------------------------- profit
    def net_profit(self):
        a, b = self.S("法定盈余公积金比例"), self.S("任意盈余公积金比例")
        acc = 0.0
        for i in range(self.N):
            np_ = self.at("利润总额", i) - self.at("所得税", i)
            self.Y("净利润")[i] = np_
            Q = np_ if np_ > 0 else 0.0
            self.Y("提取法定盈余公积金")[i] = a * Q
            self.Y("提取任意盈余公积金")[i] = b * Q
            acc += a * Q + b * Q
            self.Y("累计盈余公积金")[i] = acc
            self.Y("税后净营业利润")[i] = np_ + self.at("利息支出", i) * (1 - self.at("所得税率", i))

    def profit_distribution(self):
        k = self.S("应付利润比例")
        for i in range(self.N):
            opening = self.at("未分配利润", i - 1) if i > 0 else 0.0
            self.Y("期初未分配的利润")[i] = opening
            available = opening + self.at("净利润", i)
            self.Y("可供分配的利润")[i] = available
            investors = available - self.at("提取法定盈余公积金", i)
            self.Y("可供投资者分配的利润")[i] = investors
            payable = min(investors, k * self.at("资本金累计", i))
            if payable <= 0:
                payable = 0.0
            self.Y("应付利润")[i] = payable
            self.Y("未分配利润")[i] = investors - self.at("提取任意盈余公积金", i) - payable

    # ------------------------------------------------------- cash flow
    def manage_cash_flow(self):
        # VAT leaves as the operating input VAT and the VAT payable (the
        # refund comes back with the subsidies).
        for i in range(self.N):
            inflow = (self.at("增值税销项税额", i) + self.at("销售收入", i) + self.at("补贴收入", i)
                      + self.at("经营活动其他流入", i))
            outflow = (self.at("总成本费用进项税额", i) + self.at("经营成本", i) + self.at("销售税金附加", i)
                       + self.at("应纳增值税额", i) + self.at("所得税", i) + self.at("经营活动其他流出", i))
            self.Y("经营活动现金流入")[i] = inflow
            self.Y("经营活动现金流出")[i] = outflow
            self.Y("经营活动净现金流量")[i] = inflow - outflow

    def invest_cash_flow(self):
        # The subsidies in 万元 are operating inflows already (tax-exempt
        # subsidy income); only an acquisition's per-kWh subsidy is investing.
        for i in range(self.N):
            if self.sort == "purchase":
                inflow = self.at("年上网电量", i) * self.at("补贴收入（元/kWh）", i) / 10000
                self.Y("补贴收入（收购）")[i] = inflow + self.at("补贴收入（万元）", i)
            else:
                inflow = 0.0
            outflow = (self.at("流动资金", i) + self.at("建设投资", i) + self.at("投资活动其他流出", i)
                       + self.at("储能建设投资", i) + self.at("维持运营投资", i))
            self.Y("投资活动现金流入")[i] = inflow
            self.Y("投资活动现金流出")[i] = outflow
            self.Y("投资活动净现金流量")[i] = inflow - outflow

    def financing_cash_flow(self):
        for i in range(self.N):
            inflow = (self.at("长期借款本金", i) + self.at("项目资本金", i) + self.at("流动资金借款", i)
                      + self.at("债券", i) + self.at("短期借款", i) + self.at("筹资活动其他流入", i))
            # Interest leaves with the fees and exchange losses: the whole
            # financial expense.
            outflow = (self.at("借款本金偿还", i) + self.at("财务费用", i) + self.at("应付利润", i)
                       + self.at("筹资活动其他流出", i))
            self.Y("筹资活动现金流入")[i] = inflow
            self.Y("筹资活动现金流出")[i] = outflow
            self.Y("筹资活动净现金流量")[i] = inflow - outflow

    def net_cash_flow(self):
        acc = 0.0
        for i in range(self.N):
            v = (self.at("经营活动净现金流量", i) + self.at("投资活动净现金流量", i)
                 + self.at("筹资活动净现金流量", i))
            self.Y("净现金流量")[i] = v
            acc = self.at("累计盈余资金", i - 1) + v if i > 0 else v
            self.Y("累计盈余资金")[i] = acc

    def npv(self, flows, rate):
        out, acc = [], 0.0
        for i, cf in enumerate(flows):
            acc += cf * (1 + rate) ** (-(i + 1))
            out.append(acc)
        return out

    def project_cash_flows(self):
        N = self.N
        for i in range(N):
            self.Y("投资现金流入")[i] = (self.at("销售收入", i) + self.at("补贴收入", i)
                                     + self.at("固定资产增值税抵扣", i) + self.at("回收固定资产余值", i)
                                     + self.at("回收流动资金", i))
            self.Y("投资现金流出")[i] = (self.at("建设投资", i) + self.at("流动资金", i)
                                     + self.at("经营成本", i) + self.at("销售税金附加", i)
                                     + self.at("储能建设投资", i) + self.at("维持运营投资", i))
            self.Y("所得税前净现金流量")[i] = self.Y("投资现金流入")[i] - self.Y("投资现金流出")[i]
        before = self.Y("所得税前净现金流量")
        self.y["累计所得税前净现金流量"] = self.running(before)
        self.y["所得税前项目投资财务净现值"] = self.npv(before, self.S("所得税前项目投资基准收益率"))
        self.s["所得税前项目投资财务净现值Last"] = self.y["所得税前项目投资财务净现值"][-1]

        ebit_acc = 0.0
        # A negative EBIT: a negative adjusted tax, or (mode 1) no tax and
        # the loss set against the EBIT of the next five years, oldest first.
        ebits = [self.at("利润总额", i) + self.at("利息支出", i) for i in range(N)]
        taxed = list(ebits)
        if self.S("调整所得税计算方式") == 1:
            losses = [-v if v < 0 else 0.0 for v in ebits]
            for i in range(N):
                left = max(ebits[i], 0.0)
                for j in range(max(0, i - 5), i):
                    used = min(left, losses[j])
                    losses[j] -= used
                    left -= used
                taxed[i] = left
        for i in range(N):
            ebit = ebits[i]
            self.Y("息税前利润")[i] = ebit
            self.Y("调整所得税")[i] = self.at("所得税率", i) * taxed[i]
            self.Y("息税折旧摊销前利润")[i] = self.at("折旧费", i) + ebit + self.at("摊销费", i)
            if i >= self.B:
                ebit_acc += ebit
                self.Y("息税前利润累计")[i] = ebit_acc
            else:
                self.Y("息税前利润累计")[i] = 0.0

        adjusted = self.S("盈利分析所得税类型") != 0
        for i in range(N):
            tax = self.at("调整所得税", i) if adjusted else self.at("所得税", i)
            self.Y("所得税后净现金流量")[i] = before[i] - tax
        after = self.Y("所得税后净现金流量")
        self.y["累计所得税后净现金流量"] = self.running(after)
        self.y["所得税后项目投资财务净现值"] = self.npv(after, self.S("所得税后项目投资基准收益率"))
        self.s["所得税后项目投资财务净现值Last"] = self.y["所得税后项目投资财务净现值"][-1]

        for i in range(N):
            self.Y("资本金现金流出")[i] = (self.at("项目资本金", i) + self.at("借款本金偿还", i)
                                      + self.at("利息支出", i) + self.at("经营成本", i)
                                      + self.at("销售税金附加", i) + self.at("所得税", i)
                                      + self.at("维持运营投资", i))
            self.Y("资本金净现金流量")[i] = self.Y("投资现金流入")[i] - self.Y("资本金现金流出")[i]
        equity = self.Y("资本金净现金流量")
        self.y["资本金财务净现值"] = self.npv(equity, self.S("项目资本金基准收益率"))
        self.s["资本金财务净现值Last"] = self.y["资本金财务净现值"][-1]

    # --------------------------------------------------- balance sheet
    def balance_sheet(self):
        N, B = self.N, self.B
        bonds = inflow = 0.0
        self.s["资产负债率最大值"] = 0.0
        loan_balance = 0.0
        cost = 0.0  # fixed-asset cost of the construction years so far
        for i in range(N):
            current = self.at("流动资金累计", i - 1) + self.at("流动资金", i)
            self.Y("流动资产")[i] = current
            self.Y("流动资产总额")[i] = current + self.at("累计盈余资金", i)
            # Construction in progress: the cost so far of what is not yet
            # in production, within the net fixed assets.
            if i < B:
                cost += (self.at("建设投资", i) - self.at("无形资产", i) - self.at("其他资产", i)
                         - self.at("建设投资中可抵扣增值税", i) + self.at("建设期利息", i)
                         + self.at("储能建设投资", i))
                cip = cost * (1 - self.at("投产率", i))
                self.Y("在建工程")[i] = min(max(cip, 0.0), max(self.at("固定资产净值", i), 0.0))
            else:
                self.Y("在建工程")[i] = 0.0
            self.Y("无形及其他资产净值")[i] = self.at("无形资产净值", i) + self.at("其他资产净值", i)
            # Construction in progress is already in the net fixed assets.
            self.Y("资产")[i] = (self.Y("流动资产总额")[i] + self.at("固定资产净值", i)
                               + self.Y("无形及其他资产净值")[i])
            self.Y("流动负债总额")[i] = self.at("短期借款", i) + self.at("其他流动负债", i)
            loan_balance = (loan_balance + self.at("长期借款本金", i) - self.at("长期借款本年还本", i)
                            + self.at("建设期利息", i))
            self.Y("建设投资借款")[i] = loan_balance
        # Liabilities: the working-capital loan at its end-of-year balance,
        # and the bonds issued so far.
        for i in range(N):
            bonds += self.at("债券", i)
            debt = (self.Y("流动负债总额")[i] + self.Y("建设投资借款")[i]
                    + self.at("流动资金期末借款余额", i) + bonds)
            self.Y("负债")[i] = debt
            self.Y("负债小计")[i] = debt + self.at("应交增值税", i)
            self.Y("资产负债率")[i] = div(self.Y("负债小计")[i], self.Y("资产")[i])
            if self.Y("资产负债率")[i] > self.s["资产负债率最大值"]:
                self.s["资产负债率最大值"] = self.Y("资产负债率")[i]
        # Tax-exempt subsidies and investing inflows are cash that never
        # passes through profit: they add to owners' equity.
        for i in range(N):
            inflow += self.at("免税补贴收入", i) + self.at("投资活动现金流入", i)
            owners = (self.at("资本金累计", i) + self.at("资本公积", i) + self.at("累计盈余公积金", i)
                      + self.at("未分配利润", i) + inflow)
            self.Y("所有者权益")[i] = owners
            self.Y("负债及所有者权益")[i] = self.Y("负债小计")[i] + owners

    # ------------------------------------------------------ indicators
    def interest_cover(self):
        N, B = self.N, self.B
        n = round_half_even(self.S("预定还款期"))
        for i in range(N):
            ebit = self.at("利润总额", i) + self.at("利息支出", i)
            self.Y("息税前利润")[i] = ebit
            self.Y("息税折旧摊销前利润")[i] = ebit + self.at("折旧费", i) + self.at("摊销费", i)
            if B <= i < B + n:
                interest = self.at("利息支出", i)
                self.Y("利息备付率")[i] = div(ebit, interest)
                service = self.at("借款本金偿还", i) + interest
                self.Y("偿债备付率")[i] = div(self.Y("息税折旧摊销前利润")[i], service)
            else:
                self.Y("利息备付率")[i] = 0.0
                self.Y("偿债备付率")[i] = 0.0
        # Minimum and mean of the ratios of the repayment years with debt
        # service; the loan life cover: EBITDA while the long-term loan is
        # outstanding, discounted at its effective rate to the start of the
        # first repayment year, over the loan then outstanding.
        due = [self.Y("偿债备付率")[i] for i in range(B, min(B + n, N))
               if self.at("借款本金偿还", i) + self.at("利息支出", i) != 0]
        self.s["偿债备付率最小值"] = min(due) if due else "—"
        self.s["偿债备付率平均值"] = sum(due) / len(due) if due else "—"
        loan = self.at("长期借款期初借款余额", B) if B < N else 0.0
        if loan > 0:
            r = self.long_term_rate()
            pv, j = 0.0, B
            while j < N and self.at("长期借款期初借款余额", j) > 0:
                pv += self.Y("息税折旧摊销前利润")[j] * (1 + r) ** (-(j - B + 1))
                j += 1
            self.s["贷款期偿债覆盖率（LLCR）"] = pv / loan
        else:
            self.s["贷款期偿债覆盖率（LLCR）"] = "—"

    def eva(self):
        rate = self.S("资本成本率")
        prev = {"所有者权益": 0.0, "负债": 0.0, "在建工程": 0.0}
        prev_eva = 0.0
        for i in range(self.N):
            avg = {}
            for name in prev:
                avg[name] = (prev[name] + self.at(name, i)) / 2
                prev[name] = self.at(name, i)
            self.Y("平均所有者权益")[i] = avg["所有者权益"]
            self.Y("平均负债")[i] = avg["负债"]
            self.Y("平均在建工程")[i] = avg["在建工程"]
            cost = (avg["负债"] + avg["所有者权益"] - avg["在建工程"]) * rate
            self.Y("资本成本")[i] = cost
            value = self.at("税后净营业利润", i) - cost
            self.Y("EVA")[i] = value
            self.Y("EVA差")[i] = value - prev_eva
            prev_eva = value

    def indicators(self):
        """Rows 68 to 75 in their order; an IRR that cannot be computed
        stops the calculation there, as it stops the program's run."""
        N, B = self.N, self.B

        def rate_of_return(name, flow, guess, message):
            r = irr(self.Y(flow), guess)
            if r is None:
                raise CalcError(message)
            self.s[name] = r

        def payback(name, flow, cum):
            first = next((i for i in range(N) if self.Y(cum)[i] >= 0), None)
            if first is None:
                self.s[name] = N
            elif first == 0:
                self.s[name] = 1
            else:
                self.s[name] = first + div(abs(self.Y(cum)[first - 1]), self.Y(flow)[first])

        rate_of_return("所得税前项目投资财务内部收益率", "所得税前净现金流量", 0.07,
                       "该现金流量不能计算项目投资财务内部收益率（所得税前）！")
        rate_of_return("所得税后项目投资财务内部收益率", "所得税后净现金流量", 0.08,
                       "该现金流量不能计算项目投资财务内部收益率（所得税后）！")
        payback("所得税前项目投资回收期", "所得税前净现金流量", "累计所得税前净现金流量")
        payback("所得税后项目投资回收期", "所得税后净现金流量", "累计所得税后净现金流量")

        # Discounted payback: the same rule on the flows discounted at the
        # benchmark rate of their side, end of year i discounted by i + 1 years.
        def dynamic_payback(name, flow, rate):
            disc = [cf * (1 + rate) ** (-(i + 1)) for i, cf in enumerate(self.Y(flow))]
            cum = self.running(disc)
            first = next((i for i in range(N) if cum[i] >= 0), None)
            if first is None:
                self.s[name] = "—"  # never paid back: the indicator does not exist
            elif first == 0:
                self.s[name] = 1
            else:
                self.s[name] = first + div(abs(cum[first - 1]), disc[first])

        dynamic_payback("所得税前动态投资回收期", "所得税前净现金流量", self.S("所得税前项目投资基准收益率"))
        dynamic_payback("所得税后动态投资回收期", "所得税后净现金流量", self.S("所得税后项目投资基准收益率"))
        rate_of_return("项目资本金财务内部收益率", "资本金净现金流量", 0.08,
                       "该现金流量不能计算项目资本金财务内部收益率！")
        self.s["总投资收益率（ROI）"] = div(self.Y("息税前利润累计")[N - 1],
                                        self.Y("项目总投资累计")[N - 1] * self.S("运营期"))
        self.s["资本金净利润率（ROE）"] = div(sum(self.Y("净利润")[B:N]), (N - B) * self.Y("资本金累计")[N - 1])
        bep = div(self.Y("固定成本累计")[N - 1], self.Y("销售收入累计")[N - 1] - self.Y("可变成本累计")[N - 1]
                  - self.Y("销售税金附加累计")[N - 1])
        self.s["盈亏平衡点（生产能力利用率）"] = bep
        self.s["盈亏平衡点（产量）"] = self.S("年上网电量2") * bep

    def investment_tax_ratio(self):
        N, B = self.N, self.B
        self.s["投资利税率"] = div(sum(self.at("利润总额", i) + self.at("销售税金附加", i) for i in range(B, N)),
                                 (N - B) * sum(self.Y("项目总投资")))

    def lcoe(self):
        """Levelised cost: present costs over present output at the after-tax
        project benchmark rate, in 元/kWh, and its three parts."""
        rate = self.S("所得税后项目投资基准收益率")
        tax_name = "调整所得税" if self.S("盈利分析所得税类型") != 0 else "所得税"
        pv = {"E": 0.0, "I": 0.0, "O": 0.0, "T": 0.0}
        for i in range(self.N):
            d = (1 + rate) ** (-(i + 1))
            pv["E"] += self.at("年上网电量", i) * d
            pv["I"] += (self.at("建设投资", i) + self.at("储能建设投资", i) + self.at("维持运营投资", i)
                        + self.at("流动资金", i) - self.at("固定资产增值税抵扣", i)
                        - self.at("回收固定资产余值", i) - self.at("回收流动资金", i)) * d
            pv["O"] += self.at("经营成本", i) * d
            pv["T"] += (self.at("销售税金附加", i) + self.at(tax_name, i)) * d
        if pv["E"] > 0:
            parts = {k: pv[k] * 10000 / pv["E"] for k in "IOT"}
            total = (pv["I"] + pv["O"] + pv["T"]) * 10000 / pv["E"]
        else:
            parts, total = {k: 0.0 for k in "IOT"}, 0.0
        self.s["平准化度电成本（投资）"] = parts["I"]
        self.s["平准化度电成本（运维）"] = parts["O"]
        self.s["平准化度电成本（税费）"] = parts["T"]
        self.s["平准化度电成本（不含增值税）"] = total
        self.s["平准化度电成本（含增值税）"] = (1 + self.S("增值税率")) * total

    # ------------------------------------------------------------ runs
    def walk(self):
        """Every routine once, in the calculation order."""
        self.construction()
        self.long_term_loan()
        self.liquidity_loan()
        self.deductible_construction_vat()
        self.costs_before_depreciation()
        self.depreciation()
        self.costs_after_depreciation()
        self.amortisation()
        self.operating_cost()
        self.deductible_vat()
        self.net_elec()
        self.subsidies()
        self.reclaimed()
        self.tariff()
        self.sales()
        self.vat()
        self.income_tax_rate()
        self.subsidy_sums()
        self.repayment_capacity()
        self.short_term_loan()
        self.short_loan_schedule()
        self.principal_repayment()
        self.finance_fee()
        self.total_cost()
        self.total_profit()
        self.income_tax()
        self.net_profit()
        self.profit_distribution()
        self.manage_cash_flow()
        self.invest_cash_flow()
        self.financing_cash_flow()
        self.net_cash_flow()
        self.project_cash_flows()
        self.interest_cover()
        self.balance_sheet()
        self.eva()
        self.indicators()
        self.average_tariff()
        self.investment_tax_ratio()
        self.lcoe()

    def run(self):
        """A calculation: short-term loans and surplus funds start from 0;
        up to three walks while some year's surplus is negative."""
        self.y["短期借款"] = [0.0] * self.N
        self.y["累计盈余资金"] = [0.0] * self.N
        self.stopped = None
        try:
            for _ in range(3):
                self.walk()
                if not any(round4(v) < 0 for v in self.Y("累计盈余资金")):
                    break
        except CalcError as e:
            self.stopped = str(e)
        return self


# ---------------------------------------------------------------- report

def summary(model, with_years):
    out = {"stopped": model.stopped}
    for name in INDICATORS:
        out[name] = model.s.get(name)
    for name in SUMMED:
        out["sum:" + name] = sum(model.Y(name))
    out["balance:max|资产-负债及所有者权益|"] = max(
        abs(a - b) for a, b in zip(model.Y("资产"), model.Y("负债及所有者权益")))
    if with_years:
        out["years"] = {name: model.Y(name) for name in YEARLY}
    return out


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--template", default=DEFAULT_TEMPLATE)
    ap.add_argument("--project", choices=["wind", "pv", "both"], default="both")
    ap.add_argument("--set", dest="changes")
    ap.add_argument("--years", action="store_true")
    args = ap.parse_args(argv)
    changes = {}
    if args.changes:
        with open(args.changes, encoding="utf-8") as f:
            changes = json.load(f)
    plants = ["wind", "pv"] if args.project == "both" else [args.project]
    result = {}
    for plant in plants:
        project = new_project(args.template, plant)
        apply_inputs(project, changes)
        result[plant] = summary(Model(project).run(), args.years)
    json.dump(result, sys.stdout, ensure_ascii=False, indent=1)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
