/*
 * Implements the scenario command. Run reads the action from positional[2] and the --format
 * option. list and calc only read (LoadScenarios, CompareScenarios), while add, rename, remove and
 * set change the project through the scenario store and print a confirmation. Argument checks go
 * through Arg and NoMore, which report through Error and throw EReported; CliScenario turns that
 * or any other exception into exit code 1.
 */
#include "uCliScenario.h"

#include <algorithm>
#include <iostream>

#include "risk/uScenario.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "uJson.h"

using namespace ravo;

namespace {

/// A failure already reported through Common::MsgBox.
struct EReported {};

[[noreturn]] void Error(const std::string& text) {
  Common::MsgBox(text, mtError);
  throw EReported{};
}

// Returns positional[i], or reports "缺少" plus `what` when too few arguments were given.
const std::string& Arg(const std::vector<std::string>& positional, size_t i, const char* what) {
  if (positional.size() <= i) Error(std::string("缺少") + what + "！");
  return positional[i];
}

// `count` is how many positional arguments the action allows; the first one beyond it is named in
// the error.
void NoMore(const std::vector<std::string>& positional, size_t count) {
  if (positional.size() > count) Error("多余的参数“" + positional[count] + "”！");
}

// Parses every argument from index `from` to the end as a change. ParseScenarioChange fills
// `error` on failure, and the first bad change stops the whole command before anything is written.
std::vector<TScenarioChange> Changes(const std::vector<std::string>& positional, size_t from) {
  std::vector<TScenarioChange> changes;
  for (size_t i = from; i < positional.size(); ++i) {
    std::string error;
    const auto c = ParseScenarioChange(positional[i], error);
    if (!c) Error(error + "！");
    changes.push_back(*c);
  }
  return changes;
}

void Line(const std::vector<std::string>& cells) {
  for (size_t k = 0; k < cells.size(); ++k) std::cout << (k ? "\t" : "") << cells[k];
  std::cout << "\n";
}

// Text output gives one tab-separated line per scenario: its name, then each change as text. An
// empty project prints a notice instead; JSON gives an empty array.
int List(TProject& project, bool json) {
  const std::vector<TScenario> scenarios = LoadScenarios(project);
  if (json) {
    std::cout << "{\"scenarios\": [";
    for (size_t s = 0; s < scenarios.size(); ++s) {
      std::cout << (s ? ",\n  " : "\n  ") << "{\"name\": " << cli::JsonString(scenarios[s].Name) << ", \"changes\": [";
      for (size_t c = 0; c < scenarios[s].Changes.size(); ++c)
        std::cout << (c ? ", " : "") << cli::JsonString(ScenarioChangeText(scenarios[s].Changes[c]));
      std::cout << "]}";
    }
    std::cout << "]}\n";
    return 0;
  }
  if (scenarios.empty()) std::cout << "项目中没有情景。\n";
  for (const TScenario& s : scenarios) {
    std::vector<std::string> cells = {s.Name};
    for (const TScenarioChange& c : s.Changes) cells.push_back(ScenarioChangeText(c));
    Line(cells);
  }
  return 0;
}

// Scenario names start at positional[3]; with none, every stored scenario is compared. Names are
// looked up before any calculation, so an unknown name fails first, and a repeated name is
// compared twice.
int Calc(TProject& project, const std::vector<std::string>& positional, bool json) {
  std::vector<TScenario> all = LoadScenarios(project), chosen;
  if (positional.size() <= 3) chosen = all;
  for (size_t i = 3; i < positional.size(); ++i) {
    auto it = std::find_if(all.begin(), all.end(), [&](const TScenario& s) { return s.Name == positional[i]; });
    if (it == all.end()) Error("项目中没有名为“" + positional[i] + "”的情景！");
    chosen.push_back(*it);
  }
  const std::vector<TScenarioOutcome> outcomes = CompareScenarios(project, chosen);
  // Stays true only if every outcome finished; it decides the exit code after all output is
  // printed.
  bool allDone = true;
  for (const TScenarioOutcome& o : outcomes) allDone = allDone && o.Done;
  if (json) {
    auto value = [](const std::optional<double>& v, TScenarioIndicator i) {
      if (!v) return std::string("null");
      const bool percent = ScenarioIndicatorInfo(i).Unit == std::string("%");
      // Percent indicators are stored as fractions and written ×100, matching the text table; a
      // missing value becomes null.
      return cli::JsonNumber(percent ? *v * 100 : *v);
    };
    std::cout << "{\"indicators\": [";
    for (int k = 0; k < kScenarioIndicatorCount; ++k) {
      const auto& info = ScenarioIndicatorInfo(static_cast<TScenarioIndicator>(k));
      std::cout << (k ? ", " : "") << "{\"name\": " << cli::JsonString(info.Caption) << ", \"unit\": " << cli::JsonString(info.Unit)
                << "}";
    }
    std::cout << "],\n \"scenarios\": [";
    for (size_t s = 0; s < outcomes.size(); ++s) {
      const TScenarioOutcome& o = outcomes[s];
      // The first outcome is flagged as the base case; the rest follow in the order
      // CompareScenarios returned them.
      std::cout << (s ? ",\n  " : "\n  ") << "{\"name\": " << cli::JsonString(o.Name) << ", \"base\": " << (s == 0 ? "true" : "false")
                << ", \"done\": " << (o.Done ? "true" : "false") << ", \"message\": " << cli::JsonString(o.Message)
                << ", \"values\": [";
      for (int k = 0; k < kScenarioIndicatorCount; ++k)
        std::cout << (k ? ", " : "") << value(o.Values[static_cast<size_t>(k)], static_cast<TScenarioIndicator>(k));
      std::cout << "]}";
    }
    std::cout << "]}\n";
  } else {
    const TRiskTable t = ScenarioComparisonTable(outcomes, *project.ParamManager());
    std::cout << t.Title << "\n";
    Line(t.Columns);
    for (const auto& row : t.Rows) Line(row);
  }
  // Failed scenarios are reported after the table, so the successful rows are still printed.
  for (const TScenarioOutcome& o : outcomes)
    if (!o.Done) Common::MsgBox(o.Name + "：" + o.Message, mtError);
  return allDone ? 0 : 1;
}

int Run(TProject& project, const std::vector<std::string>& positional, const std::map<std::string, std::string>& named) {
  // at() throws std::out_of_range when no action was given; that reaches the generic handler in
  // CliScenario.
  const std::string& action = positional.at(2);
  const std::string format = named.count("--format") ? named.at("--format") : "text";
  if (format != "text" && format != "json") Error("--format 应为 text 或 json！");
  if (action == "list") {
    NoMore(positional, 3);
    return List(project, format == "json");
  }
  if (action == "calc") return Calc(project, positional, format == "json");
  // Every action past this point needs a scenario name at positional[3].
  const std::string& name = Arg(positional, 3, "情景名称");
  if (action == "add") {
    // add takes all further arguments as changes and accepts none at all.
    AddScenario(project, {name, Changes(positional, 4)});
    std::cout << "已新建情景“" << name << "”。\n";
  } else if (action == "rename") {
    const std::string& newName = Arg(positional, 4, "新的情景名称");
    NoMore(positional, 5);
    RenameScenario(project, name, newName);
    std::cout << "情景“" << name << "”已改名为“" << newName << "”。\n";
  } else if (action == "remove") {
    NoMore(positional, 4);
    RemoveScenario(project, name);
    std::cout << "已删除情景“" << name << "”。\n";
  } else if (action == "set") {
    SetScenarioChanges(project, name, Changes(positional, 4));
    std::cout << "已修改情景“" << name << "”。\n";
  }
  // An action not handled above falls through to 0, so callers must check it with IsScenarioAction
  // first.
  return 0;
}

}  // namespace

bool IsScenarioAction(const std::string& action) {
  return action == "list" || action == "add" || action == "rename" || action == "remove" || action == "set" ||
         action == "calc";
}

bool ScenarioActionReads(const std::string& action) { return action == "list" || action == "calc"; }

int CliScenario(TProject& project, const std::vector<std::string>& positional,
                const std::map<std::string, std::string>& named) {
  try {
    return Run(project, positional, named);
  } catch (const EReported&) {
    return 1;
  } catch (const std::exception& e) {
    // Database errors carry a code and are described by DescribeFileError; other exceptions are
    // shown by their what() text.
    Common::MsgBox(DatabaseErrorCode(e) ? DescribeFileError(e) + "！" : std::string(e.what()), mtError);
    return 1;
  }
}
