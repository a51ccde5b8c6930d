// The scenario view of a project (under 敏感性分析 in the left form): the
// list of the project's named scenarios with 新建, 改名 and 删除, the
// changes of the chosen scenario (parameter chosen from the project's
// inputs, how it changes, year, value) with 保存改变, and the comparison of
// the base case with every scenario (计算对比), exported to a workbook or
// printed through the preview like the other tables.  The edits are the
// core's undoable commands; calculating never changes the project's inputs.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <optional>

#include "reports/uPageLayout.h"
#include "risk/uScenario.h"
#include "store/uProject.h"
#include "store/uSysConfig.h"

namespace ravo::gui {

class TFrmScenario : public QWidget {
  Q_OBJECT
public:
  TFrmScenario(TProject& project, TSysConfig& config, QWidget* parent = nullptr);

  /// Reads the scenarios from the project again (after an undo, on showing)
  /// and keeps the chosen one where it still exists.
  void LoadData();

  /// The edits; each says why when refused (a message box) and returns false.
  bool AddScenario(const QString& name);
  bool RenameCurrent(const QString& newName);
  bool RemoveCurrent();
  /// Writes the changes the table shows into the chosen scenario.
  bool SaveChanges();
  /// The changes the table shows (rows without a parameter are left out).
  std::vector<TScenarioChange> EditedChanges() const;
  /// Appends a row to the change table (for a user: 添加改变).
  void AppendChangeRow(const TScenarioChange& change);
  /// 计算对比: the base case and every scenario.
  void Compare();
  /// Writes the comparison into a workbook; "" or the message.
  std::string ExportTo(const std::string& fileName);
  void Export();
  /// The comparison as the preview prints it (打印预览).
  TPrintSource PrintSource() const;
  void Preview();

  QListWidget* ScenarioList() const { return FList; }
  QTableWidget* ChangeGrid() const { return FChanges; }
  QTableView* ComparisonGrid() const { return FComparisonGrid; }
  const std::vector<TScenarioOutcome>& Outcomes() const { return FOutcomes; }
  QString CurrentName() const;

  /// Asks for a scenario name (title, proposed text); nothing: cancelled.
  using TNamePrompt = std::function<std::optional<QString>(const QString& title, const QString& proposed)>;
  void SetNamePrompt(TNamePrompt prompt) { FNamePrompt = std::move(prompt); }
  using TFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
  void SetExportFileChooser(TFileChooser chooser) { FChooser = std::move(chooser); }

private:
  void ShowCurrent();
  void ShowComparison();
  /// Says what an edit did, and that a comparison on screen predates it.
  void NoteEdited(const QString& what);
  std::optional<QString> AskName(const QString& title, const QString& proposed);

  TProject& FProject;
  TSysConfig& FConfig;
  QListWidget* FList = nullptr;
  QTableWidget* FChanges = nullptr;
  QLabel* FChangesTitle = nullptr;
  QPushButton* FSave = nullptr;
  QStandardItemModel FComparisonModel;
  QTableView* FComparisonGrid = nullptr;
  QLabel* FStatus = nullptr;
  std::vector<TScenario> FScenarios;
  std::vector<TScenarioOutcome> FOutcomes;
  /// The inputs the parameter boxes offer: shown text and name.
  std::vector<std::pair<QString, std::string>> FInputs;
  TNamePrompt FNamePrompt;
  TFileChooser FChooser;
};

}  // namespace ravo::gui
