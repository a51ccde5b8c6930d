/*
 * Lays out the material-cost panel and binds it to parameters. The panel has two method radios, a
 * rate edit and a year grid. The method callback keeps only one input active: value 0 uses the
 * rate and locks the grid, while value 1 does the opposite.
 */
#include "uFrameMaterial.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

TFrameMaterial::TFrameMaterial(const TFrameContext& context, QWidget* parent) : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  TRadioRow mode = AddRadioRow(this, "材料费计算方式：", "rb1", "参数计算（元/kW）", "rb2", "手动输入（万元）");
  rb1 = mode.First;
  rb2 = mode.Second;
  layout->addLayout(mode.Layout);
  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  EdtMaterial = AddFormEdit(this, form, 0, 0, "EdtMaterial", "材料费率：");
  form->setColumnStretch(2, 1);
  layout->addLayout(form);
  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
}

void TFrameMaterial::Init() {
  // The callback receives the chosen index. For example, choosing rb2 passes 1, which disables
  // EdtMaterial and unlocks grdYear.
  BindRadios({rb1, rb2}, "材料费计算方式", UpdateClass<TParamUpdate>, [this](int manual) {
    // The rate or the amounts: the one the method does not use is disabled.
    EdtMaterial->setEnabled(manual == 0);
    SetGridReadOnly(grdYear, manual == 0,
                    "参数计算：材料费按材料费率计算（计算后见总成本费用估算表），本表不参与计算，不可编辑。");
  });
  BindEdit(EdtMaterial, {.Param = "材料费率",
                         .Filter = kfSignedDecimal,
                         .MaxLength = 12,
                         .Class = UpdateClass<TParamUpdate>,
                         .Text = etStoredText});
  // Fills the grid after binding, so it matches the current period length.
  LoadTable();
}

// One row of per-year amounts, sized to the calculation period.
void TFrameMaterial::LoadTable() { LoadYearTable(grdYear, {&Param("材料费（金额）")}, CalcYears()); }

RAVO_REGISTER_FRAME(TFrameMaterial);

}  // namespace ravo::gui
