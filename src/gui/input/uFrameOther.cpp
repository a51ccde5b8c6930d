/*
 * Implements the other-cost frame shared by the sole-project panel and the two acquisition panels,
 * each configured by a TOtherDef. The constructor builds one integer edit and a two-row year grid.
 * When the def names an acquisition side, the grid records edits through the def's command classes
 * and routes field changes through mtYearSetFieldValue. Init binds the edit with a range check and
 * loads the table, and LoadTable limits the grid to the side's years. TFrameOther is the
 * sole-project setup, with no side.
 */
#include "uFrameOther.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/uGuiServices.h"
#include "uFrmProjectInfo.h"

namespace ravo::gui {

TFrameOtherBase::TFrameOtherBase(const TFrameContext& context, const TOtherDef& def, QWidget* parent)
    : TFrameWithReload(context, parent), FDef(def) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  Edt1 = AddFormEdit(this, form, 0, 0, "Edt1", QString::fromUtf8(def.Caption));
  form->setColumnStretch(2, 1);
  layout->addLayout(form);
  grdYear = NewYearGrid(this, true, def.ValueUpdate);
  grdYear->setObjectName("grdYear");
  // Only acquisition frames record through the manager and intercept field edits. The sole frame
  // keeps the grid's default handling.
  if (def.Side) {
    grdYear->SetRecorder(&PM(), def.ValueUpdate, UpdateClass<TParamUpdate>, def.NameUpdate);
    // The old value is ignored. Returning true tells the grid the change is handled, and false
    // lets it record the change as usual.
    grdYear->OnSetField = [this](int row, int column, const QVariant&, const QVariant& newValue) {
      return mtYearSetFieldValue(row, column, newValue);
    };
  }
  layout->addWidget(grdYear);
}

void TFrameOtherBase::Init() {
  // The year columns of each side follow the acquisition year.
  DependsOn({"收购发生于"});
  // A value outside [Min, Max] is rejected and the edit is restored with the def's message. For
  // example, TFrameOther accepts 0…100, so 101 fails.
  BindEdit(Edt1, {.Param = FDef.Param,
                  .Filter = kfDigits,
                  .MaxLength = FDef.MaxLength,
                  .Class = FDef.Count,
                  .Text = etInteger,
                  .Check = [this](Extended v) {
                    if (v < FDef.Min || v > FDef.Max) return FailRestoring(Edt1, FDef.Message);
                    return true;
                  }});
  LoadTable();
}

void TFrameOtherBase::LoadTable() {
  TYearTableOptions o;
  o.NameWidth = 150;
  o.NameTitle = "名称";
  // Names are editable only in the acquisition frames, where mtYearSetFieldValue saves a renamed
  // row.
  o.EditableName = FDef.Side.has_value();
  LoadYearTable(grdYear, {&Param("海域使用金"), &Param("土地租用费")}, CalcYears(), o);
  // Limits the grid to the side's years, split at the acquisition year.
  if (FDef.Side) ShowAcquisitionSide(grdYear, *FDef.Side, AcquisitionYear(*this));
}

bool TFrameOtherBase::mtYearSetFieldValue(int row, int column, const QVariant& newValue) {
  if (IsHiddenYearColumn(grdYear, column)) {
    // The other side's years of the same rows: not from this frame.
    ReloadGrid(grdYear);
    return true;
  }
  if (grdYear->Model()->Columns()[static_cast<size_t>(column)].Field != "Name") return false;  // recorded as usual
  // The rename is saved for this row's ID through the def's NameUpdate class.
  const int id = grdYear->Model()->Rows()[static_cast<size_t>(row)].ID;
  // Both acquisition frames show these rows: the other one follows the
  // announced change of the name.
  PM().SaveParamDisplayName(FDef.NameUpdate, id, S(newValue.toString()));
  return true;
}

// ------------------------------------------------------------------ sole frame

TFrameOther::TFrameOther(const TFrameContext& context, QWidget* parent)
    : TFrameOtherBase(context,
                      {.Caption = "其他费用率（元/kW）：",
                       .Param = "其他费用率",
                       // Three characters, so that the upper end of the range can be entered.
                       .MaxLength = 3,
                       .Min = 0,
                       .Max = 100,
                       .Message = "其他费用率取值范围：[0,100]",
                       .Count = UpdateClass<TParamUpdate>,
                       .ValueUpdate = ValueUpdateClass<TParamValueUpdate>,
                       .NameUpdate = UpdateClass<TParamUpdate>,
                       .Side = std::nullopt},
                      parent) {}

RAVO_REGISTER_FRAME(TFrameOther);

}  // namespace ravo::gui
