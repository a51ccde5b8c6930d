/*
 * Builds a maintenance cost frame from a TMaintenanceDef: the method pair, the rate edit and a
 * year grid, each tied to the parameters the definition names. Init binds once and reloads on
 * later runs, then loads the table. The method handler enables either the rate or the grid. When
 * the definition has an acquisition side, the grid shows that side's years, and an edit in a
 * hidden year column is reloaded instead of recorded. The sole frame uses plain update commands
 * and no side.
 */
#include "uFrameMaintenanceCosts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

TFrameMaintenanceCostsBase::TFrameMaintenanceCostsBase(const TFrameContext& context, const TMaintenanceDef& def,
                                                       QWidget* parent)
    : TFrameWithReload(context, parent), FDef(def) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  // The captions come from the definition, so each frame labels the two values 0 and 1 in its own
  // way.
  TRadioRow mode = AddRadioRow(this, "修理费计算方式：", "Rb1", QString::fromUtf8(def.FirstText), "Rb2",
                               QString::fromUtf8(def.SecondText));
  Rb1 = mode.First;
  Rb2 = mode.Second;
  layout->addLayout(mode.Layout);
  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  EdtRate = AddFormEdit(this, form, 0, 0, "EdtRate", "修理费率：");
  form->setColumnStretch(2, 1);
  layout->addLayout(form);
  grdYear = NewYearGrid(this, true, def.ValueUpdate);
  grdYear->setObjectName("grdYear");
  // Only frames with an acquisition side intercept cell edits; without one the grid records every
  // cell itself.
  if (def.Side)
    grdYear->OnSetField = [this](int, int column, const QVariant&, const QVariant&) {
      if (!IsHiddenYearColumn(grdYear, column)) return false;  // recorded as usual
      ReloadGrid(grdYear);                                     // the skipped cell shows its value again
      return true;
    };
  layout->addWidget(grdYear);
}

void TFrameMaintenanceCostsBase::Init() {
  // Binding happens once; later runs refresh the bound controls from stored values instead.
  if (!FBound) {
    FBound = true;
    // The year columns of each side follow the acquisition year.
    DependsOn({"收购发生于"});
    // A method or rate parameter the project lacks leaves its control unbound.
    if (FindParam(*this, FDef.Mode))
      BindRadios({Rb1, Rb2}, FDef.Mode, FDef.Update, [this](int perYear) { ApplyMode(perYear != 0); }, {},
                 TParamRadios::rrOwnCommand);
    if (FindParam(*this, FDef.Rate))
      BindEdit(EdtRate, {.Param = FDef.Rate,
                         .Filter = kfSignedDecimal,
                         .MaxLength = 12,
                         .Class = FDef.Update,
                         .Text = etStoredText});
  } else {
    ReloadValues();
  }
  LoadTable();
}

void TFrameMaintenanceCostsBase::ApplyMode(bool perYear) {
  // The rate of every year or the table: the other one is not used.
  EdtRate->setEnabled(!perYear);
  // The note starts with the first caption, for example "各年相同：各年均按上方的修理费率计算…".
  SetGridReadOnly(grdYear, !perYear,
                  QString::fromUtf8(FDef.FirstText).trimmed() + "：各年均按上方的修理费率计算，本表不参与计算，不可编辑。");
}

void TFrameMaintenanceCostsBase::LoadTable(TParameter& rec) {
  LoadYearTable(grdYear, {&rec}, CalcYears());
  // The side's columns are applied after every load, since loading rebuilds all calculation years.
  if (FDef.Side) ShowAcquisitionSide(grdYear, *FDef.Side, AcquisitionYear(*this));
}

void TFrameMaintenanceCostsBase::LoadTable() {
  // Without the table parameter the grid is left as it was.
  if (TParameter* rec = FindParam(*this, FDef.Table)) LoadTable(*rec);
}

// ------------------------------------------------------------------ sole frame

TFrameMaintenanceCosts::TFrameMaintenanceCosts(const TFrameContext& context, QWidget* parent)
    : TFrameMaintenanceCostsBase(context,
                                 {.Mode = "修理费计算方式",
                                  .FirstText = "各年相同",
                                  .SecondText = "各年不同",
                                  .Rate = "修理费率各年相同",
                                  .Table = "修理费率各年不同",
                                  .Side = std::nullopt,
                                  .Update = UpdateClass<TParamUpdate>,
                                  .ValueUpdate = ValueUpdateClass<TParamValueUpdate>},
                                 parent) {}

RAVO_REGISTER_FRAME(TFrameMaintenanceCosts);

}  // namespace ravo::gui
