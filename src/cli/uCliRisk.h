// ravo-cli risk FILE [--runs N] [--seed S] [--factors …] [--correlation R]
//                   [--threads T] [--tornado INDICATOR [--swing P]]
//                   [--no-save] [--format text|json]
// Runs the Monte Carlo risk analysis of an open project, stores it in the
// project (unless --no-save) and prints its figures on stdout; with
// --tornado also the tornado of one indicator.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ravo {
class TProject;
}

/// `named`: the options above.  A factor is "名称" (triangular −10 %, 0,
/// +10 %), "名称:三角:最小:最可能:最大", "名称:正态:标准差" or
/// "名称:均匀:最小:最大", changes in percent ("tri", "normal", "uniform"
/// are accepted too).  Returns 0, or 1 after reporting the error (a value
/// refused, a failed or unsaved run) through Common::MsgBox.
int CliRisk(ravo::TProject& project, const std::vector<std::string>& positional,
            const std::map<std::string, std::string>& named);
