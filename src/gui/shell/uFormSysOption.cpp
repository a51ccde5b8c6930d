/*
 * Edits the system settings in three tabs (year style and welcome-page background, the three grid
 * colours, the recovery password) with a button that restores defaults. LoadControls fills the
 * controls from TSysConfig at construction; nothing reaches the settings until "确定", which checks
 * the recovery fields first, then writes every control, saves, runs the onSaved callback and
 * passes the undo limit to the open projects. The undo limit has no control of its own: it is held
 * in FMaxUndoRedoLimit, taken from the settings and changed only by "恢复默认设置".
 */
#include "uFormSysOption.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "store/uProject.h"
#include "store/uProjectKey.h"
#include "uGuiServices.h"

namespace ravo::gui {

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
  setMinimumWidth(120);
  connect(this, &QPushButton::clicked, this, &TColorButton::Pick);
}

// The colour is shown as the button's background through a style sheet using the colour's #rrggbb
// name; the border and minimum height keep the button visible whatever the colour.
void TColorButton::SetColor(TColor c) {
  FColor = c;
  const QColor q = ToQColor(c);
  setStyleSheet(QString("background-color: %1; border: 1px solid #808080; min-height: 20px;").arg(q.name()));
}

void TColorButton::Pick() {
  const QColor q = QColorDialog::getColor(ToQColor(FColor), this, "选择颜色");
  // A cancelled colour dialog returns an invalid QColor, which leaves the colour unchanged.
  if (q.isValid()) SetColor(FromQColor(q));
}

TFrmSysOption::TFrmSysOption(TSysConfig& config, TProjects& projects, std::function<void()> onSaved,
                             QWidget* parent)
    : QDialog(parent),
      FConfig(config),
      FProjects(projects),
      FOnSaved(std::move(onSaved)),
      FMaxUndoRedoLimit(config.MaxUndoRedoLimit()) {
  setObjectName("FrmSysOption");
  setWindowTitle("系统设置");
  auto* outer = new QVBoxLayout(this);
  FPages = new QTabWidget;
  outer->addWidget(FPages);

  auto* general = new QWidget;
  auto* gl = new QVBoxLayout(general);
  gl->addWidget(new QLabel("表格中年的显示形式："));
  FRbNthYear = new QRadioButton("第N年（第1年）");
  FRbNthYear->setObjectName("RbNthYear");
  FRbCalendarYear = new QRadioButton("日历年形式（2016年）");
  FRbCalendarYear->setObjectName("RbCalendarYear");
  auto* years = new QHBoxLayout;
  years->addSpacing(16);
  years->addWidget(FRbNthYear);
  years->addWidget(FRbCalendarYear);
  years->addStretch();
  gl->addLayout(years);
  gl->addSpacing(12);
  gl->addWidget(new QLabel("欢迎页背景文件："));
  FEdtBackGround = new QLineEdit;
  FEdtBackGround->setObjectName("EdtBackGround");
  auto* browse = new QPushButton("...");
  browse->setFixedWidth(32);
  auto* bg = new QHBoxLayout;
  bg->addWidget(FEdtBackGround, 1);
  bg->addWidget(browse);
  gl->addLayout(bg);
  gl->addStretch();
  FPages->addTab(general, "常规");

  auto* colours = new QWidget;
  auto* cl = new QFormLayout(colours);
  FClrReadOnly = new TColorButton;
  FClrReadOnly->setObjectName("ClrReadOnly");
  FClrSelected = new TColorButton;
  FClrSelected->setObjectName("ClrSelected");
  FClrFocusCell = new TColorButton;
  FClrFocusCell->setObjectName("ClrFocusCell");
  cl->addRow("只读颜色：", FClrReadOnly);
  cl->addRow("选中行颜色：", FClrSelected);
  cl->addRow("焦点单元格颜色：", FClrFocusCell);
  FPages->addTab(colours, "颜色");

  // The recovery password: the settings keep only a key pair sealed with
  // it (TRecoveryRecord), never the password.
  auto* security = new QWidget;
  auto* sl = new QVBoxLayout(security);
  FLblRecoveryState = new QLabel;
  FLblRecoveryState->setObjectName("LblRecoveryState");
  sl->addWidget(FLblRecoveryState);
  auto* fields = new QFormLayout;
  auto passwordEdit = [](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    return e;
  };
  FEdtRecoveryOld = passwordEdit("EdtRecoveryOld");
  FEdtRecoveryNew = passwordEdit("EdtRecoveryNew");
  FEdtRecoveryConfirm = passwordEdit("EdtRecoveryConfirm");
  fields->addRow("原恢复密码：", FEdtRecoveryOld);
  fields->addRow("新恢复密码：", FEdtRecoveryNew);
  fields->addRow("确认恢复密码：", FEdtRecoveryConfirm);
  sl->addLayout(fields);
  FChkRecoveryRemove = new QCheckBox("取消恢复密码");
  FChkRecoveryRemove->setObjectName("ChkRecoveryRemove");
  sl->addWidget(FChkRecoveryRemove);
  auto* note = new QLabel(
      "恢复密码用于打开忘记了密码的加密项目。它只对此后加密（或更改密码）的项目有效："
      "已加密的项目仍可用加密时的恢复密码打开，更改或取消恢复密码不影响它们。"
      "设置文件中不保存恢复密码本身。不更改时请留空。");
  note->setObjectName("LblRecoveryNote");
  note->setWordWrap(true);
  sl->addWidget(note);
  sl->addStretch();
  // Removing disables the new and confirm fields; RecoveryFromFields ignores whatever they still
  // hold when removing.
  connect(FChkRecoveryRemove, &QCheckBox::toggled, this, [this](bool remove) {
    FEdtRecoveryNew->setEnabled(!remove);
    FEdtRecoveryConfirm->setEnabled(!remove);
  });
  FPages->addTab(security, "恢复密码");

  auto* buttons = new QHBoxLayout;
  auto* defaults = new QPushButton("恢复默认设置");
  defaults->setObjectName("BtnDefaults");
  auto* ok = new QPushButton("确定");
  ok->setObjectName("BtnOk");
  ok->setDefault(true);
  auto* cancel = new QPushButton("取消");
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);

  connect(browse, &QPushButton::clicked, this, &TFrmSysOption::OnBrowse);
  connect(defaults, &QPushButton::clicked, this, &TFrmSysOption::OnRestoreDefaults);
  connect(ok, &QPushButton::clicked, this, &TFrmSysOption::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Run after every control exists, since it sets all of them.
  LoadControls();
  resize(460, 320);
}

void TFrmSysOption::LoadControls() {
  (FConfig.YearStyle() == TSysConfig::ysCalendarYear ? FRbCalendarYear : FRbNthYear)->setChecked(true);
  FEdtBackGround->setText(Q(FConfig.BackGroundFile()));
  FClrReadOnly->SetColor(FConfig.ColorReadOnly());
  FClrSelected->SetColor(FConfig.ColorSelected());
  FClrFocusCell->SetColor(FConfig.ColorFocusCell());
  // A recovery password counts as set when the settings hold non-empty record text; only then can
  // the old-password field and the remove tick be used.
  const bool recoverySet = !FConfig.RecoveryPassword().empty();
  FLblRecoveryState->setText(recoverySet ? "已设置恢复密码。更改或取消它需要输入原恢复密码。"
                                         : "未设置恢复密码：忘记项目密码后，加密的项目将无法打开。");
  FEdtRecoveryOld->setEnabled(recoverySet);
  FChkRecoveryRemove->setEnabled(recoverySet);
}

// Sets `record` to nothing when the recovery password stays as it is, to an empty string to remove
// it, or to the text of a new sealed record; returns false after showing a message and selecting
// the field at fault, with `record` left empty.
bool TFrmSysOption::RecoveryFromFields(std::optional<std::string>& record) {
  record.reset();
  const std::string entered = S(FEdtRecoveryNew->text());
  const std::string confirm = S(FEdtRecoveryConfirm->text());
  const bool remove = FChkRecoveryRemove->isChecked();
  // With nothing typed and no removal, the old recovery password is not checked at all.
  if (!remove && entered.empty() && confirm.empty()) return true;  // unchanged
  auto refuse = [](QLineEdit* field, const char* message) {
    Common::MsgBox(message, mtInfo);
    field->setFocus();
    field->selectAll();
    return false;
  };
  // The confirmation only matters when a new password is set; past this line a new password is
  // never empty, since both fields empty returned above.
  if (!remove && entered != confirm) return refuse(FEdtRecoveryConfirm, "新恢复密码和确认应一致，请重新输入！");
  // The old password is checked only when the stored text reads as a record: it fits when Unseal
  // succeeds with it. With no stored record, a first recovery password needs no old one.
  if (const auto current = TRecoveryRecord::FromText(FConfig.RecoveryPassword())) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool fits = current->Unseal(S(FEdtRecoveryOld->text())).has_value();
    QApplication::restoreOverrideCursor();
    if (!fits) return refuse(FEdtRecoveryOld, "原恢复密码错误，请重新输入！");
  }
  if (remove) {
    record = std::string();
    return true;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Sealing a new key pair with the entered password takes a moment, hence the wait cursor; only
  // the record's text is kept.
  record = TRecoveryRecord::Make(entered).ToText();
  QApplication::restoreOverrideCursor();
  return true;
}

void TFrmSysOption::OnBrowse() {
  const QString f = QFileDialog::getOpenFileName(this, "欢迎页背景文件", FEdtBackGround->text(),
                                                 "图片文件 (*.jpg *.png *.gif *.jpeg)");
  if (!f.isEmpty()) FEdtBackGround->setText(f);
}

// Defaults go into the controls and FMaxUndoRedoLimit only; the settings change on "确定", and the
// recovery fields are left alone.
void TFrmSysOption::OnRestoreDefaults() {
  FClrReadOnly->SetColor(TSysConfig::kDefaultColorReadOnly);
  FClrSelected->SetColor(TSysConfig::kDefaultColorSelected);
  FClrFocusCell->SetColor(TSysConfig::kDefaultColorFocusCell);
  FRbNthYear->setChecked(true);
  FEdtBackGround->setText(Q(Common::GetBackGroundFile()));
  FMaxUndoRedoLimit = TSysConfig::kDefaultMaxUndoRedoLimit;
}

void TFrmSysOption::OnOk() {
  // The recovery password is checked before anything is set: refused
  // entries leave every setting as it was.
  std::optional<std::string> recovery;
  // A refused recovery entry returns before any setter runs.
  if (!RecoveryFromFields(recovery)) return;
  if (recovery) FConfig.SetRecoveryPassword(*recovery);
  FConfig.SetYearStyle(FRbCalendarYear->isChecked() ? TSysConfig::ysCalendarYear : TSysConfig::ysNthYear);
  FConfig.SetBackGroundFile(S(FEdtBackGround->text()));
  FConfig.SetColorReadOnly(FClrReadOnly->Color());
  FConfig.SetColorSelected(FClrSelected->Color());
  FConfig.SetColorFocusCell(FClrFocusCell->Color());
  FConfig.SetMaxUndoRedoLimit(FMaxUndoRedoLimit);
  // When saving fails, the values already set in FConfig stay set, but the callback, the projects'
  // undo limit and accept are skipped and the dialog stays open.
  if (!Guarded([&] { FConfig.SaveSysConfig(); })) return;
  if (FOnSaved) FOnSaved();
  // The limit is read back from the settings after saving.
  FProjects.SetMaxUndoRedoLimit(FConfig.MaxUndoRedoLimit());
  accept();
}

}  // namespace ravo::gui
