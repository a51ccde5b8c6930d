// The password prompt shown when a protected project is opened, and the
// core's password-prompt interface built on it.
#pragma once

#include <QDialog>
#include <string>

#include "store/uProject.h"

class QLineEdit;
class QPushButton;
class QTimer;

namespace ravo::gui {

/// "请输入密码": three attempts at the project's password (or the recovery
/// password it was protected for); accepted when one fits.  After a wrong
/// password "确定" stays disabled for the growing wait of TPasswordThrottle,
/// also when the dialog opens again for the same file.
class TFrmLogin : public QDialog {
  Q_OBJECT
public:
  TFrmLogin(std::string fileName, TPasswordCheck accepts, QWidget* parent = nullptr);

  QLineEdit* edtPwd() const { return FEdtPwd; }
  QPushButton* btnOk() const { return FBtnOk; }
  int Attempts() const { return FIndex; }

public slots:
  /// "确定" (and Enter in the field).
  void OnOk();

private:
  /// Disables "确定" while a wait is owed.
  void HoldForWait();

  std::string FFileName;
  TPasswordCheck FAccepts;
  int FIndex = 0;
  QLineEdit* FEdtPwd;
  QPushButton* FBtnOk;
  QTimer* FWait;
};

/// IPasswordPrompt through a fresh modal TFrmLogin for every check.
class TGuiPasswordPrompt : public IPasswordPrompt {
public:
  explicit TGuiPasswordPrompt(QWidget* parent = nullptr) : FParent(parent) {}
  bool CheckPassword(const std::string& fileName, const TPasswordCheck& accepts) override;

private:
  QWidget* FParent;
};

}  // namespace ravo::gui
