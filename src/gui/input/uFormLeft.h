// The left navigation form of a project: four accordion boxes (basic
// parameters, reports, sensitivity analysis, charts) of buttons that run
// the main window's actions.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "store/uTypes.h"

class QAbstractButton;
class QAction;
class QToolButton;
class QVBoxLayout;

namespace ravo::gui {

/// A box with a 25-pixel title bar that expands to its height and collapses
/// to the title bar.
class TExpandBox : public QWidget {
  Q_OBJECT
public:
  TExpandBox(const QString& title, QWidget* parent = nullptr);
  QString Title() const;
  bool Expanded() const { return FExpanded; }
  /// Expands or collapses; emits Changed when the state changes.
  void SetExpanded(bool expanded);
  /// Height when expanded (title bar included).
  void SetBoxHeight(int height);
  int BoxHeight() const { return FBoxHeight; }
  QToolButton* TitleBar() const { return FTitle; }
  QVBoxLayout* Body() const { return FBodyLayout; }

signals:
  void Changed(TExpandBox* box);

private:
  QToolButton* FTitle;
  QWidget* FBody;
  QVBoxLayout* FBodyLayout;
  int FBoxHeight = 200;
  bool FExpanded = true;
};

class TFrmLeft : public QWidget {
  Q_OBJECT
public:
  /// `action` returns the main window's action of that object name
  /// ("ActBaseInfo1", "ActCost", …); each button runs the action it names.
  TFrmLeft(TProjectSort sort, const std::function<QAction*(const QString&)>& action, QWidget* parent = nullptr);

  /// Every button transparent, white.
  void SetImgButtonDefaultColor();
  /// That button marked (opaque, money green); nullptr marks nothing.
  void SetImgButtonSelectedColor(QAbstractButton* button);
  /// The button bound to `action`; nullptr when the form has none.
  QAbstractButton* ButtonOf(const QAction* action) const;

  /// The button of that object name ("BtnBaseInfo1", "BtnJoint" …: the
  /// action's name with "Btn" for "Act").
  QToolButton* Button(const QString& objectName) const;
  /// Whether a button is the marked one.
  static bool IsMarked(const QAbstractButton* button);

  TExpandBox* MlSkinExpandBox2;  ///< "基本参数"
  TExpandBox* MlSkinExpandBox1;  ///< "报表"
  TExpandBox* MlSkinExpandBox3;  ///< "敏感性分析"
  TExpandBox* MlSkinExpandBox4;  ///< "图表"
  std::vector<TExpandBox*> Boxes() const;

  /// Accordion: when `box` was expanded, the three others collapse.
  void SetExpandBox(TExpandBox* box);

private:
  std::vector<QToolButton*> FButtons;
  std::map<const QAction*, QToolButton*> FByAction;
  bool FAccordion = true;
};

}  // namespace ravo::gui
