/*
 * Builds the single-factor window: the first column is frozen, and five scheme columns per factor
 * sit under the factor's name. Construction loads the stored results, or the empty layout when the
 * analysis has none.
 */
#include "uFrmSensitiveSingle.h"

namespace ravo::gui {

namespace {

std::vector<TSensitiveColumn> Columns() {
  std::vector<TSensitiveColumn> c{{"Name", {}, "指标", 240, Qt::AlignLeft}};
  // Each field is a letter and a scheme number, such as "C3" for the second factor's third scheme;
  // ShowTable places the core's cells by these fields, so they must match the table's Fields.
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
  std::vector<QStringList> rows{{"变化幅度（%）"}};
  for (const std::string& label : SensitiveTemplateLabels(FProject, smSingle))
    rows.push_back({QString::fromStdString(label)});
  // Without an analysis model only the factors every project has are shown.
  std::vector<bool> hidden(1 + 5 * kSensitiveFactorCount, false);
  // Column 0 is the name and each factor takes five columns, so index 1 + 5 *
  // kCommonSensitiveFactorCount is the first column of the first factor that not every project
  // has; it and all later columns are hidden.
  for (size_t c = 1 + 5 * kCommonSensitiveFactorCount; c < hidden.size(); ++c) hidden[c] = true;
  ShowRows(std::move(rows), hidden);
}

}  // namespace ravo::gui
