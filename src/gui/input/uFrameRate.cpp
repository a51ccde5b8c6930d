#include "uFrameRate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>


namespace ravo::gui {

namespace {


QLineEdit* NewEdit(QWidget* parent, const char* name, int width = 120) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(width);
  return e;
}

}  // namespace

TFrameRate::TFrameRate(const TFrameContext& context, QWidget* parent) : TFrameBase(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);

  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  Edt1 = NewEdit(this, "Edt1");
  Edt2 = NewEdit(this, "Edt2");
  Edt3 = NewEdit(this, "Edt3");
  Edt4 = NewEdit(this, "Edt4");
  Edt5 = NewEdit(this, "Edt5");
  Edt6 = NewEdit(this, "Edt6");
  const std::pair<const char*, QLineEdit*> rates[] = {
      {"增值税率：", Edt1},         {"教育费附加：", Edt2},         {"应付利润比例：", Edt3},
      {"城市维护建设税率：", Edt4}, {"法定盈余公积金比例：", Edt5}, {"任意盈余公积金比例：", Edt6},
  };
  int i = 0;
  for (auto& [caption, edit] : rates) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    form->addWidget(label, i / 2, (i % 2) * 3);
    form->addWidget(edit, i / 2, (i % 2) * 3 + 1);
    ++i;
  }
  form->setColumnMinimumWidth(2, 40);
  form->setColumnStretch(5, 1);
  layout->addLayout(form);

  // The VAT refund; its panel has nothing of its own to show.
  auto* refund = new QHBoxLayout;
  cb1 = new QCheckBox("增值税即征即退50%", this);
  cb1->setObjectName("cb1");
  pnl1 = new QWidget(this);
  pnl1->setObjectName("pnl1");
  refund->addWidget(cb1);
  refund->addWidget(pnl1);
  refund->addStretch(1);
  layout->addLayout(refund);

  // The income-tax holiday: N years exempt, M years at half the rate.
  auto* holiday = new QHBoxLayout;
  cb2 = new QCheckBox("所得税N免M减半", this);
  cb2->setObjectName("cb2");
  pnl2 = new QWidget(this);
  pnl2->setObjectName("pnl2");
  auto* years = new QHBoxLayout(pnl2);
  years->setContentsMargins(0, 0, 0, 0);
  Edt7 = NewEdit(pnl2, "Edt7", 40);
  Edt8 = NewEdit(pnl2, "Edt8", 40);
  years->addWidget(Edt7);
  years->addWidget(new QLabel("免", pnl2));
  years->addWidget(Edt8);
  years->addWidget(new QLabel("减半", pnl2));
  holiday->addWidget(cb2);
  holiday->addSpacing(16);
  holiday->addWidget(pnl2);
  holiday->addStretch(1);
  layout->addLayout(holiday);

  auto* tax = new QGridLayout;
  tax->setHorizontalSpacing(8);
  rb1 = new QRadioButton("各年相同", this);
  rb1->setObjectName("rb1");
  rb2 = new QRadioButton("各年不同", this);
  rb2->setObjectName("rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(rb1);
  group->addButton(rb2);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  buttons->addWidget(rb1);
  buttons->addWidget(rb2);
  buttons->addStretch(1);
  tax->addWidget(new QLabel("企业所得税税率：", this), 0, 0, Qt::AlignRight);
  tax->addLayout(buttons, 0, 1);
  Edt9 = NewEdit(this, "Edt9");
  auto* lbRate = new QLabel("税率：", this);
  lbRate->setBuddy(Edt9);
  tax->addWidget(lbRate, 1, 0, Qt::AlignRight);
  tax->addWidget(Edt9, 1, 1, Qt::AlignLeft);
  tax->setColumnStretch(2, 1);
  layout->addLayout(tax);

  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>, UpdateClass<TParamUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
}

void TFrameRate::Init() {
  const std::pair<QLineEdit*, const char*> edits[] = {
      {Edt1, "增值税率"},           {Edt2, "教育费附加费率"},     {Edt3, "应付利润比例"},
      {Edt4, "城市维护建设税率"},   {Edt5, "法定盈余公积金比例"}, {Edt6, "任意盈余公积金比例"},
  };
  auto bind = [this](QLineEdit* edit, const char* param, int maxLength) {
    BindEdit(edit, {.Param = param,
                    .Filter = kfSignedDecimal,
                    .MaxLength = maxLength,
                    .Class = UpdateClass<TParamUpdate>,
                    .Text = etStoredText});
  };
  for (auto& [edit, param] : edits) bind(edit, param, 12);
  // The commands of the check boxes show and hide their panels.
  BindCheckBox(cb1, "增值税即征即退50%", UpdateClass<TParamUpdate>);
  BindCheckBox(cb2, "所得税优惠政策", UpdateClass<TParamUpdate>);
  pnl1->setVisible(cb1->isChecked());
  pnl2->setVisible(cb2->isChecked());
  bind(Edt7, "所得税免除年限", 2);
  bind(Edt8, "所得税减半年限", 2);
  FTaxStyle = BindRadios({rb1, rb2}, "所得税率输入方式", UpdateClass<TParamUpdate>);
  RefreshSameDifferentYears(rb1->isChecked());
  bind(Edt9, "所得税率各年相同", 12);
  LoadTable();
}

void TFrameRate::LoadTable() { LoadYearTable(grdYear, {&Param("所得税率各年不同")}, CalcYears()); }

void TFrameRate::RefreshSameDifferentYears(bool ASame) {
  Edt9->setEnabled(ASame);
  SetGridReadOnly(grdYear, ASame);
}

void TFrameRate::SyncCheckBox(QCheckBox* box, const char* param) {
  const QSignalBlocker block(box);
  box->setChecked(PM().GetParamValueByName(param) != 0);
}

void TFrameRate::Reload() {
  for (TParamEdit* e : Edits()) e->Load();
  SyncCheckBox(cb1, "增值税即征即退50%");
  SyncCheckBox(cb2, "所得税优惠政策");
  pnl1->setVisible(cb1->isChecked());
  pnl2->setVisible(cb2->isChecked());
  if (FTaxStyle) FTaxStyle->Load();
  RefreshSameDifferentYears(rb1->isChecked());
  LoadTable();
}

RAVO_REGISTER_FRAME(TFrameRate);

}  // namespace ravo::gui
