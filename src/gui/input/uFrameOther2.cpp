/*
 * Builds and binds the CDM panel: a checkbox, three decimal edits and a year grid of subsidy rows.
 * The public constructor uses plain command classes and a name width of 200. The protected
 * constructor lets the acquisition and joint-venture frames pass their own classes and width and
 * override TableRows. Init binds everything and fills the table. Reload refreshes the same
 * controls from stored values without recording anything. The edits are enabled only while the
 * checkbox is ticked.
 */
#include "uFrameOther2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/uGuiServices.h"

namespace ravo::gui {

TFrameOther2::TFrameOther2(const TFrameContext& context, QWidget* parent)
    : TFrameOther2(context, UpdateClass<TParamUpdate>, ValueUpdateClass<TParamValueUpdate>, 200, parent) {}

TFrameOther2::TFrameOther2(const TFrameContext& context, TParamUpdateClass reload, TParamValueUpdateClass reloadValue,
                           int nameWidth, QWidget* parent)
    : TFrameBase(context, parent), FReload(reload), FReloadValue(reloadValue), FNameWidth(nameWidth) {
  // Build runs after the initializer list has set FReloadValue, which it passes to the grid.
  Build();
}

void TFrameOther2::Build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  cb1 = new QCheckBox("CDM项目", this);
  cb1->setObjectName("cb1");
  layout->addWidget(cb1);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  Edt1 = new QLineEdit(this);
  Edt2 = new QLineEdit(this);
  Edt3 = new QLineEdit(this);
  // Object name, caption and edit for each input, placed left to right in one grid row.
  const std::tuple<const char*, const char*, QLineEdit*> rows[] = {
      {"Edt1", "CER价格（欧元）：", Edt1}, {"Edt2", "排放因子（tCO2/MWh）：", Edt2}, {"Edt3", "汇率：", Edt3}};
  // Each input takes three columns: label, edit and a spacer 24 wide. For example, Edt3 sits in
  // column 7, and the stretch lands in column 9.
  int c = 0;
  for (auto& [name, caption, edit] : rows) {
    edit->setObjectName(name);
    edit->setFixedWidth(120);
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    grid->addWidget(label, 0, c++);
    grid->addWidget(edit, 0, c++);
    grid->setColumnMinimumWidth(c++, 24);
  }
  grid->setColumnStretch(c, 1);
  layout->addLayout(grid);
  grdYear = NewYearGrid(this, true, FReloadValue);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
  layout->addStretch(1);
}

void TFrameOther2::Init() {
  // The partners' rows follow their count and names, set in the partner frame.
  DependsOn({"合资企业个数", "合资企业1股份", "合资企业2股份", "合资企业3股份", "合资企业4股份", "合资企业5股份"});
  // Toggling the box records the flag and enables or disables the three edits.
  BindCheckBox(cb1, "CDM项目", UpdateClass<TParamUpdate>, [this](bool on) { SetEnable(on); });
  // Applies the enabled state for the box's current value right after binding.
  SetEnable(cb1->isChecked());
  // The edits record through FReload, the class chosen by the constructor.
  BindEdit(Edt1, {.Param = "CER价格（欧元）", .Filter = kfSignedDecimal, .MaxLength = 12, .Class = FReload,
                  .Text = etStoredText});
  BindEdit(Edt2, {.Param = "排放因子", .Filter = kfSignedDecimal, .MaxLength = 12, .Class = FReload,
                  .Text = etStoredText});
  BindEdit(Edt3, {.Param = "汇率", .Filter = kfSignedDecimal, .MaxLength = 12, .Class = FReload,
                  .Text = etStoredText});
  LoadTable();
}

void TFrameOther2::SetEnable(bool t) {
  for (QLineEdit* e : {Edt1, Edt2, Edt3}) e->setEnabled(t);
}

std::vector<TFrameOther2::TRow> TFrameOther2::TableRows() const {
  TParameter& p = Param("补贴收入（万元）");
  return {{&p, Q(p.ShowName())}};
}

void TFrameOther2::LoadTable() {
  // Builds the grid by hand: a name column, then n year columns from StartYear, then one row per
  // TableRows entry.
  const int n = CalcYears();
  grdYear->BeginLayout();
  grdYear->AddNameColumn(FNameWidth);
  grdYear->AddYearColumns(n, StartYear());
  for (const TRow& r : TableRows()) {
    // A parameter whose value list is shorter than the period is first extended to n values, so
    // GetParamValues has a value for each year. For example, 20 stored values with n = 25 are
    // extended to 25.
    if (r.Param->HaveValueList() && r.Param->ValueCount() < n) r.Param->LoadValues(n);
    // The first cell is the display name, followed by one double per year.
    std::vector<QVariant> cells{r.Name};
    for (int i = 0; i < n; ++i) cells.emplace_back(static_cast<double>(r.Param->GetParamValues(i)));
    grdYear->AddRow(r.Param->ID(), std::move(cells));
  }
  grdYear->EndLayout(1);
}

void TFrameOther2::Reload() {
  {
    // Shows the stored flag; the value does not change, nothing to record.
    const QSignalBlocker block(cb1);
    cb1->setChecked(PM().GetParamValueByName("CDM项目") != 0);
  }
  // The blocker also stopped the box's signals, so the enabled state is applied here by hand.
  SetEnable(cb1->isChecked());
  for (QLineEdit* e : {Edt1, Edt2, Edt3})
    if (TParamEdit* b = EditOf(e)) b->Load();
  LoadTable();
}

RAVO_REGISTER_FRAME(TFrameOther2);

}  // namespace ravo::gui
