// "新建工程": creates a project file from the template of its ownership kind,
// writes the project's identity into it, and leaves its path for the main
// window to open.
#pragma once

#include <QDialog>
#include <string>

#include "store/uTypes.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ravo {
class TProjects;
class TSysConfig;
}  // namespace ravo

namespace ravo::gui {

class TFrmNewProject : public QDialog {
  Q_OBJECT
public:
  TFrmNewProject(const TProjects& projects, const TSysConfig& config, QWidget* parent = nullptr);

  /// The created file; valid after the dialog closed with OK.
  const std::string& FileName() const { return FFileName; }
  TProjectSort ChosenSort() const;
  TProjectType ChosenType() const;

  QLineEdit* EdtProjectName() const { return FEdtProjectName; }
  QLineEdit* EdtPath() const { return FEdtPath; }
  QLineEdit* EdtAuthor() const { return FEdtAuthor; }
  QComboBox* CbProjectType() const { return FCbProjectType; }
  QComboBox* CbProjectSort() const { return FCbProjectSort; }
  QPushButton* BtnOk() const { return FBtnOk; }
  QPushButton* BtnCancel() const { return FBtnCancel; }

public slots:
  /// "确定": every check with its message; closes with OK once the file is
  /// created and initialised.  Nothing is written while the project could
  /// not be opened (five projects open already).
  void OnOk();

private:
  void OnNameChanged(const QString& name);
  void OnBrowse();

  const TProjects& FProjects;
  const TSysConfig& FConfig;
  std::string FFileName;
  QLineEdit* FEdtProjectName;
  QLineEdit* FEdtPath;
  QLineEdit* FEdtAuthor;
  QComboBox* FCbProjectType;
  QComboBox* FCbProjectSort;
  QPushButton* FBtnOk;
  QPushButton* FBtnCancel;
};

}  // namespace ravo::gui
