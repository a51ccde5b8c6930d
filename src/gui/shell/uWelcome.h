// The welcome page of the first tab: "新建项目" and "打开项目", the list of
// recently closed project files with its pop-up menu, the sample projects
// of the program folder, and the background picture of the settings.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <string>

class QListWidget;
class QListWidgetItem;
class QMenu;

namespace ravo::gui {

class TFrmMain;

class TFrmWelcome : public QWidget {
  Q_OBJECT
public:
  explicit TFrmWelcome(TFrmMain& main, QWidget* parent = nullptr);

  /// Rebuilds the list: every recent file that is not open in a project.
  void RefreshRecentFiles();
  /// Removes every entry of that path from the recent files and rebuilds
  /// the recent-file menu and this list.
  void DeleteRecentFile(const std::string& fileName);
  /// Loads the background picture named by the settings; a missing or
  /// unreadable file leaves the plain colour.
  void LoadBackgroundFile();
  bool HasBackground() const { return !FBackground.isNull(); }

  QListWidget* RecentList() const { return FList; }
  /// "示例项目": the sample projects ("示例*.ravo") of the program's project
  /// folder that are not open; a click opens one.
  QListWidget* SampleList() const { return FSampleList; }
  void RefreshSampleProjects();
  QMenu* PopupMenu() const { return FPopup; }
  /// Path of the entry last right-clicked.
  const std::string& MouseDownRightFileName() const { return FMouseDownRightFileName; }
  /// What a right click on the entry of `row` does: remember its path and
  /// return whether there was an entry.
  bool SelectPopupEntry(int row);

protected:
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void OnItemClicked(QListWidgetItem* item);
  void OnContextMenu(const QPoint& pos);

  TFrmMain& FMain;
  QListWidget* FList;
  QListWidget* FSampleList;
  QMenu* FPopup;
  QPixmap FBackground;
  std::string FMouseDownRightFileName;
};

}  // namespace ravo::gui
