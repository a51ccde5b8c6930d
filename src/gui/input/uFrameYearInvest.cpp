/*
 * Shows one year grid with the construction years as columns. Its rows are every parameter with
 * GroupID 2, in the order PM().Params() returns them. LoadTable and RefreshTable rebuild the grid
 * through Init.
 */
#include "uFrameYearInvest.h"

#include <QVBoxLayout>

namespace ravo::gui {

namespace {

const int kInvestGroupID = 2;

}  // namespace

TFrameYearInvest::TFrameYearInvest(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  grdYearInvest = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdYearInvest->setObjectName("grdYearInvest");
  layout->addWidget(grdYearInvest);
}

void TFrameYearInvest::Init() {
  std::vector<TParameter*> rows;
  for (TParameter* p : PM().Params())
    if (p->GroupID() == kInvestGroupID) rows.push_back(p);
  LoadYearTable(grdYearInvest, rows, BuildYears());
}

RAVO_REGISTER_FRAME(TFrameYearInvest);

}  // namespace ravo::gui
