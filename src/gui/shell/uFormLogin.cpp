#include "uFormLogin.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "uGuiServices.h"

namespace ravo::gui {

TFrmLogin::TFrmLogin(const TSysConfig& config, std::string storedHash, QWidget* parent)
    : QDialog(parent), FConfig(config), FPassword(std::move(storedHash)) {
  setObjectName("FrmLogin");
  setWindowTitle("请输入密码");
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("输入密码："), 0, 0);
  FEdtPwd = new QLineEdit;
  FEdtPwd->setObjectName("edtPwd");
  FEdtPwd->setEchoMode(QLineEdit::Password);
  FEdtPwd->setMinimumWidth(200);
  grid->addWidget(FEdtPwd, 0, 1);
  auto* buttons = new QDialogButtonBox;
  FBtnOk = buttons->addButton("确定", QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton("取消", QDialogButtonBox::RejectRole);
  // Enter in the field reaches "确定" as the dialog's default button; the
  // field's own returnPressed is not connected, or Enter would count twice.
  FBtnOk->setDefault(true);
  connect(FBtnOk, &QPushButton::clicked, this, &TFrmLogin::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  grid->addWidget(buttons, 1, 0, 1, 2);
  setFixedSize(sizeHint());
}

void TFrmLogin::OnOk() {
  ++FIndex;
  if (PasswordAccepted(S(FEdtPwd->text()), FPassword, FConfig)) {
    accept();
    return;
  }
  if (FIndex < 3) {
    Common::MsgBox("密码错误，请重新输入！", mtInfo);
    FEdtPwd->setFocus();
    FEdtPwd->selectAll();
    return;
  }
  Common::MsgBox("连续三次密码输入错误，请稍后再试！", mtInfo);
  reject();
}

bool TGuiPasswordPrompt::CheckPassword(const std::string& storedHash) {
  TFrmLogin dlg(FConfig, storedHash, FParent);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace ravo::gui
