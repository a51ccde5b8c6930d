/*
 * Implements the sensitivity command. Run requires exactly one of --single and --multi, loads a
 * TSensitiveManager from the project, and resolves --factors to sensitivity planes (default: all).
 * It starts from the stored choices of the chosen mode, marks the chosen factors and their schemes
 * as selected, optionally overwriting scheme values with --schemes. CalcAnalysis then runs with a
 * TCliProgress on stderr, and the result tables are printed to stdout. Error shows a message and
 * throws EReported, and CliSensitivity returns 1 for it or any other std::exception.
 */
#include "uCliSensitivity.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "sensitivity/uSensitive.h"
#include "sensitivity/uSensitiveTables.h"
#include "store/uCommand.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"

using namespace ravo;

namespace {

// At most this many schemes are selected per factor, both from stored schemes and from --schemes.
constexpr int kMaxSchemes = 5;

/// A failure already reported through Common::MsgBox.
struct EReported {};

[[noreturn]] void Error(const std::string& text) {
  Common::MsgBox(text, mtError);
  throw EReported{};
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

/// Items separated by "," or the full-width "，".
std::vector<std::string> SplitList(const std::string& raw) {
  const std::string wide = "，";
  std::string text;
  for (size_t i = 0; i < raw.size();) {
    if (raw.compare(i, wide.size(), wide) == 0) {
      text += ',';
      i += wide.size();
    } else {
      text += raw[i++];
    }
  }
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    items.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// Tries the name as given, then with "变化分析" appended, so the short "投资" and the full plane name
// both match.
TSensitivePlane* FindFactor(const TSensitiveManager& model, const std::string& name) {
  if (TSensitivePlane* p = model.FindSensitivePlaneByName(name)) return p;
  return model.FindSensitivePlaneByName(name + "变化分析");
}

// Each item is in percent, with optional trailing '%', and is stored as a fraction: "-10,5%" gives
// {-0.1, 0.05}. SchemeChangeRefusal may refuse a value. The count limit is checked only after
// every item has parsed.
std::vector<double> ParseSchemes(const std::string& text) {
  std::vector<double> changes;
  for (const std::string& item : SplitList(text)) {
    std::string number = item;
    while (!number.empty() && number.back() == '%') number.pop_back();
    if (Trim(number).empty()) Error("方案“" + item + "”不是有效的数值！");
    Extended percent;
    try {
      percent = StrToNumber(number);
    } catch (const EConvertError&) {
      Error("方案“" + item + "”不是有效的数值！");
    }
    const double change = static_cast<double>(percent / 100);
    if (const std::string refused = SchemeChangeRefusal(change); !refused.empty())
      Error("方案“" + item + "”的" + refused);
    changes.push_back(change);
  }
  if (changes.size() > kMaxSchemes) Error("方案最多" + std::to_string(kMaxSchemes) + "个！");
  return changes;
}

class TCliProgress : public ISensitiveProgress {
public:
  void Progress(int done, int total, const std::string& text) override {
    // done is the number of finished steps, so the step being started is shown 1-based; the final
    // call with done == total prints nothing.
    if (done < total) std::cerr << "[" << done + 1 << "/" << total << "] " << text << "\n";
  }
  void Hint(const std::string& text) override { std::cerr << "提示：" << text << "\n"; }
};

void Print(const TSensitiveTable& t) {
  auto line = [](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) std::cout << (i ? "\t" : "") << cells[i];
    std::cout << "\n";
  };
  std::cout << t.Title << "\n";
  line(t.Columns);
  for (const auto& row : t.Rows) line(row);
}

int Run(TProject& project, const std::vector<std::string>& positional, const std::map<std::string, std::string>& named) {
  if (positional.size() > 2) Error("多余的参数“" + positional[2] + "”！");
  const bool single = named.count("--single") > 0, multi = named.count("--multi") > 0;
  if (single == multi) Error("请用 --single 或 --multi 选择单因素或多因素敏感性分析！");

  // LoadData must run before FindFactor, Applies or SensitivePlaneList, which read the loaded
  // planes.
  TSensitiveManager model(&project, &project.Connection());
  model.LoadData();

  std::vector<const TSensitivePlane*> chosen;
  if (auto it = named.find("--factors"); it != named.end()) {
    for (const std::string& name : SplitList(it->second)) {
      const TSensitivePlane* p = FindFactor(model, name);
      if (!p) Error("未知的敏感性因素“" + name + "”！可选：投资、产量、电价、利率、限电率、市场电价。");
      if (!model.Applies(*p))
        Error("敏感性因素“" + p->Name() + "”不适用于本项目：" +
              (TSensitiveManager::FactorOf(*p) == sfMarketPrice ? "电价输入方式不是市场化电价！"
                                                                : "发电量折减方式不是按限电率和衰减率计算！"));
      // Duplicates are dropped by pointer, so "投资,投资变化分析" selects the plane once.
      if (std::find(chosen.begin(), chosen.end(), p) == chosen.end()) chosen.push_back(p);
    }
  } else {
    for (const auto& p : model.SensitivePlaneList()) chosen.push_back(p.get());
  }
  std::optional<std::vector<double>> schemes;
  if (auto it = named.find("--schemes"); it != named.end()) schemes = ParseSchemes(it->second);

  // Stored settings are the starting point, so factors and schemes keep their saved values unless
  // the options override them.
  TSensitiveChoices choices = model.StoredChoices(multi ? smMulti : smSingle);
  for (TSensitiveFactorChoice& f : choices.Factors) {
    // A factor whose ID matches no plane keeps plane null; null is never in `chosen`, so it is
    // deselected and skipped before plane is dereferenced.
    const TSensitivePlane* plane = nullptr;
    for (const auto& p : model.SensitivePlaneList())
      if (p->SensitiveID() == f.SensitiveID) plane = p.get();
    f.Selected = std::find(chosen.begin(), chosen.end(), plane) != chosen.end();
    // By default the first five stored schemes of a chosen factor are selected; with six stored,
    // the sixth is left out.
    for (size_t k = 0; k < f.Schemes.size(); ++k) f.Schemes[k].Selected = f.Selected && k < kMaxSchemes;
    if (!f.Selected || !schemes) continue;
    if (schemes->size() > f.Schemes.size())
      Error("敏感性因素“" + plane->Name() + "”只有" + std::to_string(f.Schemes.size()) + "个方案！");
    // --schemes overwrites scheme slots in order and deselects the rest. With six slots and
    // "-10,10", slots 0 and 1 become -0.1 and 0.1, and slots 2 to 5 are deselected.
    for (size_t k = 0; k < f.Schemes.size(); ++k) {
      f.Schemes[k].Selected = k < schemes->size();
      if (k < schemes->size()) f.Schemes[k].Value = (*schemes)[k];
    }
  }

  TCliProgress progress;
  const TSensitiveRunResult r = model.CalcAnalysis(choices, &progress);
  // A run that did not finish returns 1 with nothing printed.
  if (r.Status != srDone) return 1;
  // Single-factor mode prints the result table and the coefficient table, separated by a blank
  // line.
  if (single) {
    Print(SingleFactorTable(project, model));
    std::cout << "\n";
    Print(CoefficientTable(project, model));
  } else {
    Print(MultiFactorTable(project, model));
  }
  return 0;
}

}  // namespace

int CliSensitivity(TProject& project, const std::vector<std::string>& positional,
                   const std::map<std::string, std::string>& named) {
  try {
    return Run(project, positional, named);
  } catch (const EReported&) {
    return 1;
  } catch (const std::exception& e) {
    Common::MsgBox(e.what(), mtError);
    return 1;
  }
}
