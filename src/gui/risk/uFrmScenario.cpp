/*
 * Builds the scenario view: a list of the project's named scenarios, an editable grid of the
 * current scenario's changes to base inputs, and a table comparing the base case with every
 * scenario. Each edit (new, rename, delete, save changes) goes through the core inside Edit().
 * LoadData() then reloads the scenarios and rebuilds the list and grid, and NoteEdited() warns
 * when the comparison on show predates the edit. Compare() reloads the scenarios and computes
 * FOutcomes, which ShowComparison(), ExportTo() and PrintSource() read. Export and preview refuse
 * while FOutcomes is empty.
 */
#include "uFrmScenario.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "reports/uExportGrid.h"
#include "reports/uFrmPreview.h"
#include "reports/uXlsxExport.h"
#include "risk/uFrmRiskAnalysis.h"
#include "shell/uGuiServices.h"
#include "store/uCommand.h"
#include "store/uInputRules.h"
#include "store/uProjectInfo.h"
#include "store/uPubFunc.h"

namespace ravo::gui {

namespace {

// Columns of the change grid; ccCount is also the column count given to the table.
enum TChangeColumn { ccParam = 0, ccKind, ccYear, ccValue, ccCount };

// Captions in TScenarioChangeKind order: the kind combo's index is cast to and from that
// enumeration, so each kind's caption must sit at its value's position.
const char* const kKindCaptions[] = {"设为（单值参数）", "设第几年的值", "各年乘以", "各年加上"};

/// Runs an edit: a refused one says why (the project is unchanged), any
/// other failure as every edit of the program does.
template <class F>
bool Edit(F&& f) {
  // Inside Guarded, an EScenarioRefused is rethrown as EInputRefused. Edit returns what Guarded
  // returns, and callers skip the reload when it is false.
  return Guarded([&] {
    try {
      f();
    } catch (const EScenarioRefused& e) {
      throw EInputRefused(e.what());
    }
  });
}

}  // namespace

TFrmScenario::TFrmScenario(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmScenario");
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* listBox = new QGroupBox("情景");
  auto* listLayout = new QVBoxLayout(listBox);
  FList = new QListWidget;
  FList->setObjectName("ScenarioList");
  listLayout->addWidget(FList);
  auto* listButtons = new QHBoxLayout;
  auto* add = new QPushButton("新建");
  add->setObjectName("ScenarioAdd");
  auto* rename = new QPushButton("改名");
  rename->setObjectName("ScenarioRename");
  auto* remove = new QPushButton("删除");
  remove->setObjectName("ScenarioRemove");
  for (QPushButton* b : {add, rename, remove}) listButtons->addWidget(b);
  listLayout->addLayout(listButtons);
  listBox->setMaximumWidth(260);
  top->addWidget(listBox);

  auto* changesBox = new QGroupBox("情景对基本方案输入参数的改变");
  auto* changesLayout = new QVBoxLayout(changesBox);
  FChangesTitle = new QLabel;
  changesLayout->addWidget(FChangesTitle);
  FChanges = new QTableWidget(0, ccCount);
  FChanges->setObjectName("ScenarioChangeGrid");
  FChanges->setHorizontalHeaderLabels({"参数", "改变方式", "年份", "值"});
  FChanges->verticalHeader()->hide();
  FChanges->horizontalHeader()->setSectionResizeMode(ccParam, QHeaderView::Stretch);
  FChanges->setSelectionBehavior(QAbstractItemView::SelectRows);
  changesLayout->addWidget(FChanges);
  auto* changeButtons = new QHBoxLayout;
  auto* addChange = new QPushButton("添加改变");
  addChange->setObjectName("ScenarioAddChange");
  auto* removeChange = new QPushButton("删除改变");
  removeChange->setObjectName("ScenarioRemoveChange");
  FSave = new QPushButton("保存改变");
  FSave->setObjectName("ScenarioSave");
  for (QPushButton* b : {addChange, removeChange, FSave}) changeButtons->addWidget(b);
  changeButtons->addStretch(1);
  changesLayout->addLayout(changeButtons);
  top->addWidget(changesBox, 1);
  // The comparison area gets 3 parts of the height to the editing area's 2.
  layout->addLayout(top, 2);

  auto* compareBox = new QGroupBox("情景分析对比表（基本方案与各情景的主要指标）");
  auto* compareLayout = new QVBoxLayout(compareBox);
  auto* compareButtons = new QHBoxLayout;
  auto* compare = new QPushButton("计算对比");
  compare->setObjectName("ScenarioCompare");
  auto* exportButton = new QPushButton("导出");
  exportButton->setObjectName("ScenarioExport");
  auto* preview = new QPushButton("打印预览");
  preview->setObjectName("ScenarioPreview");
  for (QPushButton* b : {compare, exportButton, preview}) compareButtons->addWidget(b);
  FStatus = new QLabel;
  FStatus->setObjectName("ScenarioStatus");
  FStatus->setWordWrap(true);
  compareButtons->addWidget(FStatus, 1);
  compareLayout->addLayout(compareButtons);
  FComparisonGrid = new QTableView;
  FComparisonGrid->setObjectName("ScenarioComparisonGrid");
  FComparisonGrid->setModel(&FComparisonModel);
  FComparisonGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FComparisonGrid->verticalHeader()->hide();
  compareLayout->addWidget(FComparisonGrid);
  layout->addWidget(compareBox, 3);

  // Changing scenario drops unsaved grid edits: ShowCurrent rebuilds the grid from FScenarios.
  connect(FList, &QListWidget::currentRowChanged, this, [this] { ShowCurrent(); });
  connect(add, &QPushButton::clicked, this, [this] {
    if (auto name = AskName("新建情景", "")) AddScenario(*name);
  });
  connect(rename, &QPushButton::clicked, this, [this] {
    if (CurrentName().isEmpty()) return;
    if (auto name = AskName("情景改名", CurrentName())) RenameCurrent(*name);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (CurrentName().isEmpty()) return;
    if (Common::MsgBox("删除情景“" + CurrentName().toStdString() + "”吗？", mtQuery) == mrYes) RemoveCurrent();
  });
  connect(addChange, &QPushButton::clicked, this, [this] {
    // The new row proposes the first input, scaled by 1. With no inputs its parameter is empty, so
    // the combo has no current item and EditedChanges skips the row.
    if (!CurrentName().isEmpty()) AppendChangeRow({FInputs.empty() ? std::string() : FInputs.front().second, skScale, 1, 1});
  });
  connect(removeChange, &QPushButton::clicked, this, [this] {
    const int row = FChanges->currentRow();
    // Removes the row from the grid only; the project changes when SaveChanges runs.
    if (row >= 0) FChanges->removeRow(row);
  });
  connect(FSave, &QPushButton::clicked, this, [this] { SaveChanges(); });
  connect(compare, &QPushButton::clicked, this, [this] { Compare(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { Export(); });
  connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
}

// Takes the name from FScenarios, not from the list item, and returns an empty string when no row
// is current or the row is beyond FScenarios.
QString TFrmScenario::CurrentName() const {
  const int row = FList->currentRow();
  return row >= 0 && row < static_cast<int>(FScenarios.size()) ? Q(FScenarios[static_cast<size_t>(row)].Name) : QString();
}

// FNamePrompt replaces the input dialog when set. nullopt means cancelled, while an accepted empty
// name is returned for the core to judge.
std::optional<QString> TFrmScenario::AskName(const QString& title, const QString& proposed) {
  if (FNamePrompt) return FNamePrompt(title, proposed);
  bool ok = false;
  const QString name = QInputDialog::getText(this, title, QString("情景名称（最多%1个字）：").arg(kScenarioNameMaxLength),
                                             QLineEdit::Normal, proposed, &ok);
  if (!ok) return std::nullopt;
  return name;
}

void TFrmScenario::LoadData() {
  // The inputs a change may name, in the catalogue's order.
  FInputs.clear();
  if (const TParamManager* pm = FProject.ParamManager()) {
    for (const TParameter* p : pm->Params()) {
      // Leaves out parameters whose ParamType isn't 0 and the three period lengths.
      if (p->ParamType() != 0 || p->Name() == "建设期" || p->Name() == "运营期" || p->Name() == "计算期") continue;
      // Pairs the shown caption (display name, internal name, and ［逐年］ for year-by-year
      // parameters) with the internal name that a change stores.
      FInputs.emplace_back(Q(p->ShowName()) + "（" + Q(p->Name()) + "）" + (p->HaveValueList() ? "［逐年］" : ""), p->Name());
    }
  }
  // Taken before reloading so the same scenario stays selected. After a rename the old name is not
  // found and row 0 is chosen until RenameCurrent selects the new name.
  const QString current = CurrentName();
  Guarded([&] { FScenarios = LoadScenarios(FProject); });
  // Blocks currentRowChanged during the rebuild; ShowCurrent is called once explicitly below
  // instead.
  const QSignalBlocker block(FList);
  FList->clear();
  int chosen = FScenarios.empty() ? -1 : 0;
  for (size_t i = 0; i < FScenarios.size(); ++i) {
    FList->addItem(Q(FScenarios[i].Name));
    if (Q(FScenarios[i].Name) == current) chosen = static_cast<int>(i);
  }
  FList->setCurrentRow(chosen);
  ShowCurrent();
  ShowComparison();
}

void TFrmScenario::NoteEdited(const QString& what) {
  // Adds the stale-comparison warning only when a comparison has been computed.
  FStatus->setText(FOutcomes.empty() ? what : what + "；对比表是修改前的结果，请重新计算对比");
}

void TFrmScenario::AppendChangeRow(const TScenarioChange& change) {
  const int row = FChanges->rowCount();
  FChanges->insertRow(row);
  auto* param = new QComboBox;
  param->setEditable(true);  // typing filters the long list
  param->setInsertPolicy(QComboBox::NoInsert);
  int at = -1;
  for (size_t i = 0; i < FInputs.size(); ++i) {
    param->addItem(FInputs[i].first, Q(FInputs[i].second));
    if (FInputs[i].second == change.Param) at = static_cast<int>(i);
  }
  if (at < 0 && !change.Param.empty()) {
    // A parameter the project no longer has (or no input): kept, and said.
    param->addItem("（项目中已没有此输入参数）" + Q(change.Param), Q(change.Param));
    at = param->count() - 1;
  }
  // -1 leaves the combo with no current item when the parameter is empty.
  param->setCurrentIndex(at);
  FChanges->setCellWidget(row, ccParam, param);
  auto* kind = new QComboBox;
  for (const char* k : kKindCaptions) kind->addItem(k);
  kind->setCurrentIndex(static_cast<int>(change.Kind));
  FChanges->setCellWidget(row, ccKind, kind);
  auto* year = new QSpinBox;
  year->setRange(1, 200);
  year->setPrefix("第");
  year->setSuffix("年");
  // Year 0, which changes of other kinds store, is shown as 1.
  year->setValue(std::max(1, change.Year));
  year->setEnabled(change.Kind == skYear);
  FChanges->setCellWidget(row, ccYear, year);
  auto* value = new QLineEdit(Q(FloatToStr(change.Value)));
  FChanges->setCellWidget(row, ccValue, value);
  // Keeps the year editable only for the per-year kind, as the initial setEnabled does.
  connect(kind, &QComboBox::currentIndexChanged, year, [year](int k) { year->setEnabled(k == static_cast<int>(skYear)); });
}

// Rows with no current parameter are skipped. The name comes from the current item's data, not
// from its caption, so a parameter the project lacks is saved under its own name.
std::vector<TScenarioChange> TFrmScenario::EditedChanges() const {
  std::vector<TScenarioChange> changes;
  for (int r = 0; r < FChanges->rowCount(); ++r) {
    auto* param = static_cast<QComboBox*>(FChanges->cellWidget(r, ccParam));
    if (param->currentIndex() < 0) continue;
    TScenarioChange c;
    c.Param = param->currentData().toString().toStdString();
    c.Kind = static_cast<TScenarioChangeKind>(static_cast<QComboBox*>(FChanges->cellWidget(r, ccKind))->currentIndex());
    // The year is 0 for every kind but skYear, whatever the spin box shows.
    c.Year = c.Kind == skYear ? static_cast<QSpinBox*>(FChanges->cellWidget(r, ccYear))->value() : 0;
    const std::string text = static_cast<QLineEdit*>(FChanges->cellWidget(r, ccValue))->text().trimmed().toStdString();
    try {
      // An empty or unparsable value becomes NaN, so SaveChanges can refuse it by parameter name
      // instead of saving a number.
      c.Value = text.empty() ? std::nan("") : static_cast<double>(StrToNumber(text));
    } catch (const EConvertError&) {
      c.Value = std::nan("");
    }
    changes.push_back(std::move(c));
  }
  return changes;
}

void TFrmScenario::ShowCurrent() {
  FChanges->setRowCount(0);
  const int row = FList->currentRow();
  const bool any = row >= 0 && row < static_cast<int>(FScenarios.size());
  // With no current scenario, the title asks for one and Save is disabled.
  FChangesTitle->setText(any ? QString("情景“%1”：").arg(CurrentName()) : QString("请先新建或选择一个情景。"));
  FSave->setEnabled(any);
  if (!any) return;
  // Rebuilt from FScenarios, so the grid shows what is saved in the project.
  for (const TScenarioChange& c : FScenarios[static_cast<size_t>(row)].Changes) AppendChangeRow(c);
  FChanges->resizeColumnToContents(ccKind);
}

bool TFrmScenario::AddScenario(const QString& name) {
  if (!Edit([&] { ravo::AddScenario(FProject, {name.toStdString(), {}}); })) return false;
  LoadData();
  NoteEdited(QString("已新建情景“%1”").arg(name));
  // Selects the last list row after the reload; LoadData had kept the previous selection.
  FList->setCurrentRow(FList->count() - 1);
  return true;
}

bool TFrmScenario::RenameCurrent(const QString& newName) {
  const std::string old = CurrentName().toStdString();
  if (!Edit([&] { RenameScenario(FProject, old, newName.toStdString()); })) return false;
  LoadData();
  NoteEdited(QString("情景“%1”已改名为“%2”").arg(Q(old), newName));
  // Selects by the new name, because LoadData could not find the old one.
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->text() == newName) FList->setCurrentRow(i);
  return true;
}

bool TFrmScenario::RemoveCurrent() {
  const std::string name = CurrentName().toStdString();
  if (name.empty()) return false;
  if (!Edit([&] { RemoveScenario(FProject, name); })) return false;
  LoadData();
  NoteEdited(QString("已删除情景“%1”").arg(Q(name)));
  return true;
}

bool TFrmScenario::SaveChanges() {
  const std::string name = CurrentName().toStdString();
  if (name.empty()) return false;
  const std::vector<TScenarioChange> changes = EditedChanges();
  // Every value is checked before anything is saved, so one invalid value leaves the project
  // unchanged.
  for (const TScenarioChange& c : changes) {
    if (!std::isfinite(c.Value)) {
      Common::MsgBox("参数“" + c.Param + "”的值不是有效的数值！", mtInfo);
      return false;
    }
  }
  if (!Edit([&] { SetScenarioChanges(FProject, name, changes); })) return false;
  LoadData();
  NoteEdited(QString("情景“%1”的改变已保存").arg(Q(name)));
  return true;
}

void TFrmScenario::Compare() {
  // Reloads first so the comparison uses the saved changes, not unsaved grid edits.
  Guarded([&] { FScenarios = LoadScenarios(FProject); });
  Guarded([&] { FOutcomes = CompareScenarios(FProject, FScenarios); });
  ShowComparison();
  // Outcomes whose Done is false are counted as failed.
  const auto failed = std::count_if(FOutcomes.begin(), FOutcomes.end(), [](const TScenarioOutcome& o) { return !o.Done; });
  FStatus->setText(failed == 0 ? QString("计算完成：基本方案和%1个情景，项目的输入参数未改变").arg(FScenarios.size())
                               : QString("有%1个方案未能计算，原因见表中“说明”一行").arg(failed));
}

void TFrmScenario::ShowComparison() {
  FComparisonModel.clear();
  // With no outcomes, the table stays empty, headers included.
  if (FOutcomes.empty()) return;
  FillRiskTableModel(FComparisonModel, ScenarioComparisonTable(FOutcomes, *FProject.ParamManager()));
  FComparisonGrid->resizeColumnsToContents();
}

std::string TFrmScenario::ExportTo(const std::string& fileName) {
  if (FOutcomes.empty()) return "请先计算对比！";
  return WriteWorkbook({SheetFromGrid(*FComparisonGrid, "情景分析", "情景分析对比表")}, fileName);
}

void TFrmScenario::Export() {
  if (FOutcomes.empty()) {
    Common::MsgBox("请先计算对比！", mtInfo);
    return;
  }
  const QString suggested = QFileInfo(Q(FProject.FileName())).dir().filePath("情景分析对比表.xlsx");
  const QString file = FChooser ? FChooser(this, suggested)
                                : QFileDialog::getSaveFileName(this, "导出", suggested, "Excel 工作簿 (*.xlsx)");
  if (file.isEmpty()) return;
  const std::string error = ExportTo(file.toStdString());
  Common::MsgBox(error.empty() ? "导出到" + file.toStdString() + "成功！" : error, mtInfo);
}

TPrintSource TFrmScenario::PrintSource() const {
  const TRiskTable table = ScenarioComparisonTable(FOutcomes, *FProject.ParamManager());
  TPrintSource source;
  source.Title = table.Title;
  source.ProjectName = FProject.CurProjectName();
  source.Date = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
  for (size_t c = 0; c < table.Columns.size(); ++c) {
    TPrintColumn col;
    col.Caption = table.Columns[c];
    // The name column is 6.0 wide, the unit column 1.8 and each figure column 2.8. The first two
    // are left-aligned and repeated, the rest right-aligned.
    col.Width = c == 0 ? 6.0 : c == 1 ? 1.8 : 2.8;
    col.Align = c < 2 ? paLeft : paRight;
    col.Repeat = c < 2;
    source.Columns.push_back(col);
  }
  for (const auto& row : table.Rows) {
    std::vector<TPrintCell> cells;
    for (const std::string& text : row) cells.push_back({text, std::nullopt});
    source.Rows.push_back(std::move(cells));
  }
  return source;
}

void TFrmScenario::Preview() {
  if (FOutcomes.empty()) {
    Common::MsgBox("请先计算对比！", mtInfo);
    return;
  }
  // Shown modally with exec(), so the preview is destroyed when it closes.
  TFrmPreview preview(this);
  preview.setObjectName("ScenarioPreviewWindow");
  preview.SetProject(&FProject, &FConfig);
  preview.SetPrintSource(PrintSource());
  preview.exec();
}

}  // namespace ravo::gui
