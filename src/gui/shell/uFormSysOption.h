// "系统设置": the year caption style, the welcome background, the three
// grid colours and the recovery password of protected projects.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "store/uSysConfig.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace ravo {
class TProjects;
}

namespace ravo::gui {

/// A button that shows a settings colour and picks another one.  It keeps
/// the colour number itself, so a system colour stays a system colour until
/// the user picks a plain one.
class TColorButton : public QPushButton {
  Q_OBJECT
public:
  explicit TColorButton(QWidget* parent = nullptr);
  TColor Color() const { return FColor; }
  void SetColor(TColor c);

private:
  void Pick();
  TColor FColor = 0;
};

class TFrmSysOption : public QDialog {
  Q_OBJECT
public:
  /// `onSaved` runs after the settings were written (the main window reloads
  /// the welcome background there).
  TFrmSysOption(TSysConfig& config, TProjects& projects, std::function<void()> onSaved = {},
                QWidget* parent = nullptr);

  QTabWidget* Pages() const { return FPages; }
  QRadioButton* RbNthYear() const { return FRbNthYear; }
  QRadioButton* RbCalendarYear() const { return FRbCalendarYear; }
  QLineEdit* EdtBackGround() const { return FEdtBackGround; }
  TColorButton* ClrReadOnly() const { return FClrReadOnly; }
  TColorButton* ClrSelected() const { return FClrSelected; }
  TColorButton* ClrFocusCell() const { return FClrFocusCell; }
  int UndoLimit() const { return FMaxUndoRedoLimit; }
  QLineEdit* EdtRecoveryOld() const { return FEdtRecoveryOld; }
  QLineEdit* EdtRecoveryNew() const { return FEdtRecoveryNew; }
  QLineEdit* EdtRecoveryConfirm() const { return FEdtRecoveryConfirm; }
  QCheckBox* ChkRecoveryRemove() const { return FChkRecoveryRemove; }
  QLabel* LblRecoveryState() const { return FLblRecoveryState; }

public slots:
  /// "恢复默认设置": the defaults into the controls only.
  void OnRestoreDefaults();
  /// "确定": controls into the settings, write the file, apply the undo
  /// limit to every open project, close.
  void OnOk();

private:
  void LoadControls();
  void OnBrowse();
  /// The recovery password the fields ask for, checked: the record to
  /// store (empty: none), nullopt to keep the setting as it is.  Shows the
  /// message and returns false when the entries do not fit.
  bool RecoveryFromFields(std::optional<std::string>& record);

  TSysConfig& FConfig;
  TProjects& FProjects;
  std::function<void()> FOnSaved;
  int FMaxUndoRedoLimit;
  QTabWidget* FPages;
  QRadioButton* FRbNthYear;
  QRadioButton* FRbCalendarYear;
  QLineEdit* FEdtBackGround;
  TColorButton* FClrReadOnly;
  TColorButton* FClrSelected;
  TColorButton* FClrFocusCell;
  QLabel* FLblRecoveryState;
  QLineEdit* FEdtRecoveryOld;
  QLineEdit* FEdtRecoveryNew;
  QLineEdit* FEdtRecoveryConfirm;
  QCheckBox* FChkRecoveryRemove;
};

}  // namespace ravo::gui
