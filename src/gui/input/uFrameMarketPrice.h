// Market pricing and green certificates: the share of the output settled
// at the mechanism price (for all years or per year), the mechanism price,
// entered or solved from a target rate of return, its term, the market
// price (for all years or per year), and the green certificates' price and
// certified share; the frame of the panel "市场化电价及绿证".  The
// mechanism and market prices take part when the tariff frame's method is
// "市场化电价"; the certificates whatever the method.
#pragma once

#include "uInvestCostKit.h"

class QLabel;

namespace ravo::gui {

class TFrameMarketPrice : public TFrameWithReload {
  Q_OBJECT
public:
  explicit TFrameMarketPrice(const TFrameContext& context, QWidget* parent = nullptr);
  /// Binds once; run again, it loads every control and the tables anew.
  void Init() override;
  /// The three year tables over the calculation period.
  void LoadTable() override;
  void RefreshTable() override { Init(); }

  QLabel* LblMethod;  ///< whether the tariff method uses these prices
  QRadioButton* RbPriceEntered;
  QRadioButton* RbPriceProjectIrr;
  QRadioButton* RbPriceEquityIrr;
  QLineEdit* EdtMechanismPrice;
  QLineEdit* EdtTerm;
  QLineEdit* EdtProjectIrr;
  QLineEdit* EdtEquityIrr;
  QRadioButton* RbShareSame;
  QRadioButton* RbSharePerYear;
  QLineEdit* EdtShare;
  TYearGrid* grdShare;
  QRadioButton* RbMarketSame;
  QRadioButton* RbMarketPerYear;
  QLineEdit* EdtMarketPrice;
  TYearGrid* grdMarket;
  QRadioButton* RbGreenSame;
  QRadioButton* RbGreenPerYear;
  QLineEdit* EdtGreenPrice;
  QLineEdit* EdtGreenShare;
  TYearGrid* grdGreen;

private:
  /// Enables what the chosen modes use.
  void ApplyModes();
  TParamRadios* FPriceMethod = nullptr;
  TParamRadios* FShareSame = nullptr;
  TParamRadios* FMarketSame = nullptr;
  TParamRadios* FGreenSame = nullptr;
};

}  // namespace ravo::gui
