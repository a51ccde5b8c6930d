/*
 * Shared helpers for the investment, financing and cost frames. TFrameWithReload pulls values back
 * into every bound edit, every radio group and every year grid without rebinding anything. The
 * form helpers create a labelled edit or a caption with two exclusive radio buttons. The
 * acquisition helpers read the acquisition year and hide the year columns on one side of it.
 */
#include "uInvestCostKit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

namespace ravo::gui {

namespace {

const char* const kAcquisitionYearName = "收购发生于";

}  // namespace

// ------------------------------------------------------------ TFrameWithReload

void TFrameWithReload::ReloadValues() {
  // findChildren reaches radio groups and grids at any depth in the frame, not only direct
  // children.
  for (TParamEdit* e : Edits()) e->Load();
  for (TParamRadios* r : findChildren<TParamRadios*>()) r->Load();
  for (TYearGrid* g : findChildren<TYearGrid*>()) ReloadGrid(g);
}

// Each row's parameter is looked up by ID, and the rows are replaced only when every row is found.
// Example: a grid with 3 rows where one ID is missing collects 2 parameters, 2 ≠ 3, so the grid is
// left untouched.
void TFrameWithReload::ReloadGrid(TYearGrid* grid) {
  std::vector<const TParameter*> params;
  for (const auto& row : grid->Model()->Rows())
    if (const TParameter* p = PM().GetParamByID(row.ID)) params.push_back(p);
  if (params.size() == grid->Model()->Rows().size()) grid->ReplaceRows(params);
}

// ------------------------------------------------------------------ form rows

QLineEdit* AddFormEdit(QWidget* owner, QGridLayout* grid, int row, int column, const char* name,
                       const QString& caption) {
  auto* edit = new QLineEdit(owner);
  edit->setObjectName(name);
  edit->setFixedWidth(120);
  auto* label = new QLabel(caption, owner);
  label->setObjectName(QString("lb") + name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(edit);
  // The label goes in grid column 3·column and the edit in the next one, so column 1 uses grid
  // columns 3 and 4, and grid column 2 stays free between the pairs.
  grid->addWidget(label, row, column * 3);
  grid->addWidget(edit, row, column * 3 + 1);
  return edit;
}

// The button group is parented to owner so the two buttons stay exclusive. The returned layout has
// no parent, so the caller must add it to a layout.
TRadioRow AddRadioRow(QWidget* owner, const QString& caption, const char* firstName, const QString& firstText,
                      const char* secondName, const QString& secondText) {
  TRadioRow r{};
  r.Layout = new QHBoxLayout;
  r.Layout->setSpacing(8);
  r.Label = new QLabel(caption, owner);
  r.First = new QRadioButton(firstText, owner);
  r.First->setObjectName(firstName);
  r.Second = new QRadioButton(secondText, owner);
  r.Second->setObjectName(secondName);
  auto* group = new QButtonGroup(owner);
  group->addButton(r.First);
  group->addButton(r.Second);
  r.Layout->addWidget(r.Label);
  r.Layout->addWidget(r.First);
  r.Layout->addSpacing(16);
  r.Layout->addWidget(r.Second);
  r.Layout->addStretch(1);
  return r;
}

TParameter* FindParam(const TFrameBase& frame, const std::string& name) { return frame.PM().GetParamByName(name); }

// ---------------------------------------------------------- acquisition split

int AcquisitionYear(const TFrameBase& frame) {
  const TParameter* p = frame.PM().GetParamByName(kAcquisitionYearName);
  // Rounds to the nearest integer: 3.4 gives 3. A missing parameter gives 0.
  return p ? static_cast<int>(std::nearbyint(static_cast<double>(p->Value()))) : 0;
}

void ShowAcquisitionSide(TYearGrid* grid, TAcquisitionSide side, int acquisitionYear) {
  for (const TGridColumn& c : grid->Model()->Columns()) {
    const int y = TYearGrid::YearOfField(c.Field);
    if (y < 0) continue;
    // Example with P = 5: the target side hides year indices 5 and up, and the after side hides 0
    // to 4. Non-year columns are never touched.
    grid->SetColumnHidden(c.Field, side == asTarget ? y >= acquisitionYear : y < acquisitionYear);
  }
}

bool IsHiddenYearColumn(const TYearGrid* grid, int column) {
  const auto& columns = grid->Model()->Columns();
  // An index outside the grid's columns gives false instead of throwing an error.
  if (column < 0 || column >= static_cast<int>(columns.size())) return false;
  return TYearGrid::YearOfField(columns[static_cast<size_t>(column)].Field) >= 0 && grid->isColumnHidden(column);
}

}  // namespace ravo::gui
