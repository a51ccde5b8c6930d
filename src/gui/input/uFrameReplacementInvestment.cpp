/*
 * Lays out the treatment radios, a label that explains the chosen treatment, the year table of
 * "维持运营投资（金额）" and a fixed note. Init binds the radios on "维持运营投资处理方式" with ShowTreatment as their
 * callback, so the label follows the chosen value. Init then loads the table through RefreshTable.
 */
#include "uFrameReplacementInvestment.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

TFrameReplacementInvestment::TFrameReplacementInvestment(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  TRadioRow mode = AddRadioRow(this, "维持运营投资处理方式：", "capitalisedRadio", "资本化", "expensedRadio", "费用化");
  capitalisedRadio = mode.First;
  expensedRadio = mode.Second;
  layout->addLayout(mode.Layout);
  lblTreatment = new QLabel(this);
  lblTreatment->setObjectName("lblTreatment");
  lblTreatment->setWordWrap(true);
  layout->addWidget(lblTreatment);
  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>, UpdateClass<TParamUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
  auto* note = new QLabel("建设期各年输入的数值不计入；配储时储能更换费用自动计入更换当年的维持运营投资。", this);
  note->setWordWrap(true);
  layout->addWidget(note);
}

void TFrameReplacementInvestment::Init() {
  BindRadios({capitalisedRadio, expensedRadio}, "维持运营投资处理方式", UpdateClass<TParamUpdate>,
             [this](int v) { ShowTreatment(v); });
  RefreshTable();
}

void TFrameReplacementInvestment::LoadTable() {
  // One row over the calculation period; the note says values entered in construction years are
  // not counted.
  LoadYearTable(grdYear, {&Param("维持运营投资（金额）")}, CalcYears());
}

void TFrameReplacementInvestment::ShowTreatment(int mode) {
  // Any nonzero mode shows the expensed text, and 0 shows the capitalised one.
  lblTreatment->setText(mode != 0 ? "费用化：计入投入当年的总成本费用，当年利润总额相应减少。"
                                  : "资本化：计入固定资产原值，自投入当年起在剩余计算期内平均计提折旧。");
}

RAVO_REGISTER_FRAME(TFrameReplacementInvestment);

}  // namespace ravo::gui
