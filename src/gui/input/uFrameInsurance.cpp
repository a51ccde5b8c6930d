/*
 * Builds and binds the insurance frame: a method pair that chooses one rate for every year or a
 * per-year table, a hidden basis panel, the rate edit and the year grid. Init binds the controls
 * on its first run and afterwards only reloads their values. In both cases it ends by loading the
 * table, and RefreshTable simply reruns Init.
 */
#include "uFrameInsurance.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

TFrameInsurance::TFrameInsurance(const TFrameContext& context, QWidget* parent) : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  TRadioRow mode = AddRadioRow(this, "保险费计算方式：", "RadioButton1", "各年相同", "RadioButton2", "各年不同");
  RadioButton1 = mode.First;
  RadioButton2 = mode.Second;
  layout->addLayout(mode.Layout);

  pnlBase = new QWidget(this);
  pnlBase->setObjectName("pnlBase");
  TRadioRow base = AddRadioRow(pnlBase, "保险费计算基数：", "RbOriginal", "固定资产原值", "RbNet", "固定资产净值");
  RbOriginal = base.First;
  RbNet = base.Second;
  pnlBase->setLayout(base.Layout);
  // Built but hidden and never bound, so its two radios neither show nor store a choice.
  pnlBase->hide();
  layout->addWidget(pnlBase);

  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  EdtInsuranceRate = AddFormEdit(this, form, 0, 0, "EdtInsuranceRate", "保险费率：");
  form->setColumnStretch(2, 1);
  layout->addLayout(form);
  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
}

void TFrameInsurance::Init() {
  // Controls are bound once per frame; later runs refresh the already bound controls from the
  // stored values.
  if (!FBound) {
    FBound = true;
    BindRadios({RadioButton1, RadioButton2}, "保险费计算方式", UpdateClass<TParamUpdate>, [this](int perYear) {
      // The rate of every year or the table: the other one is not used.
      EdtInsuranceRate->setEnabled(perYear == 0);
      // For example, method 0 enables the rate and locks the grid with this note; method 1
      // disables the rate and unlocks the grid.
      SetGridReadOnly(grdYear, perYear == 0, "各年相同：各年均按上方的保险费率计算，本表不参与计算，不可编辑。");
    });
    BindEdit(EdtInsuranceRate, {.Param = "保险费率各年相同",
                                .Filter = kfSignedDecimal,
                                .MaxLength = 12,
                                .Class = UpdateClass<TParamUpdate>,
                                .Text = etStoredText});
  } else {
    ReloadValues();
  }
  LoadTable();
}

// One row, "保险费率各年不同", with a column for each calculation year.
void TFrameInsurance::LoadTable() { LoadYearTable(grdYear, {&Param("保险费率各年不同")}, CalcYears()); }

RAVO_REGISTER_FRAME(TFrameInsurance);

}  // namespace ravo::gui
