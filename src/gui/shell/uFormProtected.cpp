/*
 * Takes the old, new and confirmation passwords and hands them to ChangeProjectPassword, which
 * answers with an empty message on success, kProtectCancelled when the user declined to go on, or
 * the message of the rule that failed. A note under the fields says whether the settings hold a
 * recovery password. The wait cursor is shown for the whole call and lifted only while the go-on
 * question is open.
 */
#include "uFormProtected.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "store/uSysConfig.h"
#include "uGuiServices.h"

namespace ravo::gui {

namespace {

QLineEdit* PasswordEdit(const char* name) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  e->setEchoMode(QLineEdit::Password);
  e->setMinimumWidth(200);
  return e;
}

}  // namespace

TFrmProtected::TFrmProtected(TProject& project, const TSysConfig& config, QWidget* parent)
    : QDialog(parent), FProject(project), FConfig(config) {
  setObjectName("FrmProtected");
  setWindowTitle("工程加密");
  auto* grid = new QGridLayout(this);
  FEdtOld = PasswordEdit("edtOldPassword");
  FEdtNew = PasswordEdit("edtNewPassword");
  FEdtNew2 = PasswordEdit("edtNewPassword2");
  grid->addWidget(new QLabel("原密码："), 0, 0);
  grid->addWidget(FEdtOld, 0, 1);
  grid->addWidget(new QLabel("输入密码："), 1, 0);
  grid->addWidget(FEdtNew, 1, 1);
  grid->addWidget(new QLabel("确认密码："), 2, 0);
  grid->addWidget(FEdtNew2, 2, 1);
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("确定", QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton("取消", QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TFrmProtected::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Chosen once at construction: empty recovery text in the settings means none is set.
  auto* note = new QLabel(FConfig.RecoveryPassword().empty()
                              ? QString::fromUtf8(kNoRecoveryWarning)
                              : QString("已设置恢复密码：忘记项目密码时，可用恢复密码打开本项目。"));
  note->setObjectName("lblRecovery");
  note->setWordWrap(true);
  grid->addWidget(note, 3, 0, 1, 2);
  grid->addWidget(buttons, 4, 0, 1, 2);
  setFixedSize(sizeHint());
}

void TFrmProtected::OnOk() {
  std::string msg;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The old password and the confirmation are checked first; only then,
  // when no recovery password is set, is the user asked to go on.
  auto confirmUnrecoverable = [] {
    QApplication::restoreOverrideCursor();
    const bool yes = Common::MsgBox(std::string(kNoRecoveryWarning) + "是否继续加密？", mtQuery) == mrYes;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return yes;
  };
  const bool done = Guarded([&] {
    msg = ChangeProjectPassword(FProject, FConfig, S(FEdtOld->text()), S(FEdtNew->text()), S(FEdtNew2->text()), {},
                                confirmUnrecoverable);
  });
  QApplication::restoreOverrideCursor();
  // When the call failed inside Guarded, or the user declined, the dialog stays open and no
  // message is shown here.
  if (!done || msg == kProtectCancelled) return;
  if (msg.empty()) {
    accept();
    return;
  }
  Common::MsgBox(msg, mtInfo);
  // Focus goes to the field the message names; any other message is only shown.
  if (msg == "原密码错误，请重新输入！") {
    FEdtOld->setFocus();
    FEdtOld->selectAll();
  } else if (msg == "输入密码和确认应一致，请重新输入！") {
    FEdtNew2->setFocus();
    FEdtNew2->selectAll();
  }
}

}  // namespace ravo::gui
