// What the two tariff frames (wind and photovoltaic) share: the tariff
// method buttons, the same-or-yearly tariff with its table, the target
// rates of return for a solved tariff, and the way undo and redo bring the
// buttons back to the stored modes before the panels are laid out again.
#pragma once

#include "uFrameBase.h"

class QGridLayout;
class QRadioButton;
class QVBoxLayout;

namespace ravo::gui {

class TFrameElecPriceBase : public TFrameBase {
  Q_OBJECT
public:
  /// The year table of "电价各年不同输入值" (called again by period and
  /// title-style changes).
  void LoadTable() override;
  /// Lays the panels out from the state of the buttons.
  virtual void RefreshUI() = 0;

  // panel pnlelecprice: the tariff method ("电价输入方式")
  QWidget* pnlelecprice;
  QRadioButton* RbEle1;  ///< "输入电价" = 0
  QRadioButton* RbEle2;  ///< solved from the project-investment rate of return = 1
  QRadioButton* RbEle3;  ///< "资本金财务内部收益率计算电价" = 2
  QRadioButton* RbEle4;  ///< "市场化电价" = 3 (its inputs: the frame "市场化电价及绿证")
  // panel pnlfocus: one tariff for every year, or one per year
  QWidget* pnlfocus;
  QRadioButton* Rb1;  ///< "各年相同" = 0
  QRadioButton* Rb2;  ///< "各年不同" = 1
  QLineEdit* Edt1;    ///< "电价各年相同输入值"
  TYearGrid* grdYear;
  // the target rates of return of a solved tariff
  QWidget* pnlxmtz;
  QLineEdit* Edtxmtz;
  QWidget* pnlzbj;
  QLineEdit* EdtZBJ;

protected:
  /// `projectIrrCaption`: the caption of RbEle2, which differs between the
  /// two frames; `methodLabelInFocus`: the photovoltaic frame repeats the
  /// label "电价计算方式：" before the same-or-yearly buttons.
  TFrameElecPriceBase(const TFrameContext& context, const QString& projectIrrCaption, bool methodLabelInFocus,
                      QWidget* parent);

  /// The class of the frame's edits and year cells: TParamUpdate and
  /// TParamValueUpdate that reload the frame after undo and redo.
  virtual TParamUpdateClass EditClass() const = 0;
  virtual TParamValueUpdateClass CellClass() const = 0;

  /// Binds the shared controls (the caller then binds its own and runs
  /// RefreshUI).  `onMethod` runs when a method button is selected by the
  /// user, before the method is recorded.
  void BindShared(std::function<void(int)> onMethod = {});
  /// Binds a tariff edit of this frame: stored text, at most 12
  /// characters, a signed decimal.
  TParamEdit* BindPriceEdit(QLineEdit* edit, const char* param, std::function<void(Extended, bool)> after = {});
  /// Binds a group of tariff buttons, recorded with TParamUpdate.
  TParamRadios* BindPriceRadios(std::vector<QAbstractButton*> buttons, const char* param,
                                std::function<void(int)> onSwitch = {}, std::vector<int> values = {});
  /// The method chosen by the buttons (0, 1, 2, 3).
  int Method() const;
  /// With "各年相同": Edt1 enabled, the table read-only; with "各年不同"
  /// the reverse.
  void ApplySamePrice();
  /// Every button group takes its stored value, with the handlers
  /// detached; frames add their check boxes.
  virtual void SyncButtons();
  /// Edits, buttons, table and panels from the stored values.
  void Reload() override;

  /// A radio button with a designer name.
  static QRadioButton* NewRadio(QWidget* parent, const QString& caption, const char* name);
  /// A panel of the frame: white, in the frame's column.
  QWidget* NewPanel(const char* name);
  /// A labelled edit in a two-column form of label/edit pairs.
  QLineEdit* AddEdit(QGridLayout* form, int row, int column, const QString& caption, const char* name);
  /// A row "label  button  button …".
  void AddButtonRow(QWidget* panel, const QString& caption, std::vector<QRadioButton*> buttons);

  QVBoxLayout* FColumn = nullptr;
  /// True while the buttons are set from the parameters: nothing the user
  /// did is to be recorded.
  bool FSyncing = false;

private:
  std::vector<TParamRadios*> FGroups;
  TParamRadios* FMethod = nullptr;
  TParamRadios* FSame = nullptr;
};

}  // namespace ravo::gui
