#include "uFormSysOption.h"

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
#include "uGuiServices.h"

namespace ravo::gui {

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
  setMinimumWidth(120);
  connect(this, &QPushButton::clicked, this, &TColorButton::Pick);
}

void TColorButton::SetColor(TColor c) {
  FColor = c;
  const QColor q = ToQColor(c);
  setStyleSheet(QString("background-color: %1; border: 1px solid #808080; min-height: 20px;").arg(q.name()));
}

void TColorButton::Pick() {
  const QColor q = QColorDialog::getColor(ToQColor(FColor), this, "选择颜色");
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
  LoadControls();
  resize(460, 300);
}

void TFrmSysOption::LoadControls() {
  (FConfig.YearStyle() == TSysConfig::ysCalendarYear ? FRbCalendarYear : FRbNthYear)->setChecked(true);
  FEdtBackGround->setText(Q(FConfig.BackGroundFile()));
  FClrReadOnly->SetColor(FConfig.ColorReadOnly());
  FClrSelected->SetColor(FConfig.ColorSelected());
  FClrFocusCell->SetColor(FConfig.ColorFocusCell());
}

void TFrmSysOption::OnBrowse() {
  const QString f = QFileDialog::getOpenFileName(this, "欢迎页背景文件", FEdtBackGround->text(),
                                                 "图片文件 (*.jpg *.png *.gif *.jpeg)");
  if (!f.isEmpty()) FEdtBackGround->setText(f);
}

void TFrmSysOption::OnRestoreDefaults() {
  FClrReadOnly->SetColor(TSysConfig::kDefaultColorReadOnly);
  FClrSelected->SetColor(TSysConfig::kDefaultColorSelected);
  FClrFocusCell->SetColor(TSysConfig::kDefaultColorFocusCell);
  FRbNthYear->setChecked(true);
  FEdtBackGround->setText(Q(Common::GetBackGroundFile()));
  FMaxUndoRedoLimit = TSysConfig::kDefaultMaxUndoRedoLimit;
}

void TFrmSysOption::OnOk() {
  FConfig.SetYearStyle(FRbCalendarYear->isChecked() ? TSysConfig::ysCalendarYear : TSysConfig::ysNthYear);
  FConfig.SetBackGroundFile(S(FEdtBackGround->text()));
  FConfig.SetColorReadOnly(FClrReadOnly->Color());
  FConfig.SetColorSelected(FClrSelected->Color());
  FConfig.SetColorFocusCell(FClrFocusCell->Color());
  FConfig.SetMaxUndoRedoLimit(FMaxUndoRedoLimit);
  if (!Guarded([&] { FConfig.SaveSysConfig(); })) return;
  if (FOnSaved) FOnSaved();
  FProjects.SetMaxUndoRedoLimit(FConfig.MaxUndoRedoLimit());
  accept();
}

}  // namespace ravo::gui
