/*
 * Runs the modal dialog that creates a project file: name, type, kind, target path and author. The
 * path field is read-only and follows the typed name, keeping the folder it already has, unless
 * the browse dialog picks another file. OK runs its checks in order and stops at the first failure
 * with a message. Only when CreateProjectFile succeeds does it accept, so an Accepted result means
 * the file exists on disk. The projects registry and configuration are held by reference, so the
 * caller's objects must outlive the dialog.
 */
#include "uNewProject.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "store/uPlatform.h"
#include "store/uProject.h"
#include "store/uProjectFile.h"
#include "store/uSysConfig.h"
#include "uGuiServices.h"

namespace ravo::gui {

TFrmNewProject::TFrmNewProject(const TProjects& projects, const TSysConfig& config, QWidget* parent)
    : QDialog(parent), FProjects(projects), FConfig(config) {
  setObjectName("FrmNewProject");
  setWindowTitle("新建工程");
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(12);

  grid->addWidget(new QLabel("项目名称："), 0, 0);
  FEdtProjectName = new QLineEdit;
  FEdtProjectName->setObjectName("EdtProjectName");
  FEdtProjectName->setMaxLength(50);
  grid->addWidget(FEdtProjectName, 0, 1, 1, 2);

  grid->addWidget(new QLabel("项目类型："), 1, 0);
  FCbProjectType = new QComboBox;
  FCbProjectType->setObjectName("CbProjectType");
  FCbProjectType->addItems({"风力发电", "光伏发电"});
  FCbProjectType->setCurrentText("光伏发电");
  FCbProjectSort = new QComboBox;
  FCbProjectSort->setObjectName("CbProjectSort");
  FCbProjectSort->addItems({"独资项目", "合资项目", "收购项目"});
  FCbProjectSort->setCurrentText("独资项目");
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(FCbProjectType, 1);
  kinds->addWidget(FCbProjectSort, 1);
  grid->addLayout(kinds, 1, 1, 1, 2);

  grid->addWidget(new QLabel("文件路径："), 2, 0);
  FEdtPath = new QLineEdit;
  FEdtPath->setObjectName("EdtPath");
  FEdtPath->setReadOnly(true);
  FEdtPath->setMinimumWidth(320);
  grid->addWidget(FEdtPath, 2, 1);
  auto* browse = new QPushButton("...");
  browse->setObjectName("BtnBrowse");
  browse->setFixedWidth(32);
  grid->addWidget(browse, 2, 2);

  grid->addWidget(new QLabel("编制人："), 3, 0);
  FEdtAuthor = new QLineEdit;
  FEdtAuthor->setObjectName("EdtAuthor");
  FEdtAuthor->setMaxLength(50);
  grid->addWidget(FEdtAuthor, 3, 1, 1, 2);

  FBtnOk = new QPushButton("确定");
  FBtnOk->setObjectName("BtnOk");
  FBtnOk->setDefault(true);
  FBtnCancel = new QPushButton("取消");
  FBtnCancel->setObjectName("BtnCancel");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(FBtnOk);
  bottom->addWidget(FBtnCancel);
  grid->addLayout(bottom, 4, 0, 1, 3);

  // The path is filled in before the name-change handler is connected and the name is set. Setting
  // "未命名" then makes OnNameChanged rebuild the path from that folder, which requires the order
  // here.
  FEdtPath->setText(Q(Common::GetProjectPath()) + "未命名.ravo");
  FEdtAuthor->setText(Q(Common::GetComputerName()));
  connect(FEdtProjectName, &QLineEdit::textChanged, this, &TFrmNewProject::OnNameChanged);
  FEdtProjectName->setText("未命名");
  connect(browse, &QPushButton::clicked, this, &TFrmNewProject::OnBrowse);
  connect(FBtnOk, &QPushButton::clicked, this, &TFrmNewProject::OnOk);
  connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The size is taken from the size hint only after all widgets are in place.
  setFixedSize(sizeHint());
}

TProjectSort TFrmNewProject::ChosenSort() const {
  const QString sort = FCbProjectSort->currentText();
  // Any text other than the two named kinds yields psSole.
  return sort == "合资项目" ? psJoint : sort == "收购项目" ? psPurchase : psSole;
}

TProjectType TFrmNewProject::ChosenType() const {
  // Any type text other than 风力发电 yields ptPv.
  return FCbProjectType->currentText() == "风力发电" ? ptWindPower : ptPv;
}

void TFrmNewProject::OnNameChanged(const QString& name) {
  const QString folder = QFileInfo(FEdtPath->text()).path();
  // The folder part of the current path is kept. For example, "/work/未命名.ravo" with the name "abc"
  // becomes "/work/abc.ravo". An empty name gives "/work/.ravo".
  FEdtPath->setText(QDir(folder).filePath(name + ".ravo"));
}

void TFrmNewProject::OnBrowse() {
  QFileDialog dlg(this, "新建工程", FEdtPath->text(), "经济评价工程文件 (*.ravo)");
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix("ravo");
  dlg.selectFile(FEdtPath->text());
  // Cancelling leaves the path unchanged. A later edit of the name keeps the chosen folder but
  // replaces the file name.
  if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
    FEdtPath->setText(dlg.selectedFiles().first());
}

void TFrmNewProject::OnOk() {
  // Names made only of blanks are refused as well.
  if (FEdtProjectName->text().trimmed().isEmpty()) {
    Common::MsgBox("项目名称不能为空！", mtInfo);
    return;
  }
  // The new project is opened at once: with the registry full it could not
  // be, so no file is made for it.
  if (!FProjects.CheckRoomForAnother()) return;
  // The path is stored before the checks, so the file name is recorded even when a later check
  // stops.
  FFileName = S(FEdtPath->text());
  if (FProjects.FindProject(FFileName)) {
    Common::MsgBox("该项目文件已经打开！", mtInfo);
    return;
  }
  // An empty message means the name is acceptable.
  if (const std::string msg = CheckNewProjectFileName(FFileName); !msg.empty()) {
    Common::MsgBox(msg, mtInfo);
    return;
  }
  // With the error_code overload, a failing existence test counts as "does not exist", so the
  // overwrite questions are skipped.
  std::error_code ec;
  if (std::filesystem::exists(PathFromUtf8(FFileName), ec)) {
    if (IsFileInUse(FFileName)) {
      Common::MsgBox("当前项目已经被占用或者已经打开，请重新更换项目名称！", mtInfo);
      return;
    }
    // A protected project is not replaced from here: it would be lost to
    // anyone who does not know its password.
    if (IsProtectedProjectFile(FFileName, FConfig.DatabaseKey())) {
      Common::MsgBox("文件【" + FFileName + "】是加密的项目文件，不能覆盖！", mtInfo);
      return;
    }
    // Only an answer of Yes continues; any other answer leaves the dialog open.
    if (Common::MsgBox("项目文件" + FFileName + " 已经存在，是否覆盖？", mtQuery) != mrYes) return;
  }
  // An empty result means the file was written; only then does the dialog close as Accepted.
  if (const std::string msg = CreateProjectFile(FFileName, ChosenSort(), ChosenType(), S(FEdtProjectName->text()),
                                                FConfig.DatabaseKey());
      !msg.empty()) {
    Common::MsgBox(msg, mtInfo);
    return;
  }
  accept();
}

}  // namespace ravo::gui
