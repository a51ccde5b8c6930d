#include "uFrameYearInvest.h"

#include <QVBoxLayout>

namespace ravo::gui {

namespace {

inline constexpr char kFrame[] = "TFrameYearInvest";
const int kInvestGroupID = 2;

}  // namespace

TFrameYearInvest::TFrameYearInvest(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  grdYearInvest = NewYearGrid(this, true, ValueUpdateClass<TReloadAfterUndo<TParamValueUpdate, kFrame>>);
  grdYearInvest->setObjectName("grdYearInvest");
  layout->addWidget(grdYearInvest);
}

void TFrameYearInvest::Init() {
  std::vector<TParameter*> rows;
  for (TParameter* p : PM().Params())
    if (p->GroupID() == kInvestGroupID) rows.push_back(p);
  LoadYearTable(grdYearInvest, rows, BuildYears());
}

void TFrameYearInvest::Refresh(const std::string& operation, Extended arg) {
  TFrameWithReload::Refresh(operation, arg);
  // Undoing a change of the construction period asks for the rebuild before
  // it puts back the values the shorter period had cleared: show those too.
  if (operation == "Refresh") ReloadValuesLater();
}

RAVO_REGISTER_FRAME(TFrameYearInvest);

}  // namespace ravo::gui
