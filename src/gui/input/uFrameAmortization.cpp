/*
 * Builds the frame's two amortization-period edits in one grid row and, in Init, binds each to its
 * parameter as a whole number of at most three digits, recorded as a TParamUpdate; the
 * registration lets the navigator build the frame by its class name.
 */
#include "uFrameAmortization.h"

#include <QGridLayout>

namespace ravo::gui {

TFrameAmortization::TFrameAmortization(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 10, 16, 10);
  grid->setHorizontalSpacing(8);
  Edt1 = AddFormEdit(this, grid, 0, 0, "Edt1", "无形资产摊销年限：");
  Edt2 = AddFormEdit(this, grid, 0, 1, "Edt2", "其他资产摊销年限：");
  grid->setColumnMinimumWidth(2, 40);
  // Column 5 takes all spare width, so the edits keep their natural size.
  grid->setColumnStretch(5, 1);
}

void TFrameAmortization::Init() {
  for (auto [edit, name] : {std::pair{Edt1, "无形资产摊销年限"}, std::pair{Edt2, "其他资产摊销年限"}})
    BindEdit(edit, {.Param = name,
                    .Filter = kfDigits,
                    .MaxLength = 3,
                    .Class = UpdateClass<TParamUpdate>,
                    .Text = etStoredText});
}

RAVO_REGISTER_FRAME(TFrameAmortization);

}  // namespace ravo::gui
