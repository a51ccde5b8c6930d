// The partner enterprises of a joint venture and their shares: the frame
// of the panel "合资企业及出资比例".  The shares always add up to 1: the
// last partner's share takes up every change of the others, and a new
// number of partners starts from equal shares.
#pragma once

#include <optional>

#include "uFrameBase.h"

namespace ravo::gui {

inline constexpr char kFrameJVEnterprise[] = "TFrameJVEnterprise";

class TFrameJVEnterprise : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameJVEnterprise(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// One row per partner 1 … k with its name and stored share; no rows when
  /// k is not 2 to 5.
  void LoadTable() override;
  /// The partner count and the rows again.
  void RefreshTable() override;

  /// "合资企业个数" rounded.
  int PartnerCount() const;
  /// The shares a new count of partners starts from: 0.5 each for 2,
  /// 0.3333, 0.3333, 0.3334 for 3, 0.25 each for 4, 0.2 each for 5, none
  /// for any other count.
  static std::vector<Extended> EqualShares(int count);

  QLineEdit* EdtEnterprise;  ///< "合资企业个数："
  TYearGrid* grdYear;        ///< columns Name ("合资企业") and Rate ("股份比例")

private:
  bool grdYearColumns0UpdateData(const QString& text);
  bool grdYearColumns1UpdateData(int row, const QString& text);
  bool mtYearSetFieldValue(int row, int column, const QVariant& oldValue, const QVariant& newValue);
};

}  // namespace ravo::gui
