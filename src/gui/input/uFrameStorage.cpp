/*
 * Lays out the storage switch and, inside pnlStorage, the power method radios, ten parameter edits
 * and the grid of investment shares per construction year. Init binds each edit, the radios and
 * the check box to their parameters. The box's callback enables or disables the whole panel, and
 * the panel's starting state comes from the stored "配储" value. ShowPowerMethod leaves only the
 * edit of the chosen method enabled. The shares grid spans the construction years, so the frame
 * follows "建设期" and reloads the table when it changes.
 */
#include "uFrameStorage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravo::gui {

TFrameStorage::TFrameStorage(const TFrameContext& context, QWidget* parent) : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  chkStorage = new QCheckBox("配置储能", this);
  chkStorage->setObjectName("chkStorage");
  layout->addWidget(chkStorage);

  pnlStorage = new QWidget(this);
  pnlStorage->setObjectName("pnlStorage");
  auto* inner = new QVBoxLayout(pnlStorage);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(8);
  TRadioRow method = AddRadioRow(pnlStorage, "储能功率计算方式：", "powerRadio", "输入储能功率", "ratioRadio",
                                 "按装机容量比例");
  powerRadio = method.First;
  ratioRadio = method.Second;
  inner->addLayout(method.Layout);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  // The ten edits fill five rows of two pairs, the power method's two edits sharing the first row.
  powerEdit = AddFormEdit(pnlStorage, grid, 0, 0, "powerEdit", "储能功率（kW）：");
  ratioEdit = AddFormEdit(pnlStorage, grid, 0, 1, "ratioEdit", "储能配置比例：");
  durationEdit = AddFormEdit(pnlStorage, grid, 1, 0, "durationEdit", "储能时长（h）：");
  unitCostEdit = AddFormEdit(pnlStorage, grid, 1, 1, "unitCostEdit", "储能单位造价（元/kWh）：");
  omRateEdit = AddFormEdit(pnlStorage, grid, 2, 0, "omRateEdit", "储能运维费率：");
  lossRateEdit = AddFormEdit(pnlStorage, grid, 2, 1, "lossRateEdit", "储能损耗率：");
  lifeEdit = AddFormEdit(pnlStorage, grid, 3, 0, "lifeEdit", "储能折旧年限：");
  leasePriceEdit = AddFormEdit(pnlStorage, grid, 3, 1, "leasePriceEdit", "储能容量租赁价格（元/kW·年）：");
  replacementYearEdit = AddFormEdit(pnlStorage, grid, 4, 0, "replacementYearEdit", "储能更换年份（运营期第几年）：");
  replacementShareEdit = AddFormEdit(pnlStorage, grid, 4, 1, "replacementShareEdit", "储能更换费用比例：");
  // Column 5 takes the spare width, so the pairs stay at the left.
  grid->setColumnStretch(5, 1);
  inner->addLayout(grid);
  auto* sharesCaption = new QLabel("储能投资分年比例（按各建设年份所占份额分摊，全为0时全部计入建设末年）：", pnlStorage);
  sharesCaption->setWordWrap(true);
  inner->addWidget(sharesCaption);
  grdShares = NewYearGrid(pnlStorage, true, ValueUpdateClass<TParamValueUpdate>, UpdateClass<TParamUpdate>);
  grdShares->setObjectName("grdShares");
  inner->addWidget(grdShares);
  layout->addWidget(pnlStorage);
}

void TFrameStorage::Init() {
  const std::pair<QLineEdit*, const char*> edits[] = {
      {powerEdit, "储能功率"},          {ratioEdit, "储能配置比例"},         {durationEdit, "储能时长"},
      {unitCostEdit, "储能单位造价"},   {omRateEdit, "储能运维费率"},         {lossRateEdit, "储能损耗率"},
      {lifeEdit, "储能折旧年限"},       {replacementYearEdit, "储能更换年份"}, {replacementShareEdit, "储能更换费用比例"},
      {leasePriceEdit, "储能容量租赁价格"}};
  // All ten edits share one binding: signed decimals, at most 12 characters, TParamUpdate and the
  // stored text.
  for (auto [edit, name] : edits)
    BindEdit(edit, {.Param = name,
                    .Filter = kfSignedDecimal,
                    .MaxLength = 12,
                    .Class = UpdateClass<TParamUpdate>,
                    .Text = etStoredText});
  BindRadios({powerRadio, ratioRadio}, "储能功率计算方式", UpdateClass<TParamUpdate>,
             [this](int v) { ShowPowerMethod(v); });
  // Disabling pnlStorage disables every control inside it, the radios and the grid included.
  BindCheckBox(chkStorage, "配储", UpdateClass<TParamUpdate>, [this](bool on) { pnlStorage->setEnabled(on); });
  // The panel also takes its state from the stored value here, so it matches "配储" when Init runs.
  pnlStorage->setEnabled(Param("配储").Value() != 0);
  // The shares are entered for the construction years.
  DependsOn({"建设期"});
  RefreshTable();
}

// The shares grid has one column per construction year, from BuildYears().
void TFrameStorage::LoadTable() { LoadYearTable(grdShares, {&Param("储能投资分年比例")}, BuildYears()); }

void TFrameStorage::ShowPowerMethod(int method) {
  // Method 0 enables only the power in kW; any other value enables only the capacity ratio.
  powerEdit->setEnabled(method == 0);
  ratioEdit->setEnabled(method != 0);
}

RAVO_REGISTER_FRAME(TFrameStorage);

}  // namespace ravo::gui
