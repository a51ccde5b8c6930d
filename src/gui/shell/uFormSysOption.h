// "系统设置": the year caption style, the welcome background and the three
// grid colours.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>

#include "store/uSysConfig.h"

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

public slots:
  /// "恢复默认设置": the defaults into the controls only.
  void OnRestoreDefaults();
  /// "确定": controls into the settings, write the file, apply the undo
  /// limit to every open project, close.
  void OnOk();

private:
  void LoadControls();
  void OnBrowse();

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
};

}  // namespace ravo::gui
