/*
 * Lays out the depreciation panel: a hidden method panel with a rate-or-years radio pair and a
 * composite rate edit, and a form with the residual rate and the depreciation period. Only the
 * last two edits are bound to stored parameters, in Init.
 */
#include "uFrameDepreciation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

TFrameDepreciation::TFrameDepreciation(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);

  pnlMethod = new QWidget(this);
  pnlMethod->setObjectName("pnlMethod");
  auto* method = new QVBoxLayout(pnlMethod);
  method->setContentsMargins(0, 0, 0, 0);
  TRadioRow mode = AddRadioRow(pnlMethod, "折旧费计算方式：", "compositeRateRadio", "综合折旧率", "depreciationYearsRadio", "折旧年限");
  compositeRateRadio = mode.First;
  depreciationYearsRadio = mode.Second;
  method->addLayout(mode.Layout);
  auto* rateForm = new QGridLayout;
  compositeRateEdit = AddFormEdit(pnlMethod, rateForm, 0, 0, "compositeRateEdit", "综合折旧率：");
  method->addLayout(rateForm);
  // It is hidden here and not bound in Init, so the method radios and compositeRateEdit neither
  // show nor record anything.
  pnlMethod->hide();
  layout->addWidget(pnlMethod);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  residualRateEdit = AddFormEdit(this, grid, 0, 0, "residualRateEdit", "固定资产净残值率：");
  depreciationYearsEdit = AddFormEdit(this, grid, 0, 1, "depreciationYearsEdit", "折旧年限：");
  grid->setColumnMinimumWidth(2, 40);
  grid->setColumnStretch(5, 1);
  layout->addLayout(grid);
}

void TFrameDepreciation::Init() {
  // Both edits take signed decimals of up to 12 characters, with no range check. Init binds them
  // again each time it is called, since nothing guards the loop.
  for (auto [edit, name] : {std::pair{residualRateEdit, "固定资产净残值率"}, std::pair{depreciationYearsEdit, "折旧年限"}})
    BindEdit(edit, {.Param = name,
                    .Filter = kfSignedDecimal,
                    .MaxLength = 12,
                    .Class = UpdateClass<TParamUpdate>,
                    .Text = etStoredText});
}

RAVO_REGISTER_FRAME(TFrameDepreciation);

}  // namespace ravo::gui
