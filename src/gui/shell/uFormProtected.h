// "工程加密": sets, changes or removes the password of the active project,
// re-encrypting the file with a key derived from the password.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ravo {
class TProject;
class TSysConfig;
}

namespace ravo::gui {

class TFrmProtected : public QDialog {
  Q_OBJECT
public:
  TFrmProtected(TProject& project, const TSysConfig& config, QWidget* parent = nullptr);

  QLineEdit* edtOldPassword() const { return FEdtOld; }
  QLineEdit* edtNewPassword() const { return FEdtNew; }
  QLineEdit* edtNewPassword2() const { return FEdtNew2; }

public slots:
  /// "确定": the file is re-encrypted for the new password at once, or the
  /// dialog stays with the message of the rule that failed.  Without a
  /// recovery password in the settings it first says that a forgotten
  /// password cannot be recovered and asks whether to go on.
  void OnOk();

private:
  TProject& FProject;
  const TSysConfig& FConfig;
  QLineEdit* FEdtOld;
  QLineEdit* FEdtNew;
  QLineEdit* FEdtNew2;
};

}  // namespace ravo::gui
