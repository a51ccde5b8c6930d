// The rent a joint venture pays to its partner enterprises for leased
// assets, the same in every year or year by year: the frame of the panel
// "租赁费".
#pragma once

#include "uFrameBase.h"

class QRadioButton;

namespace ravo::gui {

inline constexpr char kFrameRentalFee[] = "TFrameRentalFee";

class TFrameRentalFee : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameRentalFee(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The per-year table: one row per partner over the calculation period.
  void LoadTable() override;
  /// The table of the same rent every year: one row per partner.
  void LoadTable2();
  /// Both tables.
  void RefreshTable() override;

  /// Partners shown: k when it is 1 to 4, else five.
  int RowCount() const;

  QRadioButton* rb1;  ///< "各年相同" = 0
  QRadioButton* rb2;  ///< "各年不同" = 1
  TYearGrid* grdYear2;  ///< same every year: "合资企业", "支出费用"
  TYearGrid* grdYear;   ///< year by year

private:
  void ShowMethod(int method);
  QString PartnerRowName(int partner) const;
  TParamRadios* FMethod = nullptr;
};

}  // namespace ravo::gui
