// The input view of a project: one collapsible category panel per input
// group, each holding the frame that edits it.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "store/uProject.h"
#include "store/uSysConfig.h"
#include "uYearGrid.h"

class QAction;
class QMenu;
class QScrollArea;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace ravo::gui {

class TFrameBase;

/// The frame class of every input panel any project may have, in panel
/// order (each must be a registered frame class).
std::vector<std::string> PanelFrameClasses();

/// A collapsible panel: a bold caption bar that collapses and expands the
/// frame below it.
class TCategoryPanel : public QWidget {
  Q_OBJECT
public:
  TCategoryPanel(const QString& caption, QWidget* parent = nullptr);
  QString Caption() const;
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool collapsed);
  void Collapse() { SetCollapsed(true); }
  void Expand() { SetCollapsed(false); }
  /// The frame shown in the panel (set once).
  void SetFrame(TFrameBase* frame);
  TFrameBase* Frame() const { return FFrame; }
  QToolButton* Header() const { return FHeader; }

signals:
  void Collapsing();
  void Expanding();

private:
  QToolButton* FHeader;
  QWidget* FBody;
  TFrameBase* FFrame = nullptr;
  bool FCollapsed = false;
};

class TFrmProjectInfo : public QWidget, public IViewRefreshListener {
  Q_OBJECT
public:
  TFrmProjectInfo(TProject& project, TSysConfig& config, QWidget* parent = nullptr);
  /// Only the panels of the frame classes in `onlyFrames` (all when empty);
  /// tests build a navigator of the frames they exercise.
  TFrmProjectInfo(TProject& project, TSysConfig& config, const QStringList& onlyFrames, QWidget* parent = nullptr);
  ~TFrmProjectInfo() override;

  /// What an edit, its undo or its redo changed (the project's view
  /// listener): every frame that follows one of the parameters reloads.
  void OnParamsChanged(const TParamsChanged& change) override;

  /// Opens one input section: collapses every panel, expands the panels of
  /// those frame classes the project has and scrolls the first into view
  /// (or the page to its top).
  void ShowFrames(std::span<const char* const> frameClasses, bool toTop = false);

  /// Commits the edit box being typed in (focus to the panel group).
  void OccurOnExit();
  /// Rebuilds every per-year table after the year captions changed.
  void RefreshYearStyle();
  /// Scrolls the panel group to the top.
  void ScrollToTop();

  /// Collapse all / expand all (the tool bar's Action1 and Action2).
  void CollapseAll();
  void ExpandAll();

  /// The first panel with exactly that caption; the last panel when none
  /// matches; nullptr when there is no panel.
  TCategoryPanel* FindCategoryPanel(const QString& caption) const;
  const std::vector<TCategoryPanel*>& Panels() const { return FPanels; }
  QStringList PanelCaptions() const;

  /// The frame of a class name; nullptr when the project has no such frame.
  TFrameBase* Frame(const std::string& className) const;
  template <class T>
  T* FrameAs(const std::string& className) const {
    return dynamic_cast<T*>(Frame(className));
  }

  QScrollArea* CategoryPanelGroup() const { return FGroup; }
  QMenu* PopupMenu1() const { return FPopupMenu; }
  QAction* Action1() const { return FAction1; }
  QAction* Action2() const { return FAction2; }
  QAction* MenuSameValue() const { return FW1; }
  QAction* MenuCustomFill() const { return FN1; }

  /// Gives a year grid the fill menu.
  void AttachFillMenu(TYearGrid* grid);
  /// The grid the menu was last opened on (nullptr when none).
  TYearGrid* PopupGrid() const { return FPopupGrid; }
  /// The two fill commands on a grid's current cell.
  void FillSameValue(TYearGrid* grid);
  void FillCustom(TYearGrid* grid);

  TProject& Project() const { return FProject; }
  TSysConfig& Config() const { return FConfig; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void InitUI(const QStringList& onlyFrames);
  void ScrollWheel(int delta);

  TProject& FProject;
  TSysConfig& FConfig;
  QToolBar* FToolBar = nullptr;
  QAction* FAction1 = nullptr;
  QAction* FAction2 = nullptr;
  QScrollArea* FGroup = nullptr;
  QWidget* FContainer = nullptr;
  QVBoxLayout* FPanelLayout = nullptr;
  QMenu* FPopupMenu = nullptr;
  QAction* FW1 = nullptr;
  QAction* FN1 = nullptr;
  QPointer<TYearGrid> FPopupGrid;
  std::vector<TCategoryPanel*> FPanels;
  std::map<std::string, TFrameBase*> FFrames;
  int FWheelRest = 0;
};

}  // namespace ravo::gui
