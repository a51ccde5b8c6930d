/*
 * Builds the panels shared by the two tariff frames and binds them to parameters. The constructor
 * creates the method, same-or-yearly and target-rate panels but adds none of them to FColumn;
 * subclasses add them in their own order. BindShared binds the shared buttons and edits,
 * registering every radio group in FGroups, and loads the yearly table. While stored choices are
 * put back on the buttons, FSyncing keeps the method callback from running.
 */
#include "uFrameElecPriceBase.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>


namespace ravo::gui {

QRadioButton* TFrameElecPriceBase::NewRadio(QWidget* parent, const QString& caption, const char* name) {
  auto* b = new QRadioButton(caption, parent);
  b->setObjectName(name);
  return b;
}

TFrameElecPriceBase::TFrameElecPriceBase(const TFrameContext& context, const QString& projectIrrCaption,
                                         bool methodLabelInFocus, QWidget* parent)
    : TFrameBase(context, parent) {
  FColumn = new QVBoxLayout(this);
  FColumn->setContentsMargins(16, 10, 16, 10);
  FColumn->setSpacing(6);

  pnlelecprice = NewPanel("pnlelecprice");
  RbEle1 = NewRadio(pnlelecprice, "输入电价", "RbEle1");
  RbEle2 = NewRadio(pnlelecprice, projectIrrCaption, "RbEle2");
  RbEle3 = NewRadio(pnlelecprice, "资本金财务内部收益率计算电价", "RbEle3");
  RbEle4 = NewRadio(pnlelecprice, "市场化电价", "RbEle4");
  RbEle4->setToolTip("执行期内机制电量按机制电价、其余电量按市场电价结算；在“市场化电价及绿证”中输入");
  AddButtonRow(pnlelecprice, "电价计算方式：", {RbEle1, RbEle2, RbEle3, RbEle4});

  pnlfocus = NewPanel("pnlfocus");
  Rb1 = NewRadio(pnlfocus, "各年相同", "Rb1");
  Rb2 = NewRadio(pnlfocus, "各年不同", "Rb2");
  AddButtonRow(pnlfocus, methodLabelInFocus ? QStringLiteral("电价计算方式：") : QString(), {Rb1, Rb2});
  auto* form = new QGridLayout;
  form->setContentsMargins(0, 0, 0, 0);
  Edt1 = AddEdit(form, 0, 0, "电价（含增值税）（元/kWh）：", "Edt1");
  static_cast<QVBoxLayout*>(pnlfocus->layout())->addLayout(form);
  grdYear = NewYearGrid(pnlfocus);
  grdYear->setObjectName("grdYear");
  pnlfocus->layout()->addWidget(grdYear);

  pnlxmtz = NewPanel("pnlxmtz");
  auto* xmtz = new QGridLayout;
  xmtz->setContentsMargins(0, 0, 0, 0);
  Edtxmtz = AddEdit(xmtz, 0, 0, "项目投资财务内部收益率：", "Edtxmtz");
  static_cast<QVBoxLayout*>(pnlxmtz->layout())->addLayout(xmtz);

  pnlzbj = NewPanel("pnlzbj");
  auto* zbj = new QGridLayout;
  zbj->setContentsMargins(0, 0, 0, 0);
  EdtZBJ = AddEdit(zbj, 0, 0, "资本金财务内部收益率：", "EdtZBJ");
  static_cast<QVBoxLayout*>(pnlzbj->layout())->addLayout(zbj);
}

QWidget* TFrameElecPriceBase::NewPanel(const char* name) {
  auto* p = new QWidget(this);
  p->setObjectName(name);
  auto* l = new QVBoxLayout(p);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  return p;
}

QLineEdit* TFrameElecPriceBase::AddEdit(QGridLayout* form, int row, int column, const QString& caption,
                                        const char* name) {
  // While the grid is not yet installed in a panel, labels and edits are parented to the frame.
  // Adding the form to a panel layout afterwards moves them into that panel under Qt's layout
  // rules.
  auto* parent = form->parentWidget() ? form->parentWidget() : this;
  auto* label = new QLabel(caption, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setFixedWidth(120);
  label->setBuddy(edit);
  // Each form column spans three grid columns: the label at 3c, the edit at 3c+1 and a 24-pixel
  // gap at 3c+2. Form column 1 therefore uses grid columns 3 to 5, and the stretch on grid column
  // 8 pushes the pairs to the left.
  form->addWidget(label, row, column * 3);
  form->addWidget(edit, row, column * 3 + 1);
  form->setColumnMinimumWidth(column * 3 + 2, 24);
  form->setColumnStretch(8, 1);
  return edit;
}

void TFrameElecPriceBase::AddButtonRow(QWidget* panel, const QString& caption,
                                       std::vector<QRadioButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  if (!caption.isEmpty()) {
    row->addWidget(new QLabel(caption, panel));
  }
  auto* group = new QButtonGroup(panel);
  for (QRadioButton* b : buttons) {
    group->addButton(b);
    row->addWidget(b);
  }
  row->addStretch(1);
  static_cast<QVBoxLayout*>(panel->layout())->addLayout(row);
}

void TFrameElecPriceBase::BindShared(std::function<void(int)> onMethod) {
  FMethod = BindPriceRadios(
      {RbEle1, RbEle2, RbEle3, RbEle4}, "电价输入方式",
      [this, onMethod](int v) {
        // onMethod is skipped while FSyncing is set, so it sees only a user's choice, not the
        // stored value put back during binding or SyncButtons.
        if (!FSyncing && onMethod) onMethod(v);
      },
      {0, 1, 2, 3});
  FSame = BindPriceRadios({Rb1, Rb2}, "电价各年是否相同");
  BindPriceEdit(Edt1, "电价各年相同输入值");
  BindPriceEdit(Edtxmtz, "试算电价项目投资财务内部收益率");
  BindPriceEdit(EdtZBJ, "试算电价资本金财务内部收益率");
  // The grid records cell edits in PM with the classes the subclass picks, so undo and redo of a
  // cell use CellClass and EditClass.
  grdYear->SetRecorder(&PM(), CellClass(), EditClass(), EditClass());
  LoadTable();
}

TParamEdit* TFrameElecPriceBase::BindPriceEdit(QLineEdit* edit, const char* param,
                                               std::function<void(Extended, bool)> after) {
  return BindEdit(edit, {.Param = param,
                         .Filter = kfSignedDecimal,
                         .MaxLength = 12,
                         .Class = EditClass(),
                         .Text = etStoredText,
                         .After = std::move(after)});
}

TParamRadios* TFrameElecPriceBase::BindPriceRadios(std::vector<QAbstractButton*> buttons, const char* param,
                                                   std::function<void(int)> onSwitch, std::vector<int> values) {
  // Saving and restoring the previous flag lets this run inside SyncButtons without clearing
  // FSyncing too early.
  const bool was = FSyncing;
  FSyncing = true;  // selecting the stored button records nothing
  TParamRadios* r = BindRadios(std::move(buttons), param, UpdateClass<TParamUpdate>, std::move(onSwitch),
                               std::move(values));
  FSyncing = was;
  // Every group bound here joins FGroups for SyncButtons to reload, including groups a subclass
  // binds after BindShared.
  FGroups.push_back(r);
  return r;
}

void TFrameElecPriceBase::LoadTable() { LoadYearTable(grdYear, {&Param("电价各年不同输入值")}, CalcYears()); }

// Before BindShared has run, FMethod is null and method 0 is reported.
int TFrameElecPriceBase::Method() const { return FMethod ? FMethod->Value() : 0; }

void TFrameElecPriceBase::ApplySamePrice() {
  // With FSame not yet bound, the same-tariff layout is assumed: Edt1 enabled and the grid
  // read-only.
  const bool same = !FSame || FSame->Value() == 0;
  Edt1->setEnabled(same);
  SetGridReadOnly(grdYear, same, "各年相同：各年均按上方输入的电价计算，本表不参与计算，不可编辑。");
}

void TFrameElecPriceBase::SyncButtons() {
  const bool was = FSyncing;
  FSyncing = true;
  for (TParamRadios* r : FGroups) r->Load();
  FSyncing = was;
}

// Edits come first, then buttons, then the table, so that RefreshUI lays the panels out from the
// restored buttons.
void TFrameElecPriceBase::Reload() {
  for (TParamEdit* e : Edits()) e->Load();
  SyncButtons();
  LoadTable();
  RefreshUI();
}

}  // namespace ravo::gui
