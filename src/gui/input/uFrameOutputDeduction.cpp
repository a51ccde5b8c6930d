/*
 * Lays out and binds the output-deduction panel. The method is either an entered reduced-output
 * coefficient or one computed from degradation and curtailment rates. The panel also has the rate
 * edits, a curtailment mode and a per-year curtailment grid. Init binds on its first call and
 * reloads stored values afterwards; it then loads the grid and calls ApplyMethod. ApplyMethod
 * enables only the inputs that the chosen method and curtailment mode use.
 */
#include "uFrameOutputDeduction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

TFrameOutputDeduction::TFrameOutputDeduction(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  TRadioRow method = AddRadioRow(this, "发电量折减方式：", "RbEntered", "直接输入折减后发电系数", "RbNamed",
                                 "按限电率和衰减率计算");
  RbEntered = method.First;
  RbNamed = method.Second;
  layout->addLayout(method.Layout);

  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  EdtFirstYear = AddFormEdit(this, form, 0, 0, "EdtFirstYear", "首年衰减率：");
  EdtAnnual = AddFormEdit(this, form, 0, 1, "EdtAnnual", "逐年衰减率（第二年起）：");
  form->setColumnStretch(4, 1);
  layout->addLayout(form);

  TRadioRow same = AddRadioRow(this, "限电率：", "RbSame", "各年相同", "RbPerYear", "各年不同");
  RbSame = same.First;
  RbPerYear = same.Second;
  layout->addLayout(same.Layout);
  auto* rate = new QGridLayout;
  rate->setHorizontalSpacing(8);
  EdtCurtailment = AddFormEdit(this, rate, 0, 0, "EdtCurtailment", "限电率：");
  rate->setColumnStretch(2, 1);
  layout->addLayout(rate);
  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
  // For example, a first-year rate of 0.02, an annual rate of 0.005 and a curtailment of 0.1 in
  // operating year 3 give (1 − 0.02 − 2 × 0.005) × 0.9 = 0.873.
  auto* note = new QLabel(
      "按限电率和衰减率计算时，各年折减后发电系数＝(1－首年衰减率－(运营年次－1)×逐年衰减率)×(1－限电率)，"
      "由计算得出；仅用于按发电量系数计算上网电量。风电项目衰减率通常为0。",
      this);
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addStretch(1);
}

void TFrameOutputDeduction::Init() {
  // Bind only on the first call; later calls reload the stored values into the existing bindings.
  if (!FBound) {
    FBound = true;
    FMethod = BindRadios({RbEntered, RbNamed}, "发电折减计算方式", UpdateClass<TParamUpdate>,
                         [this](int) { ApplyMethod(); });
    FSame = BindRadios({RbSame, RbPerYear}, "限电率各年是否相同", UpdateClass<TParamUpdate>,
                       [this](int) { ApplyMethod(); });
    for (auto [edit, param] : {std::pair{EdtFirstYear, "首年衰减率"}, std::pair{EdtAnnual, "逐年衰减率"},
                               std::pair{EdtCurtailment, "限电率各年相同"}})
      BindEdit(edit, {.Param = param,
                      .Filter = kfSignedDecimal,
                      .MaxLength = 12,
                      .Class = UpdateClass<TParamUpdate>,
                      .Text = etStoredText});
  } else {
    ReloadValues();
  }
  LoadTable();
  ApplyMethod();
}

void TFrameOutputDeduction::LoadTable() { LoadYearTable(grdYear, {&Param("限电率各年不同")}, CalcYears()); }

void TFrameOutputDeduction::ApplyMethod() {
  // Unbound radios count as the first option: the entered coefficient and the same curtailment
  // every year.
  const bool named = FMethod && FMethod->Value() == 1;
  const bool perYear = FSame && FSame->Value() == 1;
  // The degradation edits and the curtailment-mode radios serve only the computed method.
  for (QWidget* w : {static_cast<QWidget*>(EdtFirstYear), static_cast<QWidget*>(EdtAnnual),
                     static_cast<QWidget*>(RbSame), static_cast<QWidget*>(RbPerYear)})
    w->setEnabled(named);
  // The single rate is editable only when computing with the same rate each year. For example,
  // computing with per-year rates disables it and unlocks the grid.
  EdtCurtailment->setEnabled(named && !perYear);
  // Under the entered method the grid is locked whatever the curtailment mode, with its own
  // explanation.
  if (!named)
    SetGridReadOnly(grdYear, true, "直接输入折减后发电系数：限电率不参与计算，不可编辑。");
  else
    SetGridReadOnly(grdYear, !perYear, "各年相同：各年均按上方的限电率计算，本表不参与计算，不可编辑。");
}

RAVO_REGISTER_FRAME(TFrameOutputDeduction);

}  // namespace ravo::gui
