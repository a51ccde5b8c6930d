// The one table of where a user can go in a project: the input sections,
// the reports, the sensitivity tables and the charts, in the order the left
// form lists them.  The main window makes one action per entry, the left
// form one button per entry of the project's kind, and the input view
// opens the panels an input entry names.
#pragma once

#include <QString>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "store/uTypes.h"

namespace ravo::gui {

/// The box of the left form an entry sits in.
enum class TNavSection { nsInput, nsReport, nsSensitivity, nsChart };
using enum TNavSection;

/// The charts, each drawn by its own operation of the chart views.
enum class TChartKind { ckIrrProject, ckIrrCapital, ckBreakEven, ckCashFlow, ckCapitalCashFlow, ckEnergyYield };
using enum TChartKind;

/// Kinds of project an input, sensitivity or chart entry has a button for.
enum : unsigned { kNavSole = 1, kNavJoint = 2, kNavPurchase = 4, kNavAll = 7 };

struct TNavEntry {
  /// The object name of the main window's action ("ActBaseInfo1"); the left
  /// form's button is called the same with "Btn" for "Act".
  const char* Action;
  TNavSection Section;
  /// The caption; empty for a report, whose caption is the title of the
  /// core's report catalogue.
  const char* Caption = "";
  /// Kinds of project with a button (input, sensitivity, chart); a report
  /// has one where the catalogue counts it among the kind's reports.
  unsigned Sorts = kNavAll;
  /// Input: the frame classes whose panels open (those the project has),
  /// the first one scrolled into view; unused places are nullptr.
  std::array<const char*, 3> Frames = {};
  /// Input: the page scrolls to its top instead.
  bool ToTop = false;
  /// Report or sensitivity table: its ID in the report catalogue.
  int ReportID = 0;
  /// Under 敏感性分析: the tab of the risk analysis view it opens
  /// (TFrmRiskAnalysis::TTab); −1: a sensitivity table.
  int RiskTab = -1;
  /// Under 敏感性分析: opens the scenario view.
  bool Scenarios = false;
  /// Chart: which one.
  TChartKind Chart = ckIrrProject;
  /// Whether opening it marks its button (the cash-flow and output charts
  /// and the report without a button do not).
  bool Marks = true;
};

/// The table, in the left form's order.
std::span<const TNavEntry> NavigationTable();
/// The caption of an entry (a report's from the catalogue).
QString NavCaption(const TNavEntry& entry);
/// The object name of an entry's left-form button ("BtnBaseInfo1").
QString NavButtonName(const TNavEntry& entry);
/// Whether a project of that kind has a button for the entry.
bool NavShownFor(const TNavEntry& entry, TProjectSort sort);
/// What in `table` names nothing: a frame class that no input panel has, a
/// report ID outside the catalogue or one that is no sensitivity table
/// where one is wanted, an input entry without frames, an action named
/// twice.  One line each; empty when every entry names something.
std::vector<std::string> NavigationProblems(std::span<const TNavEntry> table);
/// Throws std::logic_error listing NavigationProblems of the program's
/// table; the main window calls it when it starts.
void CheckNavigationTable();

}  // namespace ravo::gui
