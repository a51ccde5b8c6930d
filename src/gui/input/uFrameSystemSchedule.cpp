/*
 * Edits the grid connection mode and a year grid of the "装机进度" parameter group, one row per
 * parameter, with "（kW）" added to each name. Init binds the two radios and then builds the table.
 * Each edited year cell passes through grdYearColumnsUpdateData, which parses the text and lets
 * the core's input check refuse it. RefreshYearData swaps only the rows, while RefreshInstall
 * rebuilds both columns and rows.
 */
#include "uFrameSystemSchedule.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "store/uDatabase.h"
#include "uFrmProjectInfo.h"

namespace ravo::gui {

namespace {

const char* const kScheduleGroup = "装机进度";
const QString kUnit = QStringLiteral("（kW）");

}  // namespace

TFrameSystemSchedule::TFrameSystemSchedule(const TFrameContext& context, QWidget* parent)
    : TFrameBase(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  auto* mode = new QHBoxLayout;
  auto* label = new QLabel("并网发电方式：", this);
  Rb1 = new QRadioButton("本月装机次月并网", this);
  Rb1->setObjectName("Rb1");
  Rb2 = new QRadioButton("全部机组装机完成统一并网", this);
  Rb2->setObjectName("Rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(Rb1);
  group->addButton(Rb2);
  mode->addWidget(label);
  mode->addWidget(Rb1);
  mode->addSpacing(16);
  mode->addWidget(Rb2);
  mode->addStretch(1);
  layout->addLayout(mode);
  grdYear = NewYearGrid(this, false, ValueUpdateClass<TParamValueInstall>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
}

void TFrameSystemSchedule::Init() {
  BindRadios({Rb1, Rb2}, "并网发电方式", UpdateClass<TParamUpdate>);
  LoadTable();
}

// Returns the same parameters as ParamsOfGroup, copied as const pointers so ReplaceRows can take
// them.
std::vector<const TParameter*> TFrameSystemSchedule::ScheduleParams() const {
  std::vector<const TParameter*> r;
  for (TParameter* p : ParamsOfGroup(kScheduleGroup)) r.push_back(p);
  return r;
}

void TFrameSystemSchedule::LoadTable() {
  TYearTableOptions o;
  o.NameSuffix = kUnit;
  // The grid's per-cell update hands the edited row, column and raw text to
  // grdYearColumnsUpdateData.
  o.UpdateData = [this](int row, int column, const QString& text) {
    return grdYearColumnsUpdateData(row, column, text);
  };
  LoadYearTable(grdYear, ParamsOfGroup(kScheduleGroup), BuildYears(), o);
}

void TFrameSystemSchedule::RefreshYearData() { grdYear->ReplaceRows(ScheduleParams(), kUnit); }

void TFrameSystemSchedule::RefreshInstall() { LoadTable(); }

// Blank text counts as 0: with a stored 0 the call returns true at once, otherwise 0 goes through
// the check. Text such as "abc" fails TryStrToFloat and returns false before any lookup. The row
// and column must index the model's rows and columns.
bool TFrameSystemSchedule::grdYearColumnsUpdateData(int row, int column, const QString& text) {
  Extended a = 0;
  if (!text.trimmed().isEmpty() && !TryStrToFloat(text, a)) return false;
  const auto& rows = grdYear->Model()->Rows();
  const TParameter* p = PM().GetParamByID(rows[static_cast<size_t>(row)].ID);
  const int y = TYearGrid::YearOfField(grdYear->Model()->Columns()[static_cast<size_t>(column)].Field);
  // A row whose ID names no parameter, or a column that is not a year (YearOfField below 0),
  // returns false.
  if (!p || y < 0) return false;
  if (a == p->GetParamValues(y)) return true;  // nothing changes
  // The schedule's rules (the construction window, the balancing month
  // that keeps the total equal to the capacity) are the core's; the
  // command records the cell with its balancing month.
  const std::string refused = CheckInput(PM(), *p, y, a);
  // A non-empty message means the core refused the value: it is shown as an info box and false is
  // returned.
  if (!refused.empty()) {
    Common::MsgBox(refused, mtInfo);
    return false;
  }
  return true;
}

RAVO_REGISTER_FRAME(TFrameSystemSchedule);

}  // namespace ravo::gui
