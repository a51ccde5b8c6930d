// The left navigation form of a project: four accordion boxes (basic
// parameters, reports, sensitivity analysis, charts) of buttons that run
// the main window's actions.
#pragma once

#include <QWidget>
#include <functional>

#include "store/uTypes.h"

class QAbstractButton;
class QAction;

namespace ravo::gui {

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
};

}  // namespace ravo::gui
