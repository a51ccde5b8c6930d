// What the investment, financing and operating-cost frames share: the frame
// base that binds once and reloads values in place, the form rows of the frames, and
// the split of the year columns at the acquisition year.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "uFrameBase.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ravo::gui {

/// Base of the investment and cost frames: binds once, and reloads values
/// in place when Init runs again.
class TFrameWithReload : public TFrameBase {
  Q_OBJECT
public:
  using TFrameBase::TFrameBase;
  /// Every bound edit, every radio group and every table cell (names
  /// included) from the current parameters; columns, hidden years and the
  /// open cell editor stay as they are.
  virtual void ReloadValues();
  /// The cells and names of one table from the current parameters.
  void ReloadGrid(TYearGrid* grid);

protected:
  /// Binding happens once; Init may run again to reload.
  bool FBound = false;
};

// ------------------------------------------------------------------ form rows

/// An edit of the frame's form, 120 pixels wide, named `name`, with its
/// caption right-aligned to the left of it at (row, 2·column) of `grid`.
QLineEdit* AddFormEdit(QWidget* owner, QGridLayout* grid, int row, int column, const char* name,
                       const QString& caption);

/// A caption followed by two exclusive radio buttons, in one row.
struct TRadioRow {
  QHBoxLayout* Layout;
  QLabel* Label;
  QRadioButton* First;
  QRadioButton* Second;
};
TRadioRow AddRadioRow(QWidget* owner, const QString& caption, const char* firstName, const QString& firstText,
                      const char* secondName, const QString& secondText);

/// A parameter of the project, or nullptr when the project file lacks it
/// (frames whose parameters may be missing leave those controls unbound).
TParameter* FindParam(const TFrameBase& frame, const std::string& name);

// ---------------------------------------------------------- acquisition split

/// Which side of the acquisition a frame edits: the target enterprise
/// before it (years 1 … P) or the enterprise after it (years P + 1 … N).
enum class TAcquisitionSide { asTarget, asAfter };
using enum TAcquisitionSide;

/// The acquisition year P: "收购发生于" rounded (0 when the project has none).
int AcquisitionYear(const TFrameBase& frame);

/// Hides the year columns of the other side: in the target frame year
/// index i is hidden when i ≥ P, in the after-acquisition frame when i < P.
/// Hidden columns keep their values.
void ShowAcquisitionSide(TYearGrid* grid, TAcquisitionSide side, int acquisitionYear);

/// Whether `column` is a year column hidden in `grid`.  The acquisition
/// frames record only the years they show: a fill command that runs on into
/// hidden years leaves those as they are (in the other-cost frames they are
/// the other side's years of the same parameters).
bool IsHiddenYearColumn(const TYearGrid* grid, int column);

}  // namespace ravo::gui
