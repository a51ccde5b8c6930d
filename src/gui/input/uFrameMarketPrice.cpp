/*
 * Builds the market-price and green-certificate panel. The constructor lays out the method radios,
 * the price and rate edits and three year grids. Init binds them to parameters on its first call
 * and reloads them on later calls. ApplyModes then enables only the inputs that the current
 * choices use. Until Init has bound the radios, their pointers are null and ApplyModes treats
 * every choice as its first option. The frame also depends on the tariff method "电价输入方式"; its
 * value 3 changes only the explanatory label.
 */
#include "uFrameMarketPrice.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

namespace {

// Returns a label owned by owner. The font is copied from the label itself, so the size and family
// follow the style and only the weight becomes bold.
QLabel* Heading(QWidget* owner, const QString& text) {
  auto* l = new QLabel(text, owner);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

TFrameMarketPrice::TFrameMarketPrice(const TFrameContext& context, QWidget* parent) : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);

  layout->addWidget(Heading(this, "市场化电价"));
  LblMethod = new QLabel(this);
  LblMethod->setObjectName("LblMethod");
  LblMethod->setWordWrap(true);
  layout->addWidget(LblMethod);

  auto* methodRow = new QHBoxLayout;
  methodRow->setSpacing(16);
  methodRow->addWidget(new QLabel("机制电价计算方式：", this));
  // The group makes the three method buttons mutually exclusive. It is parented to the frame, so
  // it lives as long as the buttons.
  auto* group = new QButtonGroup(this);
  RbPriceEntered = new QRadioButton("输入机制电价", this);
  RbPriceEntered->setObjectName("RbPriceEntered");
  RbPriceProjectIrr = new QRadioButton("按项目投资财务内部收益率反算", this);
  RbPriceProjectIrr->setObjectName("RbPriceProjectIrr");
  RbPriceEquityIrr = new QRadioButton("按资本金财务内部收益率反算", this);
  RbPriceEquityIrr->setObjectName("RbPriceEquityIrr");
  for (QRadioButton* b : {RbPriceEntered, RbPriceProjectIrr, RbPriceEquityIrr}) {
    group->addButton(b);
    methodRow->addWidget(b);
  }
  methodRow->addStretch(1);
  layout->addLayout(methodRow);

  auto* prices = new QGridLayout;
  prices->setHorizontalSpacing(8);
  // Two edits share a grid row here. The stretch goes in column 4, after two label/edit pairs; the
  // single-pair forms below put it in column 2. This keeps the edits at their natural width on the
  // left.
  EdtMechanismPrice = AddFormEdit(this, prices, 0, 0, "EdtMechanismPrice", "机制电价（含增值税）（元/kWh）：");
  EdtTerm = AddFormEdit(this, prices, 0, 1, "EdtTerm", "机制电价执行年限（年）：");
  EdtProjectIrr = AddFormEdit(this, prices, 1, 0, "EdtProjectIrr", "目标项目投资财务内部收益率：");
  EdtEquityIrr = AddFormEdit(this, prices, 1, 1, "EdtEquityIrr", "目标资本金财务内部收益率：");
  prices->setColumnStretch(4, 1);
  layout->addLayout(prices);

  TRadioRow share = AddRadioRow(this, "机制电量比例：", "RbShareSame", "各年相同", "RbSharePerYear", "各年不同");
  RbShareSame = share.First;
  RbSharePerYear = share.Second;
  layout->addLayout(share.Layout);
  auto* shareForm = new QGridLayout;
  EdtShare = AddFormEdit(this, shareForm, 0, 0, "EdtShare", "机制电量比例：");
  shareForm->setColumnStretch(2, 1);
  layout->addLayout(shareForm);
  // ApplyModes later locks each grid while its "same for all years" option is chosen.
  grdShare = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdShare->setObjectName("grdShare");
  layout->addWidget(grdShare);

  TRadioRow market = AddRadioRow(this, "市场电价：", "RbMarketSame", "各年相同", "RbMarketPerYear", "各年不同");
  RbMarketSame = market.First;
  RbMarketPerYear = market.Second;
  layout->addLayout(market.Layout);
  auto* marketForm = new QGridLayout;
  EdtMarketPrice = AddFormEdit(this, marketForm, 0, 0, "EdtMarketPrice", "市场电价（含增值税）（元/kWh）：");
  marketForm->setColumnStretch(2, 1);
  layout->addLayout(marketForm);
  grdMarket = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdMarket->setObjectName("grdMarket");
  layout->addWidget(grdMarket);

  layout->addWidget(Heading(this, "绿证"));
  TRadioRow green = AddRadioRow(this, "绿证：", "RbGreenSame", "各年相同", "RbGreenPerYear", "各年不同");
  RbGreenSame = green.First;
  RbGreenPerYear = green.Second;
  layout->addLayout(green.Layout);
  auto* greenForm = new QGridLayout;
  greenForm->setHorizontalSpacing(8);
  EdtGreenPrice = AddFormEdit(this, greenForm, 0, 0, "EdtGreenPrice", "绿证价格（元/MWh，不含增值税）：");
  EdtGreenShare = AddFormEdit(this, greenForm, 0, 1, "EdtGreenShare", "绿证出售比例：");
  greenForm->setColumnStretch(4, 1);
  layout->addLayout(greenForm);
  grdGreen = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdGreen->setObjectName("grdGreen");
  layout->addWidget(grdGreen);
  layout->addStretch(1);
}

// The bindings are created only on the first call, guarded by FBound. Later calls, including those
// through RefreshTable, reload stored values into the existing bindings.
void TFrameMarketPrice::Init() {
  if (!FBound) {
    FBound = true;
    // ApplyModes reads this tariff method to pick the label text, so the frame must refresh when
    // it changes.
    DependsOn({"电价输入方式"});
    const auto apply = [this](int) { ApplyModes(); };
    // The values {0, 1, 2} map the buttons in order. ApplyModes compares the stored method with 1
    // (project IRR) and 2 (equity IRR).
    FPriceMethod = BindRadios({RbPriceEntered, RbPriceProjectIrr, RbPriceEquityIrr}, "机制电价计算方式",
                              UpdateClass<TParamUpdate>, apply, {0, 1, 2});
    // For these three pairs, ApplyModes reads value 0 as "same for all years".
    FShareSame = BindRadios({RbShareSame, RbSharePerYear}, "机制电量比例各年是否相同", UpdateClass<TParamUpdate>, apply);
    FMarketSame = BindRadios({RbMarketSame, RbMarketPerYear}, "市场电价各年是否相同", UpdateClass<TParamUpdate>, apply);
    FGreenSame = BindRadios({RbGreenSame, RbGreenPerYear}, "绿证各年是否相同", UpdateClass<TParamUpdate>, apply);
    const std::pair<QLineEdit*, const char*> edits[] = {
        {EdtMechanismPrice, "机制电价（含增值税）"},
        {EdtTerm, "机制电价执行年限"},
        {EdtProjectIrr, "试算电价项目投资财务内部收益率"},
        {EdtEquityIrr, "试算电价资本金财务内部收益率"},
        {EdtShare, "机制电量比例各年相同"},
        {EdtMarketPrice, "市场电价各年相同（含增值税）"},
        {EdtGreenPrice, "绿证价格各年相同"},
        {EdtGreenShare, "绿证比例各年相同"},
    };
    // All eight edits share one filter, length limit and update class; only the parameter differs.
    for (const auto& [edit, param] : edits)
      BindEdit(edit, {.Param = param,
                      .Filter = kfSignedDecimal,
                      .MaxLength = 12,
                      .Class = UpdateClass<TParamUpdate>,
                      .Text = etStoredText});
  } else {
    ReloadValues();
  }
  // The tables and enabled states are refreshed on every call, because the period length and the
  // modes may have changed since the last one.
  LoadTable();
  ApplyModes();
}

void TFrameMarketPrice::LoadTable() {
  // Computed once, so the three grids get the same number of year columns.
  const int years = CalcYears();
  LoadYearTable(grdShare, {&Param("机制电量比例各年不同")}, years);
  LoadYearTable(grdMarket, {&Param("市场电价各年不同（含增值税）")}, years);
  // The green grid holds two rows for each year, the price and the share.
  LoadYearTable(grdGreen, {&Param("绿证价格各年不同"), &Param("绿证比例各年不同")}, years);
}

void TFrameMarketPrice::ApplyModes() {
  // Value 3 of the tariff method selects market pricing. Only the label depends on it; the inputs
  // below stay editable either way.
  const bool market = PM().GetParamValueByName("电价输入方式") == 3;
  LblMethod->setText(market ? "电价计算方式为“市场化电价”：执行期内机制电量按机制电价结算，其余电量及执行期满后全部电量按市场电价结算。"
                            : "电价计算方式不是“市场化电价”：以下机制电价和市场电价不参与计算（在“电价”中选择“市场化电价”后使用）。");
  // Before Init has bound the radios, the method counts as 0, an entered price.
  const int method = FPriceMethod ? FPriceMethod->Value() : 0;
  // A solved mechanism price is written into its edit by the calculation.
  EdtMechanismPrice->setEnabled(true);
  // Each IRR edit is enabled only for its own solving method: 1 uses the project rate and 2 the
  // equity rate. For example, method 0 disables both.
  EdtProjectIrr->setEnabled(method == 1);
  EdtEquityIrr->setEnabled(method == 2);
  // An unbound pair counts as "same". The edit and its grid are always in opposite states: one is
  // editable, the other is locked with an explanation.
  const bool shareSame = !FShareSame || FShareSame->Value() == 0;
  EdtShare->setEnabled(shareSame);
  SetGridReadOnly(grdShare, shareSame, "各年相同：各年均按上方的机制电量比例计算，本表不参与计算，不可编辑。");
  const bool marketSame = !FMarketSame || FMarketSame->Value() == 0;
  EdtMarketPrice->setEnabled(marketSame);
  SetGridReadOnly(grdMarket, marketSame, "各年相同：各年均按上方的市场电价计算，本表不参与计算，不可编辑。");
  const bool greenSame = !FGreenSame || FGreenSame->Value() == 0;
  // The certificate price and share switch together, because the one grid holds both.
  EdtGreenPrice->setEnabled(greenSame);
  EdtGreenShare->setEnabled(greenSame);
  SetGridReadOnly(grdGreen, greenSame, "各年相同：各年均按上方的绿证价格和比例计算，本表不参与计算，不可编辑。");
}

RAVO_REGISTER_FRAME(TFrameMarketPrice);

}  // namespace ravo::gui
