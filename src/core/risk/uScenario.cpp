/*
 * Keeps named scenarios, each an ordered list of changes to input parameters, in the tables
 * Scenario and ScenarioChange, and works out their indicators next to the base case. Every edit
 * loads the whole stored set, changes a copy of it, checks it against the project's parameters,
 * and records one undoable command that rewrites both tables with the new set. A calculation
 * applies a scenario's changes to a calculation copy's parameters, never to the project's own,
 * then recalculates and reads the indicators. CompareScenarios and ScenarioComparisonTable turn
 * the base case and the scenarios into one text table.
 */
#include "uScenario.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/uCalcCopy.h"
#include "engine/uNotDefined.h"
#include "store/uCommand.h"
#include "store/uDatabase.h"
#include "store/uFileVersion.h"
#include "store/uInputRules.h"
#include "store/uProjectInfo.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "store/uRateLabel.h"

namespace ravo {

namespace {

// Indexed by static_cast<int> of TScenarioIndicator, so the entries must stay in the enum's order:
// result parameter, caption, unit.
const TScenarioIndicatorInfo kIndicators[kScenarioIndicatorCount] = {
    {"所得税后项目投资财务内部收益率", "项目投资财务内部收益率（所得税后）", "%"},
    {"项目资本金财务内部收益率", "资本金财务内部收益率", "%"},
    {"所得税后项目投资财务净现值Last", "项目投资财务净现值（所得税后）", "万元"},
    {"所得税后项目投资回收期", "项目投资回收期（所得税后）", "年"},
    {"平准化度电成本（不含增值税）", "平准化度电成本（不含增值税）", "元/kWh"},
    {"偿债备付率最小值", "偿债备付率（最小值）", ""},
    {"项目总投资", "项目总投资", "万元"},
    {"经营期平均电价（含增值税）", "经营期平均电价（含增值税）", "元/kWh"},
};

/// The inputs that set the calculation period: changing them would resize
/// every per-year list, which a calculation copy does not do.
bool SetsThePeriod(const std::string& name) { return name == "建设期" || name == "运营期" || name == "计算期"; }

/// Characters of a UTF-8 text.
int CharacterCount(const std::string& text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character counts
  // once at its lead byte: a three-byte Chinese character counts 1, "ab" counts 2.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Strips space, tab, CR and LF from both ends; a text of only these gives an empty string.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

/// "1.1", "0.05", "-3": the shortest text that reads back as the value.
std::string NumberText(double v) { return FloatToStr(v); }

// Rewrites both tables from scratch. Seq is the scenario's position, or the change's position
// within its scenario, so LoadScenarios gets both orders back. Changes point to their scenario by
// name, which is why names must be unique.
void WriteScenarios(TDatabase& db, const std::vector<TScenario>& scenarios) {
  CreateScenarioTables(db);
  db.Exec("delete from ScenarioChange");
  db.Exec("delete from Scenario");
  TStatement scenario(db, "insert into Scenario (Seq, Name) values (?,?)");
  TStatement change(db, "insert into ScenarioChange (Scenario, Seq, Param, Kind, Year, Value) values (?,?,?,?,?,?)");
  for (size_t s = 0; s < scenarios.size(); ++s) {
    scenario.Reset();
    scenario.BindAll(static_cast<int>(s), scenarios[s].Name).Run();
    for (size_t c = 0; c < scenarios[s].Changes.size(); ++c) {
      const TScenarioChange& ch = scenarios[s].Changes[c];
      change.Reset();
      change.BindAll(scenarios[s].Name, static_cast<int>(c), ch.Param, static_cast<int>(ch.Kind), ch.Year, ch.Value).Run();
    }
  }
}

/// Replaces the project's scenarios by another set; undo puts the earlier
/// set back.  The inputs are not touched, so the results stay valid.
class TScenariosCommand : public TCommand, public IKeepsResults {
public:
  // Holds the full sets before and after, so undo and redo each rewrite the tables rather than
  // patch single rows.
  TScenariosCommand(TDatabase& db, std::vector<TScenario> before, std::vector<TScenario> after, std::string description)
      : TCommand(&db), FBefore(std::move(before)), FAfter(std::move(after)) {
    FDescription = std::move(description);
  }
  void Execute() override { WriteScenarios(*FConnection, FAfter); }
  void UnExecute() override { WriteScenarios(*FConnection, FBefore); }

private:
  std::vector<TScenario> FBefore, FAfter;
};

// Every edit ends here, so each edit is a single command holding whole before and after lists.
void Replace(TProject& project, std::vector<TScenario> before, std::vector<TScenario> after, const std::string& description) {
  project.Record(std::make_shared<TScenariosCommand>(project.Connection(), std::move(before), std::move(after), description));
}

std::vector<TScenario>::iterator Find(std::vector<TScenario>& scenarios, const std::string& name) {
  return std::find_if(scenarios.begin(), scenarios.end(), [&](const TScenario& s) { return s.Name == name; });
}

// Throws EScenarioRefused when no scenario has this name, so callers never get end().
std::vector<TScenario>::iterator Existing(std::vector<TScenario>& scenarios, const std::string& name) {
  auto it = Find(scenarios, name);
  if (it == scenarios.end()) throw EScenarioRefused("项目中没有名为“" + name + "”的情景！");
  return it;
}

// Checks against the project's own parameters and throws the first refusal. Nothing is recorded
// then.
void CheckChanges(TProject& project, const TScenario& scenario) {
  for (const TScenarioChange& c : scenario.Changes) {
    const std::string why = ScenarioChangeRefusal(project, c);
    if (!why.empty()) throw EScenarioRefused(why);
  }
}

/// Sets one value of the copy after the input rules accepted it; the
/// reason otherwise.
std::string SetChecked(TParamManager& pm, TParameter& p, int year, double value) {
  // A non-finite value is refused before the input rules see it. A negative year means the
  // parameter's single value; otherwise it is a zero-based year index.
  if (!std::isfinite(value)) return "参数“" + p.Name() + "”的新值不是有限的数！";
  const std::string why = CheckInput(pm, p, year, value);
  if (!why.empty()) return why;
  if (year < 0) p.SetValue(value);
  else p.SetParamValues(year, value);
  return {};
}

/// Applies the changes to the copy, in their order; the reason of the
/// first that cannot be made.
std::string Apply(TParamManager& pm, const TScenario& scenario) {
  // Changes run in order, so a later change sees earlier ones: "X=2" then "X*=1.5" leaves 3. Each
  // check is repeated here because the project may have changed since the scenario was stored.
  for (const TScenarioChange& c : scenario.Changes) {
    TParameter* p = pm.GetParamByName(c.Param);
    if (!p) return "情景“" + scenario.Name + "”改变的参数“" + c.Param + "”在项目中已不存在！";
    if (p->ParamType() != 0) return "情景“" + scenario.Name + "”改变的参数“" + c.Param + "”不是输入参数！";
    if (SetsThePeriod(c.Param)) return "情景不能改变计算期（建设期、运营期）！";
    const bool perYear = p->HaveValueList();
    std::string why;
    // Scale multiplies and add adds. Once a year fails, later years are left unset and the first
    // reason is kept. Example: per-year values 100 and 110 with "*=1.1" become 110 and 121.
    auto adjust = [&](int year, double old) {
      const double v = c.Kind == skScale ? old * c.Value : old + c.Value;
      if (why.empty()) why = SetChecked(pm, *p, year, v);
    };
    switch (c.Kind) {
      case skValue:
        if (perYear) why = "参数“" + c.Param + "”是逐年参数，请指定年份或按各年统一调整！";
        else why = SetChecked(pm, *p, -1, c.Value);
        break;
      // Year is 1-based: year 3 sets index 2.
      case skYear:
        if (!perYear) why = "参数“" + c.Param + "”不是逐年参数，不能指定年份！";
        else if (c.Year < 1 || c.Year > p->ValueCount())
          why = "参数“" + c.Param + "”的第" + std::to_string(c.Year) + "年不在计算期（1～" + std::to_string(p->ValueCount()) + "年）内！";
        else why = SetChecked(pm, *p, c.Year - 1, c.Value);
        break;
      case skScale:
      case skAdd:
        if (perYear)
          for (int y = 0; y < p->ValueCount(); ++y) adjust(y, static_cast<double>(p->GetParamValues(y)));
        else adjust(-1, static_cast<double>(p->Value()));
        break;
    }
    if (!why.empty()) return "情景“" + scenario.Name + "”：" + why;
  }
  return {};
}

/// Collects the messages of a calculation on this thread.
class TMessageCatcher : public IMessageSink {
public:
  // Installs itself as this thread's message sink and puts the previous sink back when destroyed.
  // Only the first message is kept; each call is answered with the type's default result.
  TMessageCatcher() : FPrevious(Common::SetThreadMessageSink(this)) {}
  ~TMessageCatcher() override { Common::SetThreadMessageSink(FPrevious); }
  TMessageCatcher(const TMessageCatcher&) = delete;
  TMessageCatcher& operator=(const TMessageCatcher&) = delete;
  int MsgBox(const std::string& text, TMsgType type) override {
    if (FFirst.empty()) FFirst = text;
    return Common::MsgDefaultResult(type);
  }
  const std::string& First() const { return FFirst; }

private:
  IMessageSink* FPrevious;
  std::string FFirst;
};

// IRRs are fractions shown in % with two decimals (0.0812 gives "8.12"). LCOE and average tariff
// get four decimals, all others two.
std::string FigureText(TScenarioIndicator i, double v) {
  switch (i) {
    case siProjectIrr:
    case siEquityIrr: return FormatFixed(v * 100, 2);
    case siLcoe:
    case siAverageTariff: return FormatFixed(v, 4);
    default: return FormatFixed(v, 2);
  }
}

}  // namespace

const TScenarioIndicatorInfo& ScenarioIndicatorInfo(TScenarioIndicator i) { return kIndicators[static_cast<int>(i)]; }

// `self` is the index of the scenario being renamed, so its own current name is not a duplicate.
// The checks, in order: empty, surrounding whitespace, length in characters, duplicate.
std::string ScenarioNameRefusal(const std::vector<TScenario>& scenarios, const std::string& name, int self) {
  if (Trimmed(name).empty()) return "情景名称不能为空！";
  if (Trimmed(name) != name) return "情景名称的开头和结尾不能有空格！";
  if (CharacterCount(name) > kScenarioNameMaxLength)
    return "情景名称过长：最多" + std::to_string(kScenarioNameMaxLength) + "个字！";
  for (size_t i = 0; i < scenarios.size(); ++i)
    if (static_cast<int>(i) != self && scenarios[i].Name == name) return "已有名为“" + name + "”的情景，请换一个名称！";
  return {};
}

// The same rules Apply enforces, checked on the project's parameters before a scenario is stored.
std::string ScenarioChangeRefusal(TProject& project, const TScenarioChange& change) {
  const TParameter* p = project.ParamManager()->GetParamByName(change.Param);
  if (!p) return "项目中没有参数“" + change.Param + "”！";
  if (p->ParamType() != 0) return "参数“" + change.Param + "”不是输入参数，情景只能改变输入参数！";
  if (SetsThePeriod(change.Param)) return "情景不能改变计算期（建设期、运营期）！";
  if (!std::isfinite(change.Value)) return "参数“" + change.Param + "”的新值不是有限的数！";
  const bool perYear = p->HaveValueList();
  if (change.Kind == skValue && perYear)
    return "参数“" + change.Param + "”是逐年参数，请指定年份或按各年统一调整！";
  if (change.Kind == skYear) {
    if (!perYear) return "参数“" + change.Param + "”不是逐年参数，不能指定年份！";
    if (change.Year < 1 || change.Year > p->ValueCount())
      return "参数“" + change.Param + "”的第" + std::to_string(change.Year) + "年不在计算期（1～" +
             std::to_string(p->ValueCount()) + "年）内！";
  }
  return {};
}

// Writes the forms ParseScenarioChange reads: "A=1", "A[3]=1", "A*=1.1", "A+=-3".
std::string ScenarioChangeText(const TScenarioChange& c) {
  switch (c.Kind) {
    case skValue: return c.Param + "=" + NumberText(c.Value);
    case skYear: return c.Param + "[" + std::to_string(c.Year) + "]=" + NumberText(c.Value);
    case skScale: return c.Param + "*=" + NumberText(c.Value);
    case skAdd: return c.Param + "+=" + NumberText(c.Value);
  }
  return {};
}

std::optional<TScenarioChange> ParseScenarioChange(const std::string& text, std::string& error) {
  // Splits at the last '='. "A*=1.1" leaves "A*", whose trailing '*' selects scale. eq == 0 means
  // there is no name, so `left` is never empty below.
  const auto eq = text.rfind('=');
  if (eq == std::string::npos || eq == 0) {
    error = "无法识别的改变“" + text + "”：应为 名称=值、名称[年]=值、名称*=系数 或 名称+=增量";
    return std::nullopt;
  }
  TScenarioChange c;
  std::string left = text.substr(0, eq);
  const std::string right = Trimmed(text.substr(eq + 1));
  if (left.back() == '*' || left.back() == '+') {
    c.Kind = left.back() == '*' ? skScale : skAdd;
    left.pop_back();
  } else if (left.back() == ']') {
    const auto open = left.rfind('[');
    if (open == std::string::npos) {
      error = "无法识别的改变“" + text + "”：年份应写在方括号中，如 名称[3]=值";
      return std::nullopt;
    }
    // The length left.size() − open − 2 drops both brackets. At most four digits keeps stoi in
    // range; "0" passes here and is refused by the year range check.
    const std::string year = Trimmed(left.substr(open + 1, left.size() - open - 2));
    if (year.empty() || year.size() > 4 || !std::all_of(year.begin(), year.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      error = "无法识别的改变“" + text + "”：年份“" + year + "”不是正整数";
      return std::nullopt;
    }
    c.Kind = skYear;
    c.Year = std::stoi(year);
    left = left.substr(0, open);
  }
  c.Param = Trimmed(left);
  if (c.Param.empty()) {
    error = "无法识别的改变“" + text + "”：缺少参数名称";
    return std::nullopt;
  }
  try {
    // An empty value is routed to the same "not a number" message as unreadable text.
    if (right.empty()) throw EConvertError("");
    c.Value = static_cast<double>(StrToNumber(right));
  } catch (const EConvertError&) {
    error = "无法识别的改变“" + text + "”：“" + right + "”不是数值";
    return std::nullopt;
  }
  if (!std::isfinite(c.Value)) {
    error = "无法识别的改变“" + text + "”：“" + right + "”不是有限的数";
    return std::nullopt;
  }
  return c;
}

// Scenarios are read first, in Seq order, and changes are attached by name. A change whose
// scenario is gone is skipped, and a stored kind outside 0..3 is clamped. With no ScenarioChange
// table, scenarios come back without changes.
std::vector<TScenario> LoadScenarios(TProject& project) {
  TDatabase& db = project.Connection();
  std::vector<TScenario> scenarios;
  if (!db.TableExists("Scenario")) return scenarios;
  {
    TStatement st(db, "select Name from Scenario order by Seq, rowid");
    while (st.Step()) scenarios.push_back({st.GetText(0), {}});
  }
  if (!db.TableExists("ScenarioChange")) return scenarios;
  TStatement st(db, "select Scenario, Param, Kind, Year, Value from ScenarioChange order by Seq, rowid");
  while (st.Step()) {
    auto it = Find(scenarios, st.GetText(0));
    if (it == scenarios.end()) continue;
    TScenarioChange c;
    c.Param = st.GetText(1);
    c.Kind = static_cast<TScenarioChangeKind>(std::clamp(static_cast<int>(st.GetInt(2)), 0, 3));
    c.Year = static_cast<int>(st.GetInt(3));
    c.Value = st.GetDouble(4);
    it->Changes.push_back(std::move(c));
  }
  return scenarios;
}

// Refuses a bad name or change with EScenarioRefused before anything is recorded.
void AddScenario(TProject& project, const TScenario& scenario) {
  std::vector<TScenario> before = LoadScenarios(project);
  const std::string why = ScenarioNameRefusal(before, scenario.Name);
  if (!why.empty()) throw EScenarioRefused(why);
  CheckChanges(project, scenario);
  std::vector<TScenario> after = before;
  after.push_back(scenario);
  Replace(project, std::move(before), std::move(after), "新建情景“" + scenario.Name + "”");
}

void RenameScenario(TProject& project, const std::string& name, const std::string& newName) {
  std::vector<TScenario> before = LoadScenarios(project);
  std::vector<TScenario> after = before;
  // The lookup comes before the same-name test, so a missing scenario is refused even when the
  // name is unchanged.
  auto it = Existing(after, name);
  if (newName == name) return;
  const std::string why = ScenarioNameRefusal(after, newName, static_cast<int>(it - after.begin()));
  if (!why.empty()) throw EScenarioRefused(why);
  it->Name = newName;
  Replace(project, std::move(before), std::move(after), "情景“" + name + "”改名为“" + newName + "”");
}

void RemoveScenario(TProject& project, const std::string& name) {
  std::vector<TScenario> before = LoadScenarios(project);
  std::vector<TScenario> after = before;
  after.erase(Existing(after, name));
  Replace(project, std::move(before), std::move(after), "删除情景“" + name + "”");
}

// Identical changes record nothing, leaving no empty undo step. The check runs on the modified
// copy, so a refusal leaves the stored set as it was.
void SetScenarioChanges(TProject& project, const std::string& name, const std::vector<TScenarioChange>& changes) {
  std::vector<TScenario> before = LoadScenarios(project);
  std::vector<TScenario> after = before;
  auto it = Existing(after, name);
  if (it->Changes == changes) return;
  it->Changes = changes;
  CheckChanges(project, *it);
  Replace(project, std::move(before), std::move(after), "修改情景“" + name + "”");
}

// A null scenario means the base case. A change that cannot be applied returns with Done false and
// its message. The catcher is installed after Apply, so it only collects calculation messages. Any
// exception becomes a failed outcome with its text.
TScenarioOutcome CalculateScenario(TProject& project, const TScenario* scenario) {
  TScenarioOutcome out;
  out.Name = scenario ? scenario->Name : "基本方案";
  try {
    TCalcCopy copy(*project.ParamManager(), project.ProjectSort(), project.ProjectType());
    TParamManager& pm = copy.Params();
    if (scenario) {
      out.Message = Apply(pm, *scenario);
      if (!out.Message.empty()) return out;
    }
    TMessageCatcher messages;
    if (!copy.Calculate()) {
      out.Message = "计算中止" + (messages.First().empty() ? std::string("！") : "：" + messages.First());
      return out;
    }
    // An indicator that is missing, not defined or not finite leaves its value empty.
    for (int i = 0; i < kScenarioIndicatorCount; ++i) {
      const TScenarioIndicator ind = static_cast<TScenarioIndicator>(i);
      const TParameter* p = pm.GetParamByName(kIndicators[i].Param);
      if (!p || IsNotDefined(pm, kIndicators[i].Param)) continue;
      double v = static_cast<double>(p->Value());
      // Total investment is the sum over all years: 600 and 400 give 1000.
      if (ind == siTotalInvestment) {
        v = 0;
        for (int y = 0; y < p->ValueCount(); ++y) v += static_cast<double>(p->GetParamValues(y));
      }
      if (std::isfinite(v)) out.Values[static_cast<size_t>(i)] = v;
    }
    out.Done = true;
  } catch (const std::exception& e) {
    out.Done = false;
    out.Message = std::string("计算失败：") + e.what();
  }
  return out;
}

// The base case comes first, so the table shows it in the first figure column, then the scenarios
// in the given order. Each one is calculated on its own fresh copy.
std::vector<TScenarioOutcome> CompareScenarios(TProject& project, const std::vector<TScenario>& scenarios) {
  std::vector<TScenarioOutcome> outcomes;
  outcomes.push_back(CalculateScenario(project, nullptr));
  for (const TScenario& s : scenarios) outcomes.push_back(CalculateScenario(project, &s));
  return outcomes;
}

TRiskTable ScenarioComparisonTable(const std::vector<TScenarioOutcome>& outcomes, const TParamManager& pm) {
  TRiskTable t;
  t.Title = "情景分析对比表";
  t.Columns = {"指标", "单位"};
  for (const TScenarioOutcome& o : outcomes) t.Columns.push_back(o.Name);
  for (int i = 0; i < kScenarioIndicatorCount; ++i) {
    const TScenarioIndicator ind = static_cast<TScenarioIndicator>(i);
    // An NPV caption gets the label of the rate it is discounted at; the other captions are
    // expected to come out unchanged.
    std::vector<std::string> row = {WithRateLabel(kIndicators[i].Caption, NpvRateLabel(pm, kIndicators[i].Param)),
                                    kIndicators[i].Unit};
    for (const TScenarioOutcome& o : outcomes) {
      const auto v = o.Of(ind);
      row.push_back(v ? FigureText(ind, *v) : kNotDefinedText);
    }
    t.Rows.push_back(std::move(row));
  }
  // The note row is added only when some outcome failed, and gives each failed column its message.
  std::vector<std::string> notes = {"说明", ""};
  bool any = false;
  for (const TScenarioOutcome& o : outcomes) {
    notes.push_back(o.Done ? "" : o.Message);
    any = any || !o.Done;
  }
  if (any) t.Rows.push_back(std::move(notes));
  return t;
}

}  // namespace ravo
