// ravo-cli scenario FILE list|add|rename|remove|set|calc …
// The project's named scenarios: lists them, adds, renames or removes one,
// replaces a scenario's changes, and calculates the comparison of the base
// case with the scenarios (nothing is written by list and calc).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ravo {
class TProject;
}

/// The actions of the command; main refuses any other before it opens the
/// project.
bool IsScenarioAction(const std::string& action);
/// Whether the action only reads the project.
bool ScenarioActionReads(const std::string& action);

/// `positional`: "scenario", FILE, the action and its arguments (names,
/// changes "名称=值", "名称[年]=值", "名称*=系数", "名称+=增量").  Returns 0,
/// or 1 after reporting the reason through Common::MsgBox.
int CliScenario(ravo::TProject& project, const std::vector<std::string>& positional,
                const std::map<std::string, std::string>& named);
