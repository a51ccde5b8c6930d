// Maintenance cost: one rate for all years or a rate per year.  The frame
// of the panel "修理费" (sole and joint-venture projects), and the design
// shared with the two acquisition frames "目标企业修理费" and
// "收购后企业修理费", which edit parameters of their own and show only the
// years of their side of the acquisition.  The rate edit and the table are
// both always usable; the method tells the calculation which one to use.
#pragma once

#include <optional>

#include "uInvestCostKit.h"

namespace ravo::gui {

/// What distinguishes the three maintenance frames.
struct TMaintenanceDef {
  const char* Mode;          ///< the method parameter (0 same every year, 1 per year)
  const char* FirstText;     ///< caption of Rb1 (value 0)
  const char* SecondText;    ///< caption of Rb2 (value 1)
  const char* Rate;          ///< the rate of every year
  const char* Table;         ///< the per-year rates
  std::optional<TAcquisitionSide> Side;  ///< the acquisition frames' years
  TParamUpdateClass Update;             ///< records the edit and the method
  TParamValueUpdateClass ValueUpdate;   ///< records the year cells
};

class TFrameMaintenanceCostsBase : public TFrameWithReload {
  Q_OBJECT
public:
  TFrameMaintenanceCostsBase(const TFrameContext& context, const TMaintenanceDef& def, QWidget* parent = nullptr);
  /// Binds the method pair, the rate edit and the table (those whose
  /// parameters the project has); run again, it loads them all anew.
  void Init() override;
  /// The table of the row `rec` over the calculation period.
  void LoadTable(TParameter& rec);
  void LoadTable() override;
  void RefreshTable() override { Init(); }
  const TMaintenanceDef& Def() const { return FDef; }

  QRadioButton* Rb1;
  QRadioButton* Rb2;
  QLineEdit* EdtRate;
  TYearGrid* grdYear;

private:
  /// Enables the rate or the table, whichever the method uses.
  void ApplyMode(bool perYear);

  TMaintenanceDef FDef;
};

class TFrameMaintenanceCosts : public TFrameMaintenanceCostsBase {
  Q_OBJECT
public:
  explicit TFrameMaintenanceCosts(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
