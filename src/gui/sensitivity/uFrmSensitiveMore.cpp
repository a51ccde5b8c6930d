/*
 * Builds the multi-factor window: a name column and five scheme columns, none of them frozen. It
 * is filled at construction, from the stored multi-factor results when they can be shown,
 * otherwise with the empty layout.
 */
#include "uFrmSensitiveMore.h"

namespace ravo::gui {

namespace {

std::vector<TSensitiveColumn> Columns() {
  std::vector<TSensitiveColumn> c{{"Name", {}, "敏感性因素及评价指标", 300, Qt::AlignLeft}};
  for (int k = 1; k <= 5; ++k) c.push_back({QString("Scheme%1").arg(k), {}, QString("方案%1").arg(k), 80, Qt::AlignRight});
  return c;
}

}  // namespace

TFrmSensitiveMore::TFrmSensitiveMore(TProject& project, TSysConfig& config, QWidget* parent)
    : TFrmSensitiveTable(project, config, "多因素敏感性分析", Columns(), 0, parent) {
  setObjectName("FrmSensitiveMore");
  LoadData();
}

void TFrmSensitiveMore::LoadData() {
  LoadOrInit([this](const TSensitiveManager& model) { ShowTable(MultiFactorTable(FProject, model)); },
             [this] { Init(); });
}

// The rows are the four factor changes, an indented "评价指标" row, then one row per label from
// SensitiveTemplateLabels for smMulti; every value cell stays empty.
void TFrmSensitiveMore::Init() {
  std::vector<QStringList> rows;
  for (const char* name : {"投资变化幅度", "产量变化幅度", "电价变化幅度", "利率变化幅度"}) rows.push_back({name});
  rows.push_back({QString(14, ' ') + "评价指标"});
  for (const std::string& label : SensitiveTemplateLabels(FProject, smMulti))
    rows.push_back({QString::fromStdString(label)});
  ShowRows(std::move(rows));
}

}  // namespace ravo::gui
