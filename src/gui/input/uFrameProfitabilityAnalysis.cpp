#include "uFrameProfitabilityAnalysis.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "store/uRateLabel.h"
#include "store/uProjectInfo.h"


namespace ravo::gui {

TFrameProfitabilityAnalysis::TFrameProfitabilityAnalysis(const TFrameContext& context, QWidget* parent)
    : TFrameBase(context, parent) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setHorizontalSpacing(24);
  layout->setVerticalSpacing(6);
  // One choice on one line, then the indicators it applies to, listed
  // under it (beside three labels it read as one choice per label).
  layout->addWidget(new QLabel("计算下列指标采用：", this), 0, 0);
  rb1 = new QRadioButton("所得税", this);
  rb1->setObjectName("rb1");
  rb2 = new QRadioButton("调整所得税", this);
  rb2->setObjectName("rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(rb1);
  group->addButton(rb2);
  layout->addWidget(rb1, 0, 1);
  layout->addWidget(rb2, 0, 2);
  int row = 1;
  for (const char* caption : {"项目投资财务内部收益率（税后）", "项目投资财务净现值（税后）", "项目投资回收期（税后）"}) {
    auto* label = new QLabel("· " + QString::fromUtf8(caption), this);
    label->setContentsMargins(16, 0, 0, 0);
    layout->addWidget(label, row++, 0, 1, 3);
    if (row == 3) {
      label->setObjectName("LbNpv");
      FNpvCaption = label;
    }
  }
  // How the adjusted income tax treats a year with a negative EBIT.
  layout->addWidget(new QLabel("息税前利润为负时调整所得税：", this), row, 0);
  RbNegativeTax = new QRadioButton("按负值计算", this);
  RbNegativeTax->setObjectName("RbNegativeTax");
  RbCarryLosses = new QRadioButton("为0，亏损结转以后年度弥补", this);
  RbCarryLosses->setObjectName("RbCarryLosses");
  auto* modeGroup = new QButtonGroup(this);
  modeGroup->addButton(RbNegativeTax);
  modeGroup->addButton(RbCarryLosses);
  // Their own line, so that the wider caption leaves the first choice's
  // columns alone.
  auto* modeLine = new QHBoxLayout;
  modeLine->setSpacing(24);
  modeLine->addWidget(RbNegativeTax);
  modeLine->addWidget(RbCarryLosses);
  modeLine->addStretch(1);
  layout->addLayout(modeLine, row, 1, 1, 3);
  layout->setRowMinimumHeight(row, 32);
  layout->setColumnStretch(3, 1);
}

void TFrameProfitabilityAnalysis::Init() {
  FTaxType = BindRadios({rb1, rb2}, "盈利分析所得税类型", UpdateClass<TParamUpdate>);
  FAdjustedTaxMode = BindRadios({RbNegativeTax, RbCarryLosses}, "调整所得税计算方式", UpdateClass<TParamUpdate>);
  // The NPV is discounted at the after-tax benchmark rate, entered on the
  // capital frame: its caption follows it.
  DependsOn({"所得税后项目投资基准收益率"});
  ShowDiscountRate();
}

void TFrameProfitabilityAnalysis::Reload() {
  TFrameBase::Reload();
  ShowDiscountRate();
}

void TFrameProfitabilityAnalysis::ShowDiscountRate() {
  QString caption = "· 项目投资财务净现值（税后）";
  if (const TParameter* rate = PM().GetParamByName("所得税后项目投资基准收益率"))
    caption += QString::fromStdString(DiscountRateLabel(rate->Value()));
  FNpvCaption->setText(caption);
}

RAVO_REGISTER_FRAME(TFrameProfitabilityAnalysis);

}  // namespace ravo::gui
