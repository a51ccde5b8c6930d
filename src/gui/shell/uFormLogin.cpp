/*
 * Asks for a project password: each press of "确定" passes the typed text to the supplied check,
 * accepting on a fit and rejecting after the third miss. When the dialog opens and after each
 * miss, "确定" is disabled for as long as TPasswordThrottle reports for the file, and a single-shot
 * timer enables it again. TGuiPasswordPrompt shows a new modal dialog for every check and reports
 * whether it was accepted.
 */
#include "uFormLogin.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "uGuiServices.h"

namespace ravo::gui {

TFrmLogin::TFrmLogin(std::string fileName, TPasswordCheck accepts, QWidget* parent)
    : QDialog(parent), FFileName(std::move(fileName)), FAccepts(std::move(accepts)) {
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
  FWait = new QTimer(this);
  FWait->setSingleShot(true);
  connect(FWait, &QTimer::timeout, this, [this] { FBtnOk->setEnabled(true); });
  // Run at construction so a wait owed from an earlier dialog for the same file holds at once.
  HoldForWait();
}

void TFrmLogin::HoldForWait() {
  const auto wait = TPasswordThrottle::Remaining(FFileName);
  // Zero or less means no wait; the count goes to QTimer::start as milliseconds.
  if (wait.count() <= 0) return;
  FBtnOk->setEnabled(false);
  FWait->start(static_cast<int>(wait.count()));
}

void TFrmLogin::OnOk() {
  // Counted before the check, so the third wrong password leaves FIndex at 3 and ends the dialog.
  ++FIndex;
  // The key derivation takes a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool accepted = false;
  try {
    accepted = FAccepts(S(FEdtPwd->text()));
  } catch (...) {
    // The cursor is restored before the rethrow so a failing check does not leave the wait cursor
    // up.
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  if (accepted) {
    accept();
    return;
  }
  if (FIndex < 3) {
    Common::MsgBox("密码错误，请重新输入！", mtInfo);
    FEdtPwd->setFocus();
    FEdtPwd->selectAll();
    HoldForWait();
    return;
  }
  Common::MsgBox("连续三次密码输入错误，请稍后再试！", mtInfo);
  reject();
}

bool TGuiPasswordPrompt::CheckPassword(const std::string& fileName, const TPasswordCheck& accepts) {
  TFrmLogin dlg(fileName, accepts, FParent);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace ravo::gui
