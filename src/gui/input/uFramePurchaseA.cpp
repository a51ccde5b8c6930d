/*
 * Lays out the acquisition panel: five edits in two columns of label and edit, then a row of two
 * repayment-method radios. Init binds the year edit and the four amount edits as number edits on
 * their parameters, keeps them in FEdits and binds the radios on "还本付息方式2". RefreshTable reloads
 * those edits and the radio pair, so it has something to reload only once Init has run. The year
 * passes Edt1Check only when it lies strictly between the construction period and the calculation
 * period.
 */
#include "uFramePurchaseA.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "uNumberEdit.h"

namespace ravo::gui {

TFramePurchaseA::TFramePurchaseA(const TFrameContext& context, QWidget* parent) : TFrameBase(context, parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 10, 16, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  Edt1 = new QLineEdit(this);
  Edt2 = new QLineEdit(this);
  Edt3 = new QLineEdit(this);
  Edt4 = new QLineEdit(this);
  Edt5 = new QLineEdit(this);
  const std::tuple<const char*, const char*, QLineEdit*> rows[] = {
      {"Edt1", "收购发生于第几年：", Edt1},
      {"Edt2", "收购交易价格（万元）：", Edt2},
      {"Edt3", "收购方借款（万元）：", Edt3},
      {"Edt4", "预定还款期（年）：", Edt4},
      {"Edt5", "净资产评估增值（万元）：", Edt5},
  };
  int i = 0;
  for (auto& [name, caption, edit] : rows) {
    edit->setObjectName(name);
    edit->setFixedWidth(120);
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    // Rows fill two pairs of columns: i / 2 picks the grid row and i % 2 the pair, each pair three
    // columns wide (label, edit, gap). For example, i = 3 (Edt4) lands in row 1 with its label in
    // column 3 and its edit in column 4, and i = 4 (Edt5) in row 2, columns 0 and 1.
    grid->addWidget(label, i / 2, (i % 2) * 3);
    grid->addWidget(edit, i / 2, (i % 2) * 3 + 1);
    ++i;
  }
  // Column 2 is the empty gap between the two pairs.
  grid->setColumnMinimumWidth(2, 40);
  auto* methodLabel = new QLabel("还本付息方式：", this);
  methodLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Rb1 = new QRadioButton("等额还本付息", this);
  Rb1->setObjectName("Rb1");
  Rb2 = new QRadioButton("等额还本利息照付", this);
  Rb2->setObjectName("Rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(Rb1);
  group->addButton(Rb2);
  auto* method = new QHBoxLayout;
  method->addWidget(Rb1);
  method->addSpacing(16);
  method->addWidget(Rb2);
  method->addStretch(1);
  // Row 3 comes after the three rows of edits, and the radio line spans columns 1 to 4.
  grid->addWidget(methodLabel, 3, 0);
  grid->addLayout(method, 3, 1, 1, 4);
  // Column 5 takes the spare width, so the pairs keep to the left.
  grid->setColumnStretch(5, 1);
}

void TFramePurchaseA::Init() {
  // The year accepts only digits, at most three, and every value goes through Edt1Check.
  FEdits.push_back(new TNumberEdit(*this, Edt1,
                                   {.Param = "收购发生于",
                                    .Filter = kfDigits,
                                    .MaxLength = 3,
                                    .Class = UpdateClass<TParamUpdate>,
                                    .Check = [this](Extended v) { return Edt1Check(v); }}));
  const std::pair<QLineEdit*, const char*> amounts[] = {
      {Edt2, "收购交易价格"}, {Edt3, "收购方借款"}, {Edt4, "预定还款期2"}, {Edt5, "净资产评估增值"}};
  // The four amounts share one filter that takes a sign and decimals, so the appraisal increment
  // can be negative.
  for (auto [edit, param] : amounts)
    FEdits.push_back(new TNumberEdit(
        *this, edit,
        {.Param = param, .Filter = kfSignedDecimal, .MaxLength = 12, .Class = UpdateClass<TParamUpdate>}));
  FMethod = BindRadios({Rb1, Rb2}, "还本付息方式2", UpdateClass<TParamUpdate>);
  // The edits are number edits of their own: the frame follows their
  // parameters (the acquisition year splits the tables of both enterprises).
  DependsOn({"收购发生于", "收购交易价格", "收购方借款", "预定还款期2", "净资产评估增值"});
}

bool TFramePurchaseA::Edt1Check(Extended v) {
  // The target enterprise needs at least one operating year before the
  // acquisition, and the acquired one at least one year after it.
  if (!(v > PM().GetParamValueByName("建设期")) || !(v < PM().GetParamValueByName("计算期")))
    return FailKeeping(Edt1, "收购发生于第几年应大于建设期小于计算期！");
  return true;
}

void TFramePurchaseA::RefreshTable() {
  for (TNumberEdit* e : FEdits) e->Load();
  // FMethod is null until Init binds the radios.
  if (FMethod) FMethod->Load();
}

RAVO_REGISTER_FRAME(TFramePurchaseA);

}  // namespace ravo::gui
