// The tariff of a photovoltaic project: centralised or distributed system;
// for a distributed system self-consumption with the surplus fed in (at a
// uniform or a time-of-use tariff) or everything fed in; or a tariff solved
// from a target rate of return.  The frame of the panel "电价" of
// photovoltaic projects.
#pragma once

#include "uFrameElecPriceBase.h"

namespace ravo::gui {

class TFrameElecPricePv : public TFrameElecPriceBase {
  Q_OBJECT
public:
  explicit TFrameElecPricePv(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// Centralised: the same-or-yearly tariff (method 0) or the target rate;
  /// distributed: the distributed-tariff panels of the chosen connection
  /// mode and tariff policy (method 0) or the target rate.
  void RefreshUI() override;

  QWidget* pnlsys;
  QRadioButton* RbSys1;  ///< "集中式并网发电系统" = 0
  QRadioButton* RbSys2;  ///< "分布式并网发电系统" = 1
  QWidget* PnlDistribution;
  QWidget* MlSkinPanel6;
  QRadioButton* rbbw2;  ///< "自发自用余量上网" = 0
  QRadioButton* rbbw3;  ///< "全部上网" = 1
  QWidget* pnlZC;
  QRadioButton* rbzc1;  ///< "统一电价" = 0
  QRadioButton* rbzc2;  ///< "峰谷电价" = 1
  QWidget* pnlBDDJ;     ///< uniform tariff
  QLineEdit* EdtBddj;
  QLineEdit* Edttlrmsgdj1;
  QLineEdit* EdtZfzybl1;
  QLineEdit* EdtSwbl1;
  QWidget* pnlFGFS;  ///< time-of-use tariff
  QLineEdit* EdtJF;
  QLineEdit* EdtJFDJ;
  QLineEdit* EdtGF;
  QLineEdit* EdtGFDJ;
  QLineEdit* EdtPD;
  QLineEdit* EdtPDDJ;
  QLineEdit* EdtDG;
  QLineEdit* EdtDGDJ;
  QLineEdit* Edttlrmsgdj2;
  QLineEdit* EdtZfzybl2;
  QLineEdit* EdtSwbl2;
  QWidget* pnlQBSW;  ///< everything fed in
  QLineEdit* Edttlrmsgdj3;

protected:
  TParamUpdateClass EditClass() const override;
  TParamValueUpdateClass CellClass() const override;

private:
  /// Binds edits that show one parameter in several panels: a commit in
  /// one of them shows the new value in the others.
  void BindShown(std::vector<QLineEdit*> edits, const char* param);
};

}  // namespace ravo::gui
