// Labour cost of an acquisition, split into up to five named post
// categories: what the frames of the target enterprise (before the
// acquisition) and of the enterprise after it share.  They differ in their
// parameter names and in the years their table shows: the target's years
// run up to the acquisition year, the other frame's after it.
#pragma once

#include <array>

#include "uFrameBase.h"

class QGroupBox;
class QLabel;
class QRadioButton;

namespace ravo::gui {

class TNumberEdit;

/// The parameters of one of the two frames.
struct TWageNames {
  const char* Count;               ///< number of categories k (1–5)
  const char* Method;              ///< 0 by parameters, 1 yearly amounts
  std::array<const char*, 5> Names;    ///< display name = category name
  std::array<const char*, 5> Persons;  ///< staff
  std::array<const char*, 5> Wages;    ///< average wage
  std::array<const char*, 5> Others;   ///< welfare and other
  std::array<const char*, 5> Amounts;  ///< yearly amounts
  bool AfterAcquisition;           ///< shows the years after the acquisition year
  int FirstNameMaxLength;          ///< of EdtName1 (0: none)
};

class TFrameWagesBenefitsAcquire : public TFrameBase {
  Q_OBJECT
public:
  TFrameWagesBenefitsAcquire(const TFrameContext& context, const TWageNames& names, QWidget* parent = nullptr);
  void Init() override;
  /// One row per category 1 … k over the calculation period, the years of
  /// the other frame hidden.
  void LoadTable() override;
  /// Loads everything again: method, boxes, edits, table.
  void RefreshTable() override;

  /// Categories shown: k when it is 1 to 4, else all five.
  int CategoryCount() const;
  /// "收购发生于" rounded: the last year of the target enterprise.
  int AcquisitionYear() const;
  const TWageNames& Names() const { return FNames; }

  QRadioButton* Rb1;  ///< "参数计算" = 0
  QRadioButton* Rb2;  ///< "手动输入" = 1
  QLabel* lbPostTypeNum;
  QLineEdit* EdtPostTypeNum;
  QWidget* pnlWages;
  QLabel* lbWageUnit;  ///< says that every category's wage is in 元
  QWidget* pnlYear;
  std::array<QGroupBox*, 5> gb{};
  std::array<QLineEdit*, 5> EdtName{};
  std::array<QLineEdit*, 5> EdtPersons{};
  std::array<QLineEdit*, 5> EdtWages{};
  std::array<QLineEdit*, 5> EdtOther{};
  TYearGrid* grdYear;

private:
  void ShowMethod(int method);
  void ShowCategories();
  bool mtYearSetFieldValue(int row, int column, const QVariant& oldValue, const QVariant& newValue);

  TWageNames FNames;
  TParamRadios* FMethod = nullptr;
  std::vector<TNumberEdit*> FNumbers;
  TNumberEdit* FCount = nullptr;
};

}  // namespace ravo::gui
