/*
 * Shows each partner enterprise's spending on leased assets in one of two grids. grdYear2 holds
 * one value per partner for "各年相同", and grdYear holds a row per partner over the calculation years
 * for "各年不同". The bound radios pass their value to ShowMethod, which shows only the grid of that
 * method. RefreshTable reloads the radios and rebuilds both grids, so switching method needs no
 * reload. Row count and row names come from "合资企业个数" and the partners' share parameters, which the
 * frame follows.
 */
#include "uFrameRentalFee.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "shell/uGuiServices.h"

namespace ravo::gui {

namespace {

// Builds a partner's parameter name; for example, PartnerParam(2, "股份") gives "合资企业2股份".
std::string PartnerParam(int partner, const char* suffix) { return "合资企业" + std::to_string(partner) + suffix; }

}  // namespace

TFrameRentalFee::TFrameRentalFee(const TFrameContext& context, QWidget* parent) : TFrameBase(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  auto* mode = new QHBoxLayout;
  rb1 = new QRadioButton("各年相同", this);
  rb1->setObjectName("rb1");
  rb2 = new QRadioButton("各年不同", this);
  rb2->setObjectName("rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(rb1);
  group->addButton(rb2);
  mode->addWidget(new QLabel("租赁资产支出：", this));
  mode->addWidget(rb1);
  mode->addSpacing(16);
  mode->addWidget(rb2);
  mode->addStretch(1);
  layout->addLayout(mode);

  grdYear2 = NewYearGrid(this, false, ValueUpdateClass<TParamValueUpdate>, UpdateClass<TParamUpdate>);
  grdYear2->setObjectName("grdYear2");
  auto* sameRow = new QHBoxLayout;
  sameRow->addWidget(grdYear2);
  sameRow->addStretch(1);
  layout->addLayout(sameRow);
  grdYear = NewYearGrid(this, true, ValueUpdateClass<TParamValueUpdate>);
  grdYear->setObjectName("grdYear");
  layout->addWidget(grdYear);
  layout->addStretch(1);
}

void TFrameRentalFee::Init() {
  // The partners' rows follow their count and names, set in the partner frame.
  DependsOn({"合资企业个数", "合资企业1股份", "合资企业2股份", "合资企业3股份", "合资企业4股份", "合资企业5股份"});
  FMethod = BindRadios({rb1, rb2}, "合资企业租赁支出方式", UpdateClass<TParamUpdate>,
                       [this](int v) { ShowMethod(v); });
  RefreshTable();
}

void TFrameRentalFee::ShowMethod(int method) {
  // The grid of the chosen method is the one shown.
  grdYear2->setVisible(method == 0);
  grdYear->setVisible(method != 0);
}

int TFrameRentalFee::RowCount() const {
  // The stored count is rounded to the nearest integer. For example, 3.2 gives 3 rows, while 0, a
  // negative count or 6 or more all give five.
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(PM().GetParamValueByName("合资企业个数"))));
  return k >= 1 && k <= 4 ? k : 5;
}

QString TFrameRentalFee::PartnerRowName(int partner) const {
  return Q(Param(PartnerParam(partner, "股份")).ShowName()) + "（万元）";
}

void TFrameRentalFee::LoadTable() {
  const int n = CalcYears();
  grdYear->BeginLayout();
  grdYear->AddNameColumn(200, "合资企业");
  grdYear->AddYearColumns(n, StartYear());
  for (int e = 1; e <= RowCount(); ++e) {
    TParameter& fee = Param(PartnerParam(e, "租赁费各年不同"));
    // A stored list shorter than the period is loaded out to n values before cells 0 to n-1 are
    // read.
    if (fee.HaveValueList() && fee.ValueCount() < n) fee.LoadValues(n);
    // Each row holds the partner's name followed by its n yearly values.
    std::vector<QVariant> cells{PartnerRowName(e)};
    for (int i = 0; i < n; ++i) cells.emplace_back(static_cast<double>(fee.GetParamValues(i)));
    grdYear->AddRow(fee.ID(), std::move(cells));
  }
  grdYear->EndLayout(1);
}

void TFrameRentalFee::LoadTable2() {
  grdYear2->BeginLayout();
  grdYear2->AddNameColumn(200, "合资企业");
  grdYear2->AddValueColumn("支出费用", 200);
  for (int e = 1; e <= RowCount(); ++e) {
    const TParameter& fee = Param(PartnerParam(e, "租赁费各年相同"));
    grdYear2->AddRow(fee.ID(), {PartnerRowName(e), static_cast<double>(fee.Value())});
  }
  grdYear2->EndLayout(0);
  // Two columns of 200 plus the frame on both sides fix the width, and sameRow's stretch fills the
  // rest of the line.
  grdYear2->setFixedWidth(400 + 2 * grdYear2->frameWidth());
}

void TFrameRentalFee::RefreshTable() {
  // FMethod is null until Init has bound the radios.
  if (FMethod) FMethod->Load();
  LoadTable();
  LoadTable2();
}

RAVO_REGISTER_FRAME(TFrameRentalFee);

}  // namespace ravo::gui
