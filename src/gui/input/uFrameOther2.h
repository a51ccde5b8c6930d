// The Clean Development Mechanism inputs and the subsidy income by year:
// the frame of the panel "其他" of a sole-owner project, and the base of
// the "其它" frames of acquisitions and joint ventures, which differ only
// in the rows of their table.
#pragma once

#include "uFrameBase.h"

class QCheckBox;

namespace ravo::gui {

inline constexpr char kFrameOther2[] = "TFrameOther2";

class TFrameOther2 : public TFrameBase {
  Q_OBJECT
public:
  explicit TFrameOther2(const TFrameContext& context, QWidget* parent = nullptr);
  void Init() override;
  /// The table of the frame's rows over the calculation period.
  void LoadTable() override;
  /// The CDM inputs can be edited only for a CDM project.
  void SetEnable(bool t);

  QCheckBox* cb1;  ///< "CDM项目"
  QLineEdit* Edt1;  ///< CER price (euro)
  QLineEdit* Edt2;  ///< emission factor
  QLineEdit* Edt3;  ///< exchange rate
  TYearGrid* grdYear;

protected:
  /// A row of the table: its parameter and the name shown.
  struct TRow {
    TParameter* Param;
    QString Name;
  };
  /// For the frames of the other ownership kinds: the command classes that
  /// address them, and their name-column width.
  TFrameOther2(const TFrameContext& context, TParamUpdateClass reload, TParamValueUpdateClass reloadValue,
               int nameWidth, QWidget* parent);
  /// The rows, top to bottom: "补贴收入（万元）".
  virtual std::vector<TRow> TableRows() const;

private:
  void Build();
  /// Everything again: the flag, the edits, the table.
  void Reload() override;

  TParamUpdateClass FReload;
  TParamValueUpdateClass FReloadValue;
  int FNameWidth;
};

}  // namespace ravo::gui
