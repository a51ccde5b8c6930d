#include "uFrmSensitiveSingle.h"

namespace ravo::gui {

namespace {

std::vector<TSensitiveColumn> Columns() {
  std::vector<TSensitiveColumn> c{{"Name", {}, "指标", 240, Qt::AlignLeft}};
  const char* const letters[kSensitiveFactorCount] = {"T", "C", "D", "L", "X", "S"};
  for (int f = 0; f < kSensitiveFactorCount; ++f)
    for (int k = 1; k <= 5; ++k)
      c.push_back({QString("%1%2").arg(letters[f]).arg(k), QString::fromUtf8(kSensitiveFactorNames[f]),
                   QString("方案%1").arg(k), 80, Qt::AlignRight});
  return c;
}

}  // namespace

TFrmSensitiveSingle::TFrmSensitiveSingle(TProject& project, TSysConfig& config, QWidget* parent)
    : TFrmSensitiveTable(project, config, "单因素敏感性分析", Columns(), 1, parent) {
  setObjectName("FrmSensitiveSingle");
  LoadData();
}

void TFrmSensitiveSingle::LoadData() {
  LoadOrInit([this](const TSensitiveManager& model) { ShowTable(SingleFactorTable(FProject, model)); },
             [this] { Init(); });
}

void TFrmSensitiveSingle::Init() {
  std::vector<QStringList> rows;
  for (const char* name :
       {"变化幅度（%）", "投资回收期(所得税后) (年)", "项目投资财务内部收益率(所得税前)(%)",
        "项目投资财务内部收益率(所得税后)(%)", "资本金财务内部收益率（%）", "项目投资财务净现值（所得税后）（万元）",
        "资本金财务净现值（万元）", "总投资收益率（ROI）（%）", "投资利税率（%）", "项目资本金净利润率（ROE）（%）",
        "资产负债率（%）"})
    rows.push_back({name});
  // Without an analysis model only the factors every project has are shown.
  std::vector<bool> hidden(1 + 5 * kSensitiveFactorCount, false);
  for (size_t c = 1 + 5 * kCommonSensitiveFactorCount; c < hidden.size(); ++c) hidden[c] = true;
  ShowRows(std::move(rows), hidden);
}

}  // namespace ravo::gui
