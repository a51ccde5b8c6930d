/*
 * Builds and binds the long-term loan frame: four rate and period edits, a label with the
 * effective annual rate, four exclusive repayment-method radios with a description, the
 * construction drawing pair, and the repayment plan grid with its check. Each edit and radio group
 * is bound only when the project has its parameter. ShowMethod rewrites the description, shows the
 * plan grid and its check only for method 3, and reruns the check. Reload and LoadTable refresh
 * the effective rate or the check from stored values.
 */
#include "uFrameLongTermLoan.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/uFormula.h"
#include "store/uInputRules.h"
#include "store/uPubFunc.h"

namespace ravo::gui {

TFrameLongTermLoan::TFrameLongTermLoan(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  EdtRate = AddFormEdit(this, grid, 0, 0, "EdtRate", "长期借款利率：");
  EdtHK = AddFormEdit(this, grid, 0, 1, "EdtHK", "预定还款期（年）：");
  EdtPeriods = AddFormEdit(this, grid, 1, 0, "EdtPeriods", "年计息次数：");
  EdtGrace = AddFormEdit(this, grid, 1, 1, "EdtGrace", "宽限期（年）：");
  LbEffectiveRate = new QLabel(this);
  LbEffectiveRate->setObjectName("LbEffectiveRate");
  LbEffectiveRate->setToolTip("由长期借款利率（名义年利率）和年计息次数换算的实际年利率，建设期利息和还本付息按此计算");
  grid->addWidget(LbEffectiveRate, 2, 0, 1, 4);
  grid->setColumnMinimumWidth(2, 40);
  grid->setColumnStretch(5, 1);
  layout->addLayout(grid);
  TRadioRow mode = AddRadioRow(this, "还本付息方式：", "Rb1", "等额还本付息", "Rb2", "等额还本利息照付");
  Rb1 = mode.First;
  Rb2 = mode.Second;
  RbCapacity = new QRadioButton("按最大偿还能力", this);
  RbCapacity->setObjectName("RbCapacity");
  RbPlan = new QRadioButton("按还本计划", this);
  RbPlan->setObjectName("RbPlan");
  // Joining the first pair's group makes all four method buttons exclusive, so they map to the
  // values 0 to 3 of one parameter.
  Rb1->group()->addButton(RbCapacity);
  Rb1->group()->addButton(RbPlan);
  // Before the stretch that closes the row.
  mode.Layout->insertSpacing(mode.Layout->count() - 1, 16);
  // Each insert counts the row again, so every widget lands just before the closing stretch, in
  // order: spacing, capacity, spacing, plan.
  mode.Layout->insertWidget(mode.Layout->count() - 1, RbCapacity);
  mode.Layout->insertSpacing(mode.Layout->count() - 1, 16);
  mode.Layout->insertWidget(mode.Layout->count() - 1, RbPlan);
  layout->addLayout(mode.Layout);
  LbMethod = new QLabel(this);
  LbMethod->setObjectName("LbMethod");
  LbMethod->setWordWrap(true);
  layout->addWidget(LbMethod);
  TRadioRow drawing = AddRadioRow(this, "建设期借款提款方式：", "RbDrawMid", "年中提款（当年借款按半年计息）",
                                  "RbDrawStart", "年初提款（当年借款按全年计息）");
  RbDrawMid = drawing.First;
  RbDrawStart = drawing.Second;
  layout->addLayout(drawing.Layout);
  GrdPlan = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>, UpdateClass<TParamUpdate>);
  GrdPlan->setObjectName("GrdPlan");
  layout->addWidget(GrdPlan, 1);
  LbPlanCheck = new QLabel(this);
  LbPlanCheck->setObjectName("LbPlanCheck");
  LbPlanCheck->setWordWrap(true);
  layout->addWidget(LbPlanCheck);
  layout->addStretch(0);
}

void TFrameLongTermLoan::Init() {
  // One shared handler: the stored text, no range check.
  const struct {
    QLineEdit* Edit;
    const char* Param;
    int MaxLength;
  } edits[] = {{EdtRate, "长期借款利率", 12},
               {EdtHK, "预定还款期", 3},
               {EdtPeriods, "长期借款年计息次数", 2},
               {EdtGrace, "宽限期", 2}};
  // An edit whose parameter the project lacks stays unbound and empty instead of failing.
  for (auto& e : edits)
    if (FindParam(*this, e.Param))
      BindEdit(e.Edit, {.Param = e.Param,
                        .Filter = kfSignedDecimal,
                        .MaxLength = e.MaxLength,
                        .Class = UpdateClass<TParamUpdate>,
                        .Text = etStoredText});
  if (FindParam(*this, "借款还本付息方式"))
    BindRadios({Rb1, Rb2, RbCapacity, RbPlan}, "借款还本付息方式", UpdateClass<TParamUpdate>,
               [this](int method) { ShowMethod(method); }, {}, TParamRadios::rrOwnCommand);
  // The check of the plan compares it with the loan after construction.
  DependsOn({"建设期", "预定还款期"});
  if (FindParam(*this, "建设期借款提款方式"))
    BindRadios({RbDrawMid, RbDrawStart}, "建设期借款提款方式", UpdateClass<TParamUpdate>, {}, {},
               TParamRadios::rrOwnCommand);
  // The effective rate and the table are filled before ShowMethod, whose plan check runs only once
  // the plan label is visible.
  ShowEffectiveRate();
  RefreshTable();
  const TParameter* method = FindParam(*this, "借款还本付息方式");
  // With no method parameter the frame shows method 0, equal instalments.
  ShowMethod(method ? static_cast<int>(method->Value()) : 0);
}

void TFrameLongTermLoan::LoadTable() {
  // With no plan parameter no table is loaded, but the check is still asked; it returns at once
  // while the label is hidden.
  if (TParameter* plan = FindParam(*this, "长期借款还本计划")) LoadYearTable(GrdPlan, {plan}, CalcYears());
  ShowPlanCheck();
}

void TFrameLongTermLoan::Reload() {
  // The base reloads the bound controls first, so the rate and the check read the values just
  // restored.
  TFrameWithReload::Reload();
  ShowEffectiveRate();
  ShowPlanCheck();
}

// Everything the chosen method uses is shown, nothing else: the plan's
// table and its check only for the plan, the grace years not for it (the
// plan says itself which years repay nothing).
void TFrameLongTermLoan::ShowMethod(int method) {
  // Method 3 without a plan parameter hides the grid and its check as well, leaving only the
  // description.
  const bool plan = method == 3 && FindParam(*this, "长期借款还本计划");
  GrdPlan->setVisible(plan);
  LbPlanCheck->setVisible(plan);
  // Grace years apply to every method but the plan, whose zero entries mark the years with no
  // repayment.
  EdtGrace->setEnabled(method != 3);
  switch (method) {
    case 2:
      LbMethod->setText("按最大偿还能力：还款期内每年以可用于还款的资金（净利润＋折旧费＋摊销费－应付利润）偿还本金，"
                        "至多还清余额；还款期末仍未还清的本金在还款期最后一年一次偿还，计算时给出提示。");
      break;
    case 3:
      LbMethod->setText("按还本计划：在下表输入运营期各年偿还的本金（万元），预定还款期内各年之和应等于还款期初的长期借款"
                        "（含建设期利息）；宽限期不适用，不还本的年份输入0。");
      break;
    case 1: LbMethod->setText("等额还本利息照付：还款期内每年偿还相同的本金，利息按年初余额计算。"); break;
    default: LbMethod->setText("等额还本付息：还款期内每年还本付息额相同。"); break;
  }
  ShowPlanCheck();
}

void TFrameLongTermLoan::ShowPlanCheck() {
  // A hidden plan label skips the check, so other methods never call RepaymentPlanRefusal.
  if (!LbPlanCheck->isVisibleTo(this)) return;
  const std::string refused = RepaymentPlanRefusal(PM());
  // An empty refusal means the plan's total matches the loan at the start of repayment.
  if (refused.empty()) {
    LbPlanCheck->setStyleSheet({});
    LbPlanCheck->setText("还本计划合计与还款期初的长期借款相符（长期借款取自最近一次计算的结果）。");
  } else {
    LbPlanCheck->setStyleSheet("color: #b00020;");
    LbPlanCheck->setText(QString::fromStdString(refused + "（长期借款取自最近一次计算的结果，修改投资或融资后请重新计算。）"));
  }
}

void TFrameLongTermLoan::ShowEffectiveRate() {
  const TParameter* rate = FindParam(*this, "长期借款利率");
  const TParameter* periods = FindParam(*this, "长期借款年计息次数");
  // If either the rate or the compounding count is missing, the label is cleared rather than
  // showing a rate made from one value.
  if (!rate || !periods) {
    LbEffectiveRate->clear();
    return;
  }
  const Extended effective = EffectiveAnnualRate(rate->Value(), periods->Value());
  // The effective rate is shown as a percentage with four decimals: 0.0617 shows as
  // "实际年利率：6.1700%".
  LbEffectiveRate->setText(QString::fromStdString("实际年利率：" + FormatFixed(effective * 100, 4) + "%"));
}

RAVO_REGISTER_FRAME(TFrameLongTermLoan);

}  // namespace ravo::gui
