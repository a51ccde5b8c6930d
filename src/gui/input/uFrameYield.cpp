/*
 * Edits the annual utilisation hours and the choice between two ways of getting the energy fed to
 * the grid: a yearly coefficient table or a yearly quantity table. Both tables sit in one stacked
 * widget, and only the chosen method's table is in front. Init binds the hours edit and fills both
 * tables, then binds the radio pair, whose callback switches the stacked page. Reload and
 * RefreshTable rebuild both tables, so the page that is behind stays current too.
 */
#include "uFrameYield.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>


namespace ravo::gui {

namespace {


constexpr int kQuantityColumnWidth = 100;  // quantities in kWh need the room

}  // namespace

// Only builds the widgets; nothing is bound to parameters until Init runs.
TFrameYield::TFrameYield(const TFrameContext& context, QWidget* parent) : TFrameBase(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);

  auto* top = new QGridLayout;
  top->setHorizontalSpacing(8);
  auto* lbHours = new QLabel("年有效利用小时数：", this);
  EdtHours = new QLineEdit(this);
  EdtHours->setObjectName("EdtHours");
  EdtHours->setFixedWidth(120);
  lbHours->setBuddy(EdtHours);
  top->addWidget(lbHours, 0, 0, Qt::AlignRight);
  top->addWidget(EdtHours, 0, 1);
  auto* lbMethod = new QLabel("上网电量计算方式：", this);
  Rb1 = new QRadioButton("发电量系数", this);
  Rb1->setObjectName("Rb1");
  Rb2 = new QRadioButton("发电量", this);
  Rb2->setObjectName("Rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(Rb1);
  group->addButton(Rb2);
  auto* methods = new QHBoxLayout;
  methods->addWidget(Rb1);
  methods->addSpacing(16);
  methods->addWidget(Rb2);
  methods->addStretch(1);
  top->addWidget(lbMethod, 1, 0, Qt::AlignRight);
  top->addLayout(methods, 1, 1, 1, 2);
  // Column 2 takes all spare width, so the label and the edit keep their natural size on the left.
  top->setColumnStretch(2, 1);
  layout->addLayout(top);

  pnlTables = new QStackedWidget(this);
  pnlTables->setObjectName("pnlTables");
  // Both grids are created with the same update classes; they differ only in the parameter each is
  // later loaded with.
  grdYear = NewYearGrid(pnlTables, true, ValueUpdateClass<TParamValueUpdate>, UpdateClass<TParamUpdate>);
  grdYear->setObjectName("grdYear");
  grdYear2 = NewYearGrid(pnlTables, true, ValueUpdateClass<TParamValueUpdate>, UpdateClass<TParamUpdate>);
  grdYear2->setObjectName("grdYear2");
  pnlTables->addWidget(grdYear);
  pnlTables->addWidget(grdYear2);
  layout->addWidget(pnlTables);
}

void TFrameYield::Init() {
  BindEdit(EdtHours, {.Param = "年有效利用小时数",
                      .Filter = kfSignedDecimal,
                      .MaxLength = 12,
                      .Class = UpdateClass<TParamUpdate>,
                      .Text = etStoredText});
  // Projects without this parameter get no dependency; where it exists, LoadTable's read-only
  // switch follows it.
  if (PM().GetParamByName("发电折减计算方式")) DependsOn({"发电折减计算方式"});
  // The tables are filled before the radios are bound, so whichever page the radio callback
  // selects already holds its data.
  RefreshTable();
  FMethod = BindRadios({Rb1, Rb2}, "上网电量计算方式", UpdateClass<TParamUpdate>, [this](int v) { ShowTable(v); });
}

void TFrameYield::LoadTable() {
  LoadYearTable(grdYear, {&Param("折减后发电系数")}, CalcYears());
  // Worked out from the curtailment and degradation rates ("发电量折减"),
  // the coefficient is a result of the calculation.
  const TParameter* deductions = PM().GetParamByName("发电折减计算方式");
  // The grid is locked only when the deduction method exists and equals 1; with the parameter
  // missing or at any other value it stays editable.
  SetGridReadOnly(grdYear, deductions && deductions->Value() == 1,
                  "按限电率和衰减率计算：各年折减后发电系数由计算得出，不可编辑。");
}

void TFrameYield::LoadTable2() {
  LoadYearTable(grdYear2, {&Param("上网电量（输入）")}, CalcYears());
  const auto& columns = grdYear2->Model()->Columns();
  // Only year columns (YearOfField ≥ 0) are widened; name and other non-year columns keep their
  // width.
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    if (TYearGrid::YearOfField(columns[static_cast<size_t>(c)].Field) >= 0)
      grdYear2->setColumnWidth(c, kQuantityColumnWidth);
}

void TFrameYield::RefreshTable() {
  LoadTable();
  LoadTable2();
  // The place of the two tables is as high as the higher of them.
  pnlTables->setFixedHeight(std::max(grdYear->maximumHeight(), grdYear2->maximumHeight()));
}

// Method 0 shows the coefficient grid, and any other value shows the quantity grid.
void TFrameYield::ShowTable(int method) { pnlTables->setCurrentWidget(method != 0 ? grdYear2 : grdYear); }

void TFrameYield::Reload() {
  for (TParamEdit* e : Edits()) e->Load();
  // FMethod stays null until Init has bound the radios.
  if (FMethod) FMethod->Load();
  RefreshTable();
}

RAVO_REGISTER_FRAME(TFrameYield);

}  // namespace ravo::gui
