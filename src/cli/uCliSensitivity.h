// ravo-cli sensitivity FILE --single|--multi [--factors 投资,产量,电价,利率]
//                          [--schemes -10,-5,5,10,15]
// Runs the sensitivity analysis of an open project and prints its result
// tables (tab-separated) on stdout; progress, one line per step, and the
// analysis's hints go to stderr.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ravo {
class TProject;
}

/// `positional`: the command and the project file (ignored here; the caller
/// opened the project).  `named`: "--single" or "--multi" (value "1"),
/// optionally "--factors" (factor names, short "投资" or full
/// "投资变化分析", comma-separated; default all) and "--schemes" (changes in
/// percent, comma-separated, at most five; default each factor's stored
/// schemes).  Returns 0, or 1 after reporting the error through
/// Common::MsgBox.
int CliSensitivity(ravo::TProject& project, const std::vector<std::string>& positional,
                   const std::map<std::string, std::string>& named);
