/*
 * Lays one year grid in the frame and fills it with three parameter rows over the calculation
 * years. Init calls LoadTable, which builds the grid again from the current parameters.
 */
#include "uFrameCW.h"

#include <QVBoxLayout>

namespace ravo::gui {

TFrameCW::TFrameCW(const TFrameContext& context, QWidget* parent) : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
}

void TFrameCW::LoadTable() {
  TYearTableOptions o;
  o.NameWidth = 180;
  o.NameTitle = "名称";
  LoadYearTable(grdYear, {&Param("汇兑净损失"), &Param("借款相关手续费"), &Param("筹资发生的其他费用")}, CalcYears(), o);
}

RAVO_REGISTER_FRAME(TFrameCW);

}  // namespace ravo::gui
