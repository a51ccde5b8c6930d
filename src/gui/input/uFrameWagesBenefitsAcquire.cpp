/*
 * Holds the layout and logic shared by the two acquisition labour-cost frames, which differ only
 * in the TWageNames passed to the constructor. The constructor builds the radio pair, a category
 * count edit, five category boxes and a year grid. Init binds every widget to the parameters named
 * in FNames and registers the dependencies, then shows the boxes and builds the table.
 * CategoryCount decides how many boxes and table rows appear, and AcquisitionYear decides which
 * year columns are hidden. RefreshTable repeats the loads in the same order.
 */
#include "uFrameWagesBenefitsAcquire.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "shell/uGuiServices.h"
#include "uNumberEdit.h"

namespace ravo::gui {

namespace {

// Uses std::nearbyint, so under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
int Round(Extended v) { return static_cast<int>(std::nearbyint(static_cast<double>(v))); }

QLineEdit* NewEdit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(100);
  return e;
}

QLabel* NewLabel(QWidget* parent, const char* caption, QLineEdit* buddy) {
  auto* l = new QLabel(QString::fromUtf8(caption), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setBuddy(buddy);
  return l;
}

// Fields of the table besides the years.
const QString kPostTypeID = QStringLiteral("PostTypeID");
const QString kPostType = QStringLiteral("PostType");

}  // namespace

TFrameWagesBenefitsAcquire::TFrameWagesBenefitsAcquire(const TFrameContext& context, const TWageNames& names,
                                                       QWidget* parent)
    : TFrameBase(context, parent), FNames(names) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);

  auto* top = new QHBoxLayout;
  Rb1 = new QRadioButton("参数计算", this);
  Rb1->setObjectName("Rb1");
  Rb2 = new QRadioButton("手动输入", this);
  Rb2->setObjectName("Rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(Rb1);
  group->addButton(Rb2);
  top->addWidget(new QLabel("人工工资及福利计算方式：", this));
  top->addWidget(Rb1);
  top->addSpacing(16);
  top->addWidget(Rb2);
  top->addSpacing(40);
  EdtPostTypeNum = NewEdit(this, "EdtPostTypeNum");
  EdtPostTypeNum->setFixedWidth(40);
  lbPostTypeNum = NewLabel(this, "劳动岗位类别（类）：", EdtPostTypeNum);
  lbPostTypeNum->setObjectName("lbPostTypeNum");
  top->addWidget(lbPostTypeNum);
  top->addWidget(EdtPostTypeNum);
  top->addStretch(1);
  layout->addLayout(top);

  pnlWages = new QWidget(this);
  pnlWages->setObjectName("pnlWages");
  auto* boxes = new QHBoxLayout(pnlWages);
  boxes->setContentsMargins(0, 0, 0, 0);
  boxes->setSpacing(8);
  // Box i gets the object names gb<i+1>, EdtName<i+1> and so on, so the first box is gb1. Each box
  // is a four-row grid of labels and edits.
  for (int i = 0; i < 5; ++i) {
    const QString n = QString::number(i + 1);
    auto* box = new QGroupBox(pnlWages);
    box->setObjectName("gb" + n);
    gb[i] = box;
    auto* g = new QGridLayout(box);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    EdtName[i] = NewEdit(box, "EdtName" + n);
    EdtPersons[i] = NewEdit(box, "EdtPersons" + n);
    EdtWages[i] = NewEdit(box, "EdtWages" + n);
    EdtOther[i] = NewEdit(box, "EdtOther" + n);
    // The first box uses its own captions for staff and welfare, which differ from those of boxes
    // 2 to 5.
    const bool first = i == 0;
    QLabel* nameLabel = NewLabel(box, "类别名称：", EdtName[i]);
    g->addWidget(nameLabel, 0, 0);
    g->addWidget(EdtName[i], 0, 1);
    g->addWidget(NewLabel(box, first ? "风电场定员：" : "人员数量：", EdtPersons[i]), 1, 0);
    g->addWidget(EdtPersons[i], 1, 1);
    g->addWidget(NewLabel(box, "年平均工资（元）：", EdtWages[i]), 2, 0);
    g->addWidget(EdtWages[i], 2, 1);
    g->addWidget(NewLabel(box, first ? "福利费费用系数：" : "福利费及其他：", EdtOther[i]), 3, 0);
    g->addWidget(EdtOther[i], 3, 1);
    if (first) {
      // The first category is named in the table only.
      nameLabel->hide();
      EdtName[i]->hide();
    }
    boxes->addWidget(box);
  }
  boxes->addStretch(1);
  layout->addWidget(pnlWages);
  lbWageUnit = new QLabel("各类别的年平均工资均以元/(人·年)为单位，计算时折算为万元。", this);
  lbWageUnit->setObjectName("lbWageUnit");
  layout->addWidget(lbWageUnit);

  pnlYear = new QWidget(this);
  pnlYear->setObjectName("pnlYear");
  auto* yearLayout = new QVBoxLayout(pnlYear);
  yearLayout->setContentsMargins(0, 0, 0, 0);
  grdYear = NewYearGrid(pnlYear, false, ValueUpdateClass<TParamValueUpdate>);
  grdYear->setObjectName("grdYear");
  // Routes each grid cell change to mtYearSetFieldValue, which handles only the category name
  // column.
  grdYear->OnSetField = [this](int row, int column, const QVariant& o, const QVariant& n) {
    return mtYearSetFieldValue(row, column, o, n);
  };
  yearLayout->addWidget(grdYear);
  layout->addWidget(pnlYear);
  layout->addStretch(1);
}

void TFrameWagesBenefitsAcquire::Init() {
  // The year columns of each side follow the acquisition year.
  DependsOn({"收购发生于"});
  FMethod = BindRadios({Rb1, Rb2}, FNames.Method, UpdateClass<TParamUpdate>, [this](int v) { ShowMethod(v); });
  // MaxLength 1 with the digit filter admits 0 to 9. The check refuses 0 and 6 to 9 with the range
  // message, so typing 7 is refused.
  FCount = new TNumberEdit(*this, EdtPostTypeNum,
                           {.Param = FNames.Count,
                            .Filter = kfDigits,
                            .MaxLength = 1,
                            .Class = UpdateClass<TParamUpdate>,
                            .Check = [this](Extended v) {
                              if (v < 1 || v > 5) return FailKeeping(EdtPostTypeNum, "劳动岗位类别（类）取值范围：[1,5]");
                              return true;
                            }});
  for (int i = 0; i < 5; ++i) {
    // Only the first name edit gets FNames.FirstNameMaxLength; the other four pass 0.
    BindNameEdit(EdtName[i], FNames.Names[i], UpdateClass<TParamUpdate>, i == 0 ? FNames.FirstNameMaxLength : 0);
    // FNumbers holds three edits per category in the order staff, wage, other, 15 in all, so
    // RefreshTable can reload them.
    FNumbers.push_back(new TNumberEdit(
        *this, EdtPersons[i], {.Param = FNames.Persons[i], .Filter = kfDigits, .Class = UpdateClass<TParamUpdate>}));
    FNumbers.push_back(new TNumberEdit(
        *this, EdtWages[i], {.Param = FNames.Wages[i], .Filter = kfSignedDecimal, .Class = UpdateClass<TParamUpdate>}));
    FNumbers.push_back(new TNumberEdit(
        *this, EdtOther[i], {.Param = FNames.Others[i], .Filter = kfSignedDecimal, .Class = UpdateClass<TParamUpdate>}));
  }
  // The count and the numbers are number edits of their own: the frame
  // follows their parameters too.
  DependsOn({FNames.Count});
  for (int i = 0; i < 5; ++i) DependsOn({FNames.Persons[i], FNames.Wages[i], FNames.Others[i]});
  ShowCategories();
  LoadTable();
}

int TFrameWagesBenefitsAcquire::CategoryCount() const {
  // Any rounded count outside 1 to 4 shows all five categories: 2.6 gives 3, while 0, a negative
  // value or 5 and above give 5.
  const int k = Round(PM().GetParamValueByName(FNames.Count));
  return k >= 1 && k <= 4 ? k : 5;
}

int TFrameWagesBenefitsAcquire::AcquisitionYear() const { return Round(PM().GetParamValueByName("收购发生于")); }

// Method 0 shows the boxes together with the unit note; any other value shows the year grid.
void TFrameWagesBenefitsAcquire::ShowMethod(int method) {
  pnlWages->setVisible(method == 0);
  lbWageUnit->setVisible(method == 0);
  pnlYear->setVisible(method != 0);
}

void TFrameWagesBenefitsAcquire::ShowCategories() {
  const int k = CategoryCount();
  for (int i = 0; i < 5; ++i) {
    // With k = 3, boxes 1 to 3 are shown and boxes 4 and 5 are hidden.
    gb[i]->setVisible(i < k);
    // Only boxes 2 to 5 get a title, taken from the display name of their name parameter; the
    // first box stays untitled.
    if (i > 0) gb[i]->setTitle(Q(Param(FNames.Names[i]).ShowName()));
  }
}

void TFrameWagesBenefitsAcquire::LoadTable() {
  const int n = CalcYears();
  const int k = CategoryCount();
  grdYear->BeginLayout();
  TGridColumn id;
  id.Field = kPostTypeID;
  id.Hidden = true;
  grdYear->AddColumn(id);
  TGridColumn post;
  post.Field = kPostType;
  post.Title = "岗位类别";
  post.Width = 80;
  post.Numeric = false;
  grdYear->AddColumn(post);
  grdYear->AddNameColumn(200, "名称");
  grdYear->AddYearColumns(n, StartYear());
  for (int c = 0; c < k; ++c) {
    const TParameter& name = Param(FNames.Names[c]);
    TParameter& amount = Param(FNames.Amounts[c]);
    // A value list shorter than the n calculation years is loaded to n before the cells read
    // indices 0 … n-1.
    if (amount.HaveValueList() && amount.ValueCount() < n) amount.LoadValues(n);
    // The hidden PostTypeID cell holds the name parameter's ID, which mtYearSetFieldValue reads
    // back. The PostType cell shows the category's display name, and it is this cell that a name
    // edit changes.
    std::vector<QVariant> cells{name.ID(), Q(name.ShowName()), Q(amount.ShowName())};
    for (int i = 0; i < n; ++i) cells.emplace_back(static_cast<double>(amount.GetParamValues(i)));
    grdYear->AddRow(amount.ID(), std::move(cells));
  }
  grdYear->EndLayout(3);
  // Each frame shows its side of the acquisition year; the other years keep
  // their values.
  const int p = AcquisitionYear();
  for (int i = 0; i < n; ++i) {
    // With n = 20 and p = 3, the target frame (AfterAcquisition false) hides Year3 to Year19, and
    // the other frame hides Year0 to Year2.
    const bool hidden = FNames.AfterAcquisition ? i < p : i >= p;
    if (hidden) grdYear->SetColumnHidden(QString("Year%1").arg(i), true);
  }
  grdYear->SetAutoHeight(true);
}

bool TFrameWagesBenefitsAcquire::mtYearSetFieldValue(int row, int column, const QVariant&,
                                                     const QVariant& newValue) {
  const auto& columns = grdYear->Model()->Columns();
  if (columns[static_cast<size_t>(column)].Field != kPostType) return false;  // years: the grid records them
  // Finds the hidden id column by its field name and reads this row's name parameter ID from it.
  // The new text is then stored as that parameter's display name.
  const int idColumn = grdYear->ColumnOf(kPostTypeID);
  const int nameId = grdYear->Model()->Rows()[static_cast<size_t>(row)].Cells[static_cast<size_t>(idColumn)].toInt();
  PM().SaveParamDisplayName(UpdateClass<TParamUpdate>, nameId, S(newValue.toString()));
  return true;
}

void TFrameWagesBenefitsAcquire::RefreshTable() {
  if (FMethod) FMethod->Load();
  if (FCount) FCount->Load();
  // Loads in Init's order. ShowCategories runs after the count is reloaded, so the visible boxes
  // and table rows match the stored count.
  for (TNumberEdit* e : FNumbers) e->Load();
  for (QLineEdit* e : EdtName)
    if (TParamEdit* b = EditOf(e)) b->Load();
  ShowCategories();
  LoadTable();
}

}  // namespace ravo::gui
