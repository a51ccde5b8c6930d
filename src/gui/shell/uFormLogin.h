// The password prompt shown when a protected project is opened, and the
// core's password-prompt interface built on it.
#pragma once

#include <QDialog>
#include <string>

#include "store/uProject.h"

class QLineEdit;
class QPushButton;

namespace ravo::gui {

/// "请输入密码": three attempts at the project's password or the master
/// password; accepted when one fits.
class TFrmLogin : public QDialog {
  Q_OBJECT
public:
  TFrmLogin(const TSysConfig& config, std::string storedHash, QWidget* parent = nullptr);

  QLineEdit* edtPwd() const { return FEdtPwd; }
  QPushButton* btnOk() const { return FBtnOk; }
  int Attempts() const { return FIndex; }

public slots:
  /// "确定" (and Enter in the field).
  void OnOk();

private:
  const TSysConfig& FConfig;
  std::string FPassword;  // the stored hash
  int FIndex = 0;
  QLineEdit* FEdtPwd;
  QPushButton* FBtnOk;
};

/// IPasswordPrompt through a fresh modal TFrmLogin for every check.
class TGuiPasswordPrompt : public IPasswordPrompt {
public:
  explicit TGuiPasswordPrompt(const TSysConfig& config, QWidget* parent = nullptr)
      : FConfig(config), FParent(parent) {}
  bool CheckPassword(const std::string& storedHash) override;

private:
  const TSysConfig& FConfig;
  QWidget* FParent;
};

}  // namespace ravo::gui
