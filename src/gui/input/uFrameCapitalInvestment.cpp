/*
 * Builds the capital contribution panel: a radio pair for proportional or by-amount contribution,
 * a ratio edit with its base radios, a year grid for the amount row, and four rate edits. Init
 * binds the edits and radios to parameters only on its first call, guarded by FBound. Later calls
 * take the stored values through ReloadValues instead. Every Init ends by building the amount
 * table again, so the grid follows the current construction years.
 */
#include "uFrameCapitalInvestment.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

namespace {


// The amount row is looked up by this name. A project without such a parameter gets no table,
// because LoadTable then does nothing.
const char* const kAmountRow = "投入资本金（金额）";

}  // namespace

TFrameCapitalInvestment::TFrameCapitalInvestment(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);

  TRadioRow mode = AddRadioRow(this, "资本金投入方式：", "Rbbl", "等比例投入", "RbJe", "按金额投入");
  Rbbl = mode.First;
  RbJe = mode.Second;
  layout->addLayout(mode.Layout);

  auto* ratio = new QGridLayout;
  ratio->setHorizontalSpacing(8);
  EdtBL = AddFormEdit(this, ratio, 0, 0, "EdtBL", "比例：");
  ratio->setColumnStretch(2, 1);
  layout->addLayout(ratio);
  TRadioRow basis = AddRadioRow(this, "比例计算基数：", "RbWithInterest", "建设投资（含建设期利息）", "RbWithoutInterest",
                                "建设投资（不含建设期利息）");
  RbWithInterest = basis.First;
  RbWithoutInterest = basis.Second;
  layout->addLayout(basis.Layout);

  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);

  auto* rates = new QGridLayout;
  rates->setHorizontalSpacing(8);
  rates->setVerticalSpacing(8);
  EdtSYY = AddFormEdit(this, rates, 0, 0, "EdtSYY", "资本金基准收益率：");
  EdtCBY = AddFormEdit(this, rates, 0, 1, "EdtCBY", "资本成本率：");
  EdtSH = AddFormEdit(this, rates, 1, 0, "EdtSH", "所得税后行业财务基准收益率：");
  EdtSQ = AddFormEdit(this, rates, 1, 1, "EdtSQ", "所得税前行业财务基准收益率：");
  rates->setColumnMinimumWidth(2, 40);
  rates->setColumnStretch(5, 1);
  layout->addLayout(rates);
}

void TFrameCapitalInvestment::Init() {
  // FBound limits binding to the first Init; every later call only reloads the values already
  // bound.
  if (!FBound) {
    FBound = true;
    // The five edits share one handler: the stored text, no range check.
    const std::pair<QLineEdit*, const char*> edits[] = {{EdtSYY, "项目资本金基准收益率"},
                                                        {EdtCBY, "资本成本率"},
                                                        {EdtSH, "所得税后项目投资基准收益率"},
                                                        {EdtSQ, "所得税前项目投资基准收益率"},
                                                        {EdtBL, "资本金投入比例"}};
    for (auto& [edit, name] : edits)
      BindEdit(edit, {.Param = name,
                      .Filter = kfSignedDecimal,
                      .MaxLength = 12,
                      .Class = UpdateClass<TParamUpdate>,
                      .Text = etStoredText});
    // The ratio or the amounts: the one the method does not use is
    // disabled (the table stays visible in grey, with why).
    BindRadios(
        {Rbbl, RbJe}, "资本金投入方式", UpdateClass<TParamUpdate>,
        [this](int byAmount) {
          // byAmount is the stored mode: 0 for Rbbl, 1 for RbJe. With 0 the ratio edit and both
          // base radios are enabled and the grid is read-only; with 1 it is the reverse.
          EdtBL->setEnabled(byAmount == 0);
          RbWithInterest->setEnabled(byAmount == 0);
          RbWithoutInterest->setEnabled(byAmount == 0);
          SetGridReadOnly(grdYear, byAmount == 0, "等比例投入：各年资本金按比例计算，本表不参与计算，不可编辑。");
        },
        {}, TParamRadios::rrOwnCommand);
    BindRadios({RbWithInterest, RbWithoutInterest}, "资本金比例计算基数", UpdateClass<TParamUpdate>, {}, {},
               TParamRadios::rrOwnCommand);
  } else {
    ReloadValues();
  }
  LoadTable();
}

// The grid has the single row rec, laid over BuildYears rather than the CalcYears the other tables
// use.
void TFrameCapitalInvestment::LoadTable(TParameter& rec) { LoadYearTable(grdYear, {&rec}, BuildYears()); }

void TFrameCapitalInvestment::LoadTable() {
  if (TParameter* rec = FindParam(*this, kAmountRow)) LoadTable(*rec);
}

RAVO_REGISTER_FRAME(TFrameCapitalInvestment);

}  // namespace ravo::gui
