#include "uFrmSensitiveCoefficient.h"

namespace ravo::gui {

namespace {

std::vector<TSensitiveColumn> Columns() {
  // The name and the critical point are shown once per factor; a critical
  // point equal to the previous factor's is still shown for its own factor.
  return {{"Name", {}, "敏感性因素", 200, Qt::AlignLeft, true},
          {"Rate", {}, "变化幅度（%）", 100, Qt::AlignRight},
          {"Profit", {}, "内部收益率（%）", 145, Qt::AlignRight},
          {"Coefficient", {}, "敏感度系数", 100, Qt::AlignRight},
          {"Critical", {}, "临界点（%）", 100, Qt::AlignRight, true, 0}};
}

}  // namespace

TFrmSensitiveCoefficient::TFrmSensitiveCoefficient(TProject& project, TSysConfig& config, QWidget* parent)
    : TFrmSensitiveTable(project, config, "敏感性系数与临界点", Columns(), 1, parent) {
  setObjectName("FrmSensitiveCoefficient");
  Init();
}

void TFrmSensitiveCoefficient::LoadData() {
  LoadOrInit([this](const TSensitiveManager& model) { ShowTable(CoefficientTable(FProject, model)); },
             [this] { Init(); });
}

void TFrmSensitiveCoefficient::Init() {
  std::vector<QStringList> rows{{"基本方案"}};
  for (int f = 0; f < kCommonSensitiveFactorCount; ++f)
    for (int k = 0; k < 5; ++k) rows.push_back({QString::fromUtf8(kSensitiveFactorNames[f])});
  ShowRows(std::move(rows));
}

}  // namespace ravo::gui
