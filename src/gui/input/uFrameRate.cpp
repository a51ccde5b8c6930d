/*
 * Builds the tax panel: six rate edits in two columns, the VAT refund and income-tax holiday check
 * boxes with their panels, the choice of one income-tax rate or one per year, and the per-year
 * grid. Init binds all of these to their parameters, sets the panels' visibility from the boxes
 * and loads the grid. Reload reads everything back from the store. It sets the check boxes with
 * their signals blocked, then sets the panels by hand, and reapplies the same/different state that
 * decides whether the single rate or the year table can be edited.
 */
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


// The helper names an edit and fixes its width: 120 by default, while the holiday years use 40.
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
  vatRateEdit = NewEdit(this, "vatRateEdit");
  educationSurchargeRateEdit = NewEdit(this, "educationSurchargeRateEdit");
  profitPayoutRatioEdit = NewEdit(this, "profitPayoutRatioEdit");
  cityConstructionTaxRateEdit = NewEdit(this, "cityConstructionTaxRateEdit");
  statutoryReserveRatioEdit = NewEdit(this, "statutoryReserveRatioEdit");
  discretionaryReserveRatioEdit = NewEdit(this, "discretionaryReserveRatioEdit");
  const std::pair<const char*, QLineEdit*> rates[] = {
      {"增值税率：", vatRateEdit},         {"教育费附加：", educationSurchargeRateEdit},         {"应付利润比例：", profitPayoutRatioEdit},
      {"城市维护建设税率：", cityConstructionTaxRateEdit}, {"法定盈余公积金比例：", statutoryReserveRatioEdit}, {"任意盈余公积金比例：", discretionaryReserveRatioEdit},
  };
  int i = 0;
  for (auto& [caption, edit] : rates) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    // The rates fill the same two pairs of columns as elsewhere. i = 0 (VAT) lands in row 0,
    // columns 0 and 1, and i = 3 (city construction tax) in row 1, columns 3 and 4.
    form->addWidget(label, i / 2, (i % 2) * 3);
    form->addWidget(edit, i / 2, (i % 2) * 3 + 1);
    ++i;
  }
  form->setColumnMinimumWidth(2, 40);
  form->setColumnStretch(5, 1);
  layout->addLayout(form);

  // The VAT refund; its panel has nothing of its own to show.
  auto* refund = new QHBoxLayout;
  vatRefundCheck = new QCheckBox("增值税即征即退50%", this);
  vatRefundCheck->setObjectName("vatRefundCheck");
  vatRefundPanel = new QWidget(this);
  vatRefundPanel->setObjectName("vatRefundPanel");
  refund->addWidget(vatRefundCheck);
  refund->addWidget(vatRefundPanel);
  refund->addStretch(1);
  layout->addLayout(refund);

  // The income-tax holiday: N years exempt, M years at half the rate.
  auto* holiday = new QHBoxLayout;
  taxHolidayCheck = new QCheckBox("所得税N免M减半", this);
  taxHolidayCheck->setObjectName("taxHolidayCheck");
  taxHolidayPanel = new QWidget(this);
  taxHolidayPanel->setObjectName("taxHolidayPanel");
  // The holiday panel holds the N and M edits, so hiding it hides both.
  auto* years = new QHBoxLayout(taxHolidayPanel);
  years->setContentsMargins(0, 0, 0, 0);
  taxExemptYearsEdit = NewEdit(taxHolidayPanel, "taxExemptYearsEdit", 40);
  taxHalvedYearsEdit = NewEdit(taxHolidayPanel, "taxHalvedYearsEdit", 40);
  years->addWidget(taxExemptYearsEdit);
  years->addWidget(new QLabel("免", taxHolidayPanel));
  years->addWidget(taxHalvedYearsEdit);
  years->addWidget(new QLabel("减半", taxHolidayPanel));
  holiday->addWidget(taxHolidayCheck);
  holiday->addSpacing(16);
  holiday->addWidget(taxHolidayPanel);
  holiday->addStretch(1);
  layout->addLayout(holiday);

  auto* tax = new QGridLayout;
  tax->setHorizontalSpacing(8);
  sameTaxRateRadio = new QRadioButton("各年相同", this);
  sameTaxRateRadio->setObjectName("sameTaxRateRadio");
  yearlyTaxRateRadio = new QRadioButton("各年不同", this);
  yearlyTaxRateRadio->setObjectName("yearlyTaxRateRadio");
  auto* group = new QButtonGroup(this);
  group->addButton(sameTaxRateRadio);
  group->addButton(yearlyTaxRateRadio);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  buttons->addWidget(sameTaxRateRadio);
  buttons->addWidget(yearlyTaxRateRadio);
  buttons->addStretch(1);
  // The rate style goes on row 0 and the single rate on row 1, both under one label column.
  tax->addWidget(new QLabel("企业所得税税率：", this), 0, 0, Qt::AlignRight);
  tax->addLayout(buttons, 0, 1);
  incomeTaxRateEdit = NewEdit(this, "incomeTaxRateEdit");
  auto* lbRate = new QLabel("税率：", this);
  lbRate->setBuddy(incomeTaxRateEdit);
  tax->addWidget(lbRate, 1, 0, Qt::AlignRight);
  tax->addWidget(incomeTaxRateEdit, 1, 1, Qt::AlignLeft);
  tax->setColumnStretch(2, 1);
  layout->addLayout(tax);

  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>, UpdateClass<TParamUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
}

void TFrameRate::Init() {
  const std::pair<QLineEdit*, const char*> edits[] = {
      {vatRateEdit, "增值税率"},           {educationSurchargeRateEdit, "教育费附加费率"},     {profitPayoutRatioEdit, "应付利润比例"},
      {cityConstructionTaxRateEdit, "城市维护建设税率"},   {statutoryReserveRatioEdit, "法定盈余公积金比例"}, {discretionaryReserveRatioEdit, "任意盈余公积金比例"},
  };
  // Every edit bound in Init uses signed decimals, TParamUpdate and the stored text. Only the
  // maximum length differs: 12 for rates, and 2 for the holiday years, so at most 99 years.
  auto bind = [this](QLineEdit* edit, const char* param, int maxLength) {
    BindEdit(edit, {.Param = param,
                    .Filter = kfSignedDecimal,
                    .MaxLength = maxLength,
                    .Class = UpdateClass<TParamUpdate>,
                    .Text = etStoredText});
  };
  for (auto& [edit, param] : edits) bind(edit, param, 12);
  // The commands of the check boxes show and hide their panels.
  BindCheckBox(vatRefundCheck, "增值税即征即退50%", UpdateClass<TParamUpdate>);
  BindCheckBox(taxHolidayCheck, "所得税优惠政策", UpdateClass<TParamUpdate>);
  // The panels start from the state of the boxes once they are bound.
  vatRefundPanel->setVisible(vatRefundCheck->isChecked());
  taxHolidayPanel->setVisible(taxHolidayCheck->isChecked());
  bind(taxExemptYearsEdit, "所得税免除年限", 2);
  bind(taxHalvedYearsEdit, "所得税减半年限", 2);
  FTaxStyle = BindRadios({sameTaxRateRadio, yearlyTaxRateRadio}, "所得税率输入方式", UpdateClass<TParamUpdate>);
  // The edit and the grid get their enabled and read-only state from the loaded radios before the
  // table is filled.
  RefreshSameDifferentYears(sameTaxRateRadio->isChecked());
  bind(incomeTaxRateEdit, "所得税率各年相同", 12);
  LoadTable();
}

// Loads one row of per-year income-tax rates over CalcYears() years.
void TFrameRate::LoadTable() { LoadYearTable(grdYear, {&Param("所得税率各年不同")}, CalcYears()); }

void TFrameRate::RefreshSameDifferentYears(bool ASame) {
  incomeTaxRateEdit->setEnabled(ASame);
  // In "各年相同" mode the grid turns read-only and carries the note that explains why.
  SetGridReadOnly(grdYear, ASame, "各年相同：各年均按上方的税率计算，本表不参与计算，不可编辑。");
}

void TFrameRate::SyncCheckBox(QCheckBox* box, const char* param) {
  // QSignalBlocker mutes the box's signals for this scope, so setting it from the store does not
  // run its command back into the store. Any nonzero stored value ticks the box.
  const QSignalBlocker block(box);
  box->setChecked(PM().GetParamValueByName(param) != 0);
}

void TFrameRate::Reload() {
  // Each bound edit reads its parameter again.
  for (TParamEdit* e : Edits()) e->Load();
  SyncCheckBox(vatRefundCheck, "增值税即征即退50%");
  SyncCheckBox(taxHolidayCheck, "所得税优惠政策");
  // The boxes' commands did not run while blocked, so the panels are shown or hidden here.
  vatRefundPanel->setVisible(vatRefundCheck->isChecked());
  taxHolidayPanel->setVisible(taxHolidayCheck->isChecked());
  // FTaxStyle is null until Init has bound the radios.
  if (FTaxStyle) FTaxStyle->Load();
  RefreshSameDifferentYears(sameTaxRateRadio->isChecked());
  LoadTable();
}

RAVO_REGISTER_FRAME(TFrameRate);

}  // namespace ravo::gui
