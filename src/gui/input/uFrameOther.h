// Other costs: a rate (sole and joint-venture projects) or an item count
// (acquisitions) and the yearly sea-area use fee and land rent.  The frame
// of the panel "其他费用", and the design shared with the two acquisition
// frames "目标企业其他费用" and "收购后企业其他费用", which show the same two
// rows, each the years of its own side of the acquisition, with names the
// user can change.
#pragma once

#include <optional>

#include "uInvestCostKit.h"

namespace ravo::gui {

/// What distinguishes the three other-cost frames.
struct TOtherDef {
  const char* Caption;   ///< label of Edt1
  const char* Param;     ///< parameter of Edt1
  int MaxLength;         ///< of Edt1
  int Min, Max;          ///< allowed values of Edt1
  const char* Message;   ///< shown for a value outside them
  TParamUpdateClass Count;             ///< records Edt1; rebuilds the frame's table
  TParamValueUpdateClass ValueUpdate;  ///< records the year cells
  TParamUpdateClass NameUpdate;        ///< records an edited row name (acquisition frames)
  std::optional<TAcquisitionSide> Side;
};

class TFrameOtherBase : public TFrameWithReload {
  Q_OBJECT
public:
  TFrameOtherBase(const TFrameContext& context, const TOtherDef& def, QWidget* parent = nullptr);
  void Init() override;
  /// "海域使用金" and "土地租用费" over the calculation period (the years of
  /// the frame's side in the acquisition frames).
  void LoadTable() override;
  const TOtherDef& Def() const { return FDef; }

  QLineEdit* Edt1;
  TYearGrid* grdYear;

private:
  bool mtYearSetFieldValue(int row, int column, const QVariant& newValue);
  TOtherDef FDef;
};

class TFrameOther : public TFrameOtherBase {
  Q_OBJECT
public:
  explicit TFrameOther(const TFrameContext& context, QWidget* parent = nullptr);
};

}  // namespace ravo::gui
