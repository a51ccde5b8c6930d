/*
 * Builds the welcome page: a toolbar with the main window's new and open actions, the recent
 * project files read from the settings file, the sample projects found in the project folder, a
 * product description, and an optional background picture behind all of it. Both lists leave out
 * any path already open in a project, and a click opens its entry through the main window once the
 * click has been handled. A right click stores the entry's path in FMouseDownRightFileName, which
 * the three pop-up actions then use. Hovering an entry shows its path as a hint in the main
 * window; leaving the list clears it.
 */
#include "uWelcome.h"

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "uAppInfo.h"
#include "uGuiServices.h"
#include "uMain.h"
#include "uRecentFiles.h"

namespace ravo::gui {

namespace {
// kPathRole holds an item's full path; kPositionRole holds the entry's zero-based position in the
// settings section, counting skipped entries.
constexpr int kPathRole = Qt::UserRole;
constexpr int kPositionRole = Qt::UserRole + 1;
}  // namespace

TFrmWelcome::TFrmWelcome(TFrmMain& main, QWidget* parent) : QWidget(parent), FMain(main) {
  setObjectName("FrmWelcome");
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(40, 40, 40, 40);
  outer->setSpacing(24);

  auto* left = new QVBoxLayout;
  auto* tools = new QToolBar;
  tools->setObjectName("WelcomeToolBar");
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tools->setIconSize(QSize(32, 32));
  tools->addAction(FMain.ActNewProject);
  tools->addAction(FMain.ActOpenProject);
  left->addWidget(tools);

  auto* recentBox = new QGroupBox("  最近打开工程文件");
  recentBox->setObjectName("GrpRecent");
  auto* recentLayout = new QVBoxLayout(recentBox);
  FList = new QListWidget;
  FList->setObjectName("LstRecentFiles");
  // Without mouse tracking, itemEntered fires only while a button is held, so the hover hint would
  // not show.
  FList->setMouseTracking(true);
  FList->setIconSize(QSize(24, 24));
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  // The viewport receives the list's mouse events, so the filter catches the Leave event there to
  // clear the hint.
  FList->viewport()->installEventFilter(this);
  recentLayout->addWidget(FList);
  left->addWidget(recentBox, 1);

  // A new user opens a worked example with one click.
  auto* sampleBox = new QGroupBox("  示例项目");
  sampleBox->setObjectName("GrpSamples");
  auto* sampleLayout = new QVBoxLayout(sampleBox);
  FSampleList = new QListWidget;
  FSampleList->setObjectName("LstSampleProjects");
  FSampleList->setIconSize(QSize(24, 24));
  sampleLayout->addWidget(FSampleList);
  left->addWidget(sampleBox);
  outer->addLayout(left, 3);

  auto* titleBox = new QGroupBox(ProductTitle());
  titleBox->setObjectName("GrpProduct");
  auto* titleLayout = new QVBoxLayout(titleBox);
  auto* about = new QLabel(
      "风电场和光伏电站的财务评价：建设进度、投资与融资、成本、发电量与电价、"
      "补贴与税收逐年输入，计算财务报表与财务指标。\n\n"
      "独资、合资和收购项目均可评价；每个项目是一个加密的工程文件，"
      "修改即时保存并可撤销。");
  about->setWordWrap(true);
  about->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  titleLayout->addWidget(about);
  titleLayout->addStretch();
  outer->addWidget(titleBox, 2);

  // The actions read FMouseDownRightFileName when triggered, so they act on the entry that
  // OnContextMenu selected just before showing the menu.
  FPopup = new QMenu(this);
  FPopup->setObjectName("PopRecent");
  FPopup->addAction("打开", this, [this] { FMain.OpenProject(Q(FMouseDownRightFileName)); });
  FPopup->addAction("打开所在文件夹", this, [this] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Q(FMouseDownRightFileName)).absolutePath()));
  });
  FPopup->addAction("从最近打开项目列表移除", this, [this] { DeleteRecentFile(FMouseDownRightFileName); });

  connect(FList, &QListWidget::itemClicked, this, &TFrmWelcome::OnItemClicked);
  connect(FSampleList, &QListWidget::itemClicked, this, &TFrmWelcome::OnItemClicked);
  connect(FList, &QListWidget::itemEntered, this,
          [this](QListWidgetItem* item) { FMain.ShowHint(item->data(kPathRole).toString()); });
  connect(FList, &QWidget::customContextMenuRequested, this, &TFrmWelcome::OnContextMenu);

  LoadBackgroundFile();
  RefreshRecentFiles();
}

void TFrmWelcome::RefreshRecentFiles() {
  // The samples are rebuilt too, because opening or closing a project changes which of them are
  // hidden.
  RefreshSampleProjects();
  FList->clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  int position = 0;
  for (const auto& [key, path] : TRecentFiles(FMain.Config().ConfigFile()).Entries()) {
    // Counted before the skip, so the position follows the section even when entries are hidden:
    // with entry 0 open, entry 1 gets position 1.
    ++position;
    if (path.empty() || FMain.Projects().FindProject(path)) continue;
    auto* item = new QListWidgetItem(icon, QFileInfo(Q(path)).fileName(), FList);
    item->setData(kPathRole, Q(path));
    item->setData(kPositionRole, position - 1);
    item->setToolTip(Q(path));
  }
}

void TFrmWelcome::RefreshSampleProjects() {
  FSampleList->clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  const QDir folder(Q(Common::GetProjectPath()));
  // Only plain files matching the pattern are listed, sorted by name.
  for (const QFileInfo& info : folder.entryInfoList({"示例*.ravo"}, QDir::Files, QDir::Name)) {
    const QString path = info.absoluteFilePath();
    if (FMain.Projects().FindProject(S(path))) continue;
    auto* item = new QListWidgetItem(icon, info.completeBaseName(), FSampleList);
    item->setData(kPathRole, path);
    item->setToolTip(path);
  }
  // Sized to its entries, so the recent files keep the room.
  const int rows = std::max(FSampleList->count(), 1);
  FSampleList->setFixedHeight(rows * std::max(FSampleList->sizeHintForRow(0), 26) + 2 * FSampleList->frameWidth() + 4);
}

void TFrmWelcome::DeleteRecentFile(const std::string& fileName) {
  Guarded([&] { TRecentFiles(FMain.Config().ConfigFile()).Remove(fileName); });
  FMain.RefreshRecentFileMenu();
}

void TFrmWelcome::LoadBackgroundFile() {
  FBackground = QPixmap();
  const QString file = Q(FMain.Config().BackGroundFile());
  // A missing or unreadable file leaves the pixmap null, so paintEvent falls back to the default
  // painting.
  if (!file.isEmpty() && QFileInfo(file).isFile()) FBackground.load(file);
  update();
}

bool TFrmWelcome::SelectPopupEntry(int row) {
  QListWidgetItem* item = FList->item(row);
  if (!item) return false;
  FMouseDownRightFileName = S(item->data(kPathRole).toString());
  return true;
}

void TFrmWelcome::paintEvent(QPaintEvent* e) {
  if (FBackground.isNull()) {
    QWidget::paintEvent(e);
    return;
  }
  QPainter p(this);
  // Scaling by expanding covers the whole page, and centring crops the overflow evenly: a
  // 1200-pixel-wide image on a 1000-pixel page is drawn at x = −100.
  const QPixmap scaled = FBackground.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}

bool TFrmWelcome::eventFilter(QObject* watched, QEvent* e) {
  // The base result is returned, so the viewport still handles the event.
  if (watched == FList->viewport() && e->type() == QEvent::Leave) FMain.ShowHint(QString());
  return QWidget::eventFilter(watched, e);
}

void TFrmWelcome::OnItemClicked(QListWidgetItem* item) {
  if (!item) return;
  // Opening rebuilds this list: leave the click handling first.
  const QString path = item->data(kPathRole).toString();
  // Queued so the opening runs after this handler returns; the path is copied because rebuilding
  // the list deletes the item.
  QMetaObject::invokeMethod(this, [this, path] { FMain.OpenProject(path); }, Qt::QueuedConnection);
}

void TFrmWelcome::OnContextMenu(const QPoint& pos) {
  QListWidgetItem* item = FList->itemAt(pos);
  // itemAt gives null over empty space, and then no menu is shown.
  if (!item || !SelectPopupEntry(FList->row(item))) return;
  FPopup->popup(FList->viewport()->mapToGlobal(pos));
}

}  // namespace ravo::gui
