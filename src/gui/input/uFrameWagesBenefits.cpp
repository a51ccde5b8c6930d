/*
 * Edits labour cost either by parameters (staff, average wage, welfare coefficient) or as one row
 * of yearly amounts, switched by two radios bound to "人工费计算方式". The constructor only lays out the
 * widgets. Init binds the radios with ShowMethod as their callback, binds the three edits and
 * builds the table, so the bindings exist only after Init. RefreshTable reloads the radio value,
 * the edits and the table from the stored parameters.
 */
#include "uFrameWagesBenefits.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/uGuiServices.h"

namespace ravo::gui {

namespace {

const char* const kAmount = "人工费（金额）";

// Every edit made here gets its object name and a fixed width of 120 px.
QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(120);
  return e;
}

}  // namespace

TFrameWagesBenefits::TFrameWagesBenefits(const TFrameContext& context, QWidget* parent)
    : TFrameBase(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);

  auto* mode = new QHBoxLayout;
  Rb1 = new QRadioButton("参数计算", this);
  Rb1->setObjectName("Rb1");
  Rb2 = new QRadioButton("手动输入", this);
  Rb2->setObjectName("Rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(Rb1);
  group->addButton(Rb2);
  mode->addWidget(new QLabel("人工工资及福利费计算方式：", this));
  mode->addWidget(Rb1);
  mode->addSpacing(16);
  mode->addWidget(Rb2);
  mode->addStretch(1);
  layout->addLayout(mode);

  pnlWages = new QWidget(this);
  pnlWages->setObjectName("pnlWages");
  auto* grid = new QGridLayout(pnlWages);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  EdtPersons1 = NewEdit(pnlWages, "EdtPersons1");
  EdtWages1 = NewEdit(pnlWages, "EdtWages1");
  EdtOther1 = NewEdit(pnlWages, "EdtOther1");
  // Each caption becomes a right-aligned buddy label in column 0, with its edit in column 1. There
  // is one grid row per pair: row 0 staff, row 1 wage, row 2 welfare coefficient.
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"风电场定员：", EdtPersons1}, {"年平均工资（元）：", EdtWages1}, {"福利费用系数：", EdtOther1}};
  int r = 0;
  for (auto& [caption, edit] : rows) {
    auto* label = new QLabel(QString::fromUtf8(caption), pnlWages);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    ++r;
  }
  lbPostTypeNum = new QLabel("劳动岗位类别（类）：", pnlWages);
  lbPostTypeNum->setObjectName("lbPostTypeNum");
  EdtPostTypeNum = NewEdit(pnlWages, "EdtPostTypeNum");
  lbPostTypeNum->hide();
  EdtPostTypeNum->hide();
  // Column 2 takes the spare width, so the labels and edits keep to the left.
  grid->setColumnStretch(2, 1);
  layout->addWidget(pnlWages);

  pnlYear = new QWidget(this);
  pnlYear->setObjectName("pnlYear");
  auto* yearLayout = new QVBoxLayout(pnlYear);
  yearLayout->setContentsMargins(0, 0, 0, 0);
  grdYear = NewYearGrid(pnlYear, true, ValueUpdateClass<TParamValueUpdate>);
  grdYear->setObjectName("grdYear");
  yearLayout->addWidget(grdYear);
  layout->addWidget(pnlYear);
  layout->addStretch(1);
}

void TFrameWagesBenefits::Init() {
  // BindRadios reports the selected index to ShowMethod. FMethod keeps the binding so RefreshTable
  // can reload it.
  FMethod = BindRadios({Rb1, Rb2}, "人工费计算方式", UpdateClass<TParamUpdate>,
                       [this](int v) { ShowMethod(v); });
  const TParamUpdateClass cls = UpdateClass<TParamUpdate>;
  BindEdit(EdtPersons1, {.Param = "风电场定员", .Filter = kfDigits, .MaxLength = 5, .Class = cls, .Text = etStoredText});
  BindEdit(EdtWages1,
           {.Param = "人工工资", .Filter = kfSignedDecimal, .MaxLength = 12, .Class = cls, .Text = etStoredText});
  BindEdit(EdtOther1,
           {.Param = "福利费用系数", .Filter = kfSignedDecimal, .MaxLength = 10, .Class = cls, .Text = etStoredText});
  LoadTable();
}

void TFrameWagesBenefits::ShowMethod(int method) {
  // Only 0 shows the parameter panel; any other value, not just 1, shows the yearly grid.
  pnlWages->setVisible(method == 0);
  pnlYear->setVisible(method != 0);
}

void TFrameWagesBenefits::LoadTable() {
  TParameter& amount = Param(kAmount);
  const int n = CalcYears();
  // A value list shorter than the n calculation years is loaded to n before the cells below read
  // indices 0 … n-1. A list that is already long enough is left as it is.
  if (amount.HaveValueList() && amount.ValueCount() < n) amount.LoadValues(n);
  grdYear->BeginLayout();
  // Both leading columns are hidden in this frame; the row's first two cells are empty QVariants
  // that fill them.
  TGridColumn postTypeId;
  postTypeId.Field = "PostTypeID";
  postTypeId.Hidden = true;
  grdYear->AddColumn(postTypeId);
  TGridColumn postType;
  postType.Field = "PostType";
  postType.Title = "岗位类别";
  postType.Width = 80;
  postType.Hidden = true;
  postType.Numeric = false;
  grdYear->AddColumn(postType);
  grdYear->AddNameColumn(150, "名称");
  grdYear->AddYearColumns(n, StartYear());
  std::vector<QVariant> cells{QVariant(), QVariant(), Q(amount.ShowName())};
  // For n = 3 the row becomes [empty, empty, name, v0, v1, v2].
  for (int i = 0; i < n; ++i) cells.emplace_back(static_cast<double>(amount.GetParamValues(i)));
  grdYear->AddRow(amount.ID(), std::move(cells));
  grdYear->EndLayout(3);
}

void TFrameWagesBenefits::RefreshTable() {
  // FMethod is null before Init, and edits without a binding are skipped, so each load runs only
  // for what Init bound.
  if (FMethod) FMethod->Load();
  for (QLineEdit* e : {EdtPersons1, EdtWages1, EdtOther1})
    if (TParamEdit* b = EditOf(e)) b->Load();
  LoadTable();
}

RAVO_REGISTER_FRAME(TFrameWagesBenefits);

}  // namespace ravo::gui
