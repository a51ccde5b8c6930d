// "工程加密": sets, changes or removes the password of the active project.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ravo {
class TProject;
}

namespace ravo::gui {

class TFrmProtected : public QDialog {
  Q_OBJECT
public:
  explicit TFrmProtected(TProject& project, QWidget* parent = nullptr);

  QLineEdit* edtOldPassword() const { return FEdtOld; }
  QLineEdit* edtNewPassword() const { return FEdtNew; }
  QLineEdit* edtNewPassword2() const { return FEdtNew2; }

public slots:
  /// "确定": the new password is stored at once, or the dialog stays with
  /// the message of the rule that failed.
  void OnOk();

private:
  TProject& FProject;
  QLineEdit* FEdtOld;
  QLineEdit* FEdtNew;
  QLineEdit* FEdtNew2;
};

}  // namespace ravo::gui
