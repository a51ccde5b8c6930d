// The quick-fill dialog of the year grids' context menu: start column,
// start value, increment and number of cells.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ravo::gui {

class TFrmFillData : public QDialog {
  Q_OBJECT
public:
  explicit TFrmFillData(QWidget* parent = nullptr);

  QLineEdit* EtStartYear;   ///< "填充起始年：" column index to start at
  QLineEdit* EtStartValue;  ///< "填充起始值："
  QLineEdit* EtStep;        ///< "填充增量："
  QLineEdit* EtNum;         ///< "填充单元格数量："
  QPushButton* MlSkinButton1;  ///< "填充" (OK)
  QPushButton* MlSkinButton2;  ///< "取消"

  /// What the edits hold, read as the fill reads them: a text that is not
  /// a number gives the default (start column 1, value 0, step 0, count 0).
  int StartColumn() const;
  double StartValue() const;
  double Step() const;
  int Count() const;
};

}  // namespace ravo::gui
