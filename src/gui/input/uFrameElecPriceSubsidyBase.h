// What the two subsidy frames share: up to five subsidy items per kWh,
// each the same in every year or given per year, with names the user can
// change.  The taxable and the tax-free frame differ only in their
// parameter names and the command class of the item count.
#pragma once

#include "uFrameBase.h"

class QRadioButton;

namespace ravo::gui {

/// What distinguishes the two subsidy frames.
struct TSubsidyKind {
  const char* Kind;                     ///< "应税" or "免税", the end of every parameter name
  TParamUpdateClass CountClass;         ///< records the item count and rebuilds the tables
  TParamUpdateClass EditClass;          ///< values, names and the method; reloads on undo and redo
  TParamValueUpdateClass CellClass;     ///< yearly values; reloads on undo and redo
};

class TFrameElecPriceSubsidyBase : public TFrameBase {
  Q_OBJECT
public:
  void Init() override;
  /// The per-year table: items 1 … k, N year columns.
  void LoadTable() override;
  /// The same-in-every-year table: items 1 … k with their value.
  void LoadTable2();
  void RefreshTable() override;

  /// Number of rows: the stored count when it is 1 to 4, else all five.
  int RowCount() const;
  /// "电价补贴项（应税）" and so on: the frame's parameter named `stem`.
  std::string ParamName(const std::string& stem) const;

  QLineEdit* Edt1;  ///< the item count
  QRadioButton* rb1;  ///< "各年相同" = 0
  QRadioButton* rb2;  ///< "各年不同" = 1
  QWidget* PnlYear2;
  TYearGrid* grdYear2;
  QWidget* pnlYear;
  TYearGrid* grdYear;

protected:
  TFrameElecPriceSubsidyBase(const TFrameContext& context, const TSubsidyKind& kind, QWidget* parent);

private:
  std::vector<TParameter*> Items(bool perYear) const;
  void ShowMethod(int method);
  void Reload() override;

  TSubsidyKind FKind;
  TParamRadios* FMethod = nullptr;
};

}  // namespace ravo::gui
