// The warnings of a calculation: a window that does not block, shown after
// "计算" and when a project whose stored calculation has warnings opens.
// One window per main window; it shows the warnings of the project it was
// last filled for and stays open while the user goes on working.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace ravo::gui {

class TFrmCalcWarnings : public QDialog {
  Q_OBJECT
public:
  explicit TFrmCalcWarnings(QWidget* parent = nullptr);

  /// Fills the list with `lines` of project `projectName` and shows the
  /// window without taking it modal; with no lines the window is hidden.
  void ShowWarnings(const QString& projectName, const std::vector<std::string>& lines);

  QListWidget* List() const { return FList; }

private:
  QLabel* FCaption;
  QListWidget* FList;
};

}  // namespace ravo::gui
