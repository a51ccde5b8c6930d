/*
 * Binds four decimal edits to their parameters: the working capital rate, its equity share, and
 * the working capital and short-term loan interest rates. The constructor places them in a grid
 * through AddFormEdit. Init binds each of them with the same decimal filter, a 12-character limit,
 * the TParamUpdate class and the stored text.
 */
#include "uFrameWorkCapitalShortTermLoan.h"

#include <QGridLayout>

namespace ravo::gui {

TFrameWorkCapitalShortTermLoan::TFrameWorkCapitalShortTermLoan(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 10, 16, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  Edt1 = AddFormEdit(this, grid, 0, 0, "Edt1", "流动资金率（元/kW）：");
  Edt2 = AddFormEdit(this, grid, 0, 1, "Edt2", "流动资金资本金比例：");
  Edt3 = AddFormEdit(this, grid, 1, 0, "Edt3", "流动资金借款利率：");
  Edt4 = AddFormEdit(this, grid, 1, 1, "Edt4", "短期借款利率：");
  grid->setColumnMinimumWidth(2, 40);
  grid->setColumnStretch(5, 1);
}

void TFrameWorkCapitalShortTermLoan::Init() {
  const std::pair<QLineEdit*, const char*> edits[] = {
      {Edt1, "流动资金率"}, {Edt2, "流动资本金比例"}, {Edt3, "流动资金借款年利率"}, {Edt4, "短期借款年利率"}};
  for (auto& [edit, name] : edits)
    BindEdit(edit, {.Param = name,
                    .Filter = kfSignedDecimal,
                    .MaxLength = 12,
                    .Class = UpdateClass<TParamUpdate>,
                    .Text = etStoredText});
}

RAVO_REGISTER_FRAME(TFrameWorkCapitalShortTermLoan);

}  // namespace ravo::gui
