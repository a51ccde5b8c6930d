#include "uFrameProfitabilityAnalysis.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>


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
  }
  layout->setColumnStretch(3, 1);
}

void TFrameProfitabilityAnalysis::Init() {
  FTaxType = BindRadios({rb1, rb2}, "盈利分析所得税类型", UpdateClass<TParamUpdate>);
}

RAVO_REGISTER_FRAME(TFrameProfitabilityAnalysis);

}  // namespace ravo::gui
