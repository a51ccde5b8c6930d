// ravo-cli: the headless face of Ravo.  Creates projects, reads and writes
// parameters through the same commands as the input views, and dumps a
// project.  Messages are the program's own Chinese messages on stderr; any
// failure exits non-zero.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ProjectCalc.h"
#include "engine/uNotDefined.h"
#include "store/uDatabase.h"
#include "store/uInputRules.h"
#include "store/uPlatform.h"
#include "store/uProject.h"
#include "store/uProjectFile.h"
#include "store/uProjectInfo.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"
#include "uCliBatch.h"
#include "uCliReport.h"
#include "uCliRisk.h"
#include "uCliScenario.h"
#include "uCliSensitivity.h"
#include "uJson.h"
#include "uVersion.h"

namespace fs = std::filesystem;
using namespace ravo;

namespace {

// main maps an EFailed to kExitError and an EUsage to kExitUsage, after printing the usage text.
constexpr int kExitOk = 0, kExitError = 1, kExitUsage = 2;

// Printed in full for "help" or a lone "--help", and after the message of every usage error.
const char* const kUsage =
    "用法：ravo-cli <命令> [参数]\n"
    "  new FILE --sort sole|joint|purchase --type wind|pv [--name NAME]\n"
    "  info FILE\n"
    "  get FILE NAME [--year I]\n"
    "  set FILE NAME VALUE [--year I]\n"
    "  set FILE --json INPUTS.json\n"
    "  dump FILE\n"
    "  params FILE [--group G]\n"
    "  passwd FILE --new NEW [--password OLD]\n"
    "  recovery --new RECOVERY-PASSWORD   （设置恢复密码；空值取消）\n"
    "  calc FILE [--no-save] [--format text|json]\n"
    "  report FILE ID [--format text|csv|json]\n"
    "  export FILE OUT.xlsx [--reports 1,4,2,...]\n"
    "  batch OUT.csv|OUT.xlsx PROJECT|FOLDER... [--save]   （多个项目的财务指标汇总表）\n"
    "  sensitivity FILE --single|--multi [--factors 投资,产量,电价,利率,限电率,市场电价] [--schemes -10,-5,5,10,15]\n"
    "  risk FILE [--runs N] [--seed S] [--factors 投资,发电量,电价,经营成本,利率,限电率] [--format text|json]\n"
    "  scenario FILE list|add|rename|remove|set|calc [...] [--format text|json]   （情景分析）\n"
    "  help [COMMAND]   （显示帮助；每个命令也接受 --help）\n"
    "  --version   （显示版本）\n"
    "选项：--password P 打开加密的项目；--yes 对确认问题回答“是”。\n"
    "退出码：0 成功；1 输入被拒绝或操作失败（原因写在标准错误输出）；2 用法错误。\n"
    "设置与临时文件在用户自己的文件夹中（$XDG_CONFIG_HOME/Ravo、$XDG_CACHE_HOME/Ravo），程序文件夹从不写入。\n";

/// What `help COMMAND` and `COMMAND --help` print: the usage line of the
/// command and what it does.
const std::map<std::string, std::string>& CommandHelp() {
  // Built on the first call; the keys are the command names that PrintHelp looks up, and "help"
  // has an entry of its own.
  static const std::map<std::string, std::string> help = {
      {"new", "ravo-cli new FILE --sort sole|joint|purchase --type wind|pv [--name NAME] [--yes]\n"
              "从模板新建项目文件；已有文件只在 --yes 时覆盖（加密的项目须给出 --password）。\n"},
      {"info", "ravo-cli info FILE\n显示项目的名称、性质、类型、是否加密、是否需要重新计算、建设期和运营期。\n"},
      {"get", "ravo-cli get FILE NAME [--year I]\n显示一个参数的值（按年参数给出 --year，从 0 起算）。\n"},
      {"set", "ravo-cli set FILE NAME VALUE [--year I]\nravo-cli set FILE --json INPUTS.json\n"
              "按输入视图的取值规则修改参数；--json 中的全部修改在一个事务中完成，任何一个值被拒绝则全部不修改。\n"},
      {"dump", "ravo-cli dump FILE\n以 JSON 输出项目的全部参数。\n"},
      {"params", "ravo-cli params FILE [--group G]\n列出参数：编号、名称、显示名、值、分组和说明。\n"},
      {"passwd", "ravo-cli passwd FILE --new NEW [--password OLD]\n设置、修改或（--new 为空时）取消项目密码。\n"},
      {"recovery", "ravo-cli recovery --new RECOVERY-PASSWORD\n设置恢复密码（空值取消），保存在用户的设置文件中。\n"},
      {"calc", "ravo-cli calc FILE [--no-save] [--format text|json]\n"
               "计算项目并显示主要指标；--no-save 不保存结果；--format json 输出财务指标汇总表中的每个指标（名称、单位、数值）。\n"},
      {"report", "ravo-cli report FILE ID [--format text|csv|json]\n输出一张报表（文本的各列按显示宽度对齐，汉字占两列）。\n"},
      {"export", "ravo-cli export FILE OUT.xlsx [--reports 1,4,2,...]\n把报表导出到一个 Excel 工作簿，每张报表一个工作表。\n"},
      {"batch", "ravo-cli batch OUT.csv|OUT.xlsx PROJECT|FOLDER... [--save]\n"
                "计算多个项目（文件夹中的全部 .ravo 文件），每个项目一行写入一张财务指标汇总表；"
                "不加 --save 时项目文件不变；无法打开或计算的项目在“错误”列中写明原因，退出码为 1。\n"},
      {"sensitivity", "ravo-cli sensitivity FILE --single|--multi [--factors 投资,产量,电价,利率,限电率,市场电价] [--schemes -10,-5,5,10,15]\n"
                      "单因素或多因素敏感性分析。\n"},
      {"risk", "ravo-cli risk FILE [--runs N] [--seed S] [--factors 因素,...] [--correlation R] [--threads T]\n"
               "              [--tornado irr|equity|npv|lcoe [--swing P]] [--no-save] [--format text|json]\n"
               "蒙特卡洛风险分析（拉丁超立方抽样，默认 5000 次，最多 100000 次；同一随机种子结果相同）。\n"
               "因素：投资、发电量、电价、经营成本、利率；每个因素可写成“因素:三角:最小:最可能:最大”、"
               "“因素:正态:标准差”或“因素:均匀:最小:最大”（变化幅度，单位 %），只写名称时为三角分布 -10%、0、10%。\n"
               "--correlation 发电量与电价的相关系数（-0.99～0.99）；--tornado 同时给出龙卷风图的数据，"
               "低值和高值取各因素分布的 P10 和 P90，给出 --swing P 时为 ±P%。\n"
               "结果保存在项目中（--no-save 不保存，项目以只读方式打开）。\n"},
      {"scenario", "ravo-cli scenario FILE list [--format text|json]\n"
                   "              scenario FILE add NAME [CHANGE...]\n"
                   "              scenario FILE set NAME [CHANGE...]\n"
                   "              scenario FILE rename NAME NEWNAME\n"
                   "              scenario FILE remove NAME\n"
                   "              scenario FILE calc [NAME...] [--format text|json]\n"
                   "情景分析：项目中保存的命名情景，每个情景是对基本方案输入参数的一组改变。\n"
                   "CHANGE 写成“参数=值”（单值参数）、“参数[年]=值”（逐年参数的第几年，从 1 起算）、"
                   "“参数*=系数”（各年乘以系数）或“参数+=增量”（各年加上增量），参数用 params 命令列出的名称。\n"
                   "set 以给出的改变替换情景原有的改变；calc 计算基本方案和各情景（或给出的情景）并列出主要指标的对比表，"
                   "项目的输入不变、不写入项目文件；有情景不能计算时退出码为 1。\n"},
      {"help", "ravo-cli help [COMMAND]\n显示全部命令，或一个命令的用法。\n"},
  };
  return help;
}

/// Prints the help of `command` (all commands when empty); false for a
/// command that does not exist.
bool PrintHelp(const std::string& command) {
  if (command.empty()) {
    std::cout << kUsage;
    return true;
  }
  // An unknown name returns false, and main answers it with exit code 2.
  const auto it = CommandHelp().find(command);
  if (it == CommandHelp().end()) return false;
  std::cout << "用法：" << it->second;
  return true;
}

// Positional holds the words that are not options, in order: the command first, then its file and
// other arguments; Named maps each option given to its value, and a flag maps to "1"; --yes is
// kept apart because it feeds the message sink.
struct TOptions {
  std::vector<std::string> Positional;
  std::map<std::string, std::string> Named;
  bool Yes = false;

  bool Has(const std::string& k) const { return Named.count(k) > 0; }
  // An option that is present with an empty value returns "", not def; Passwd and Recovery read an
  // empty --new as removing the password.
  std::string Get(const std::string& k, const std::string& def = "") const {
    auto it = Named.find(k);
    return it == Named.end() ? def : it->second;
  }
};

// EUsage carries the text shown before the usage list; EFailed carries nothing, because the
// message is already out by the time it is thrown.
struct EUsage : std::runtime_error {
  using std::runtime_error::runtime_error;
};
/// A failure already reported to the user.
struct EFailed {};

/// Messages to stderr; questions answered from --yes.
class TCliSink : public IMessageSink {
public:
  bool Yes = false;
  // Every message is echoed to stderr with its caption, so the program never waits for input;
  // questions are answered "yes" only with --yes and retry prompts always cancel, e.g. "new" over
  // an existing file without --yes gets mrNo and fails.
  int MsgBox(const std::string& text, TMsgType type) override {
    std::cerr << Common::MsgCaption(type) << "：" << text << "\n";
    switch (type) {
      case mtQuery:
      case mtQueryCancel: return Yes ? mrYes : mrNo;
      case mtRetryCancel: return mrCancel;
      default: return mrOk;
    }
  }
};

/// One attempt with --password; a wrong one waits out the growing delay of
/// the earlier wrong attempts first (in the core's check).
class TCliPassword : public IPasswordPrompt {
public:
  explicit TCliPassword(const TOptions& o) : FOpt(o) {}
  // The check runs at most once per call and never asks again; without --password it refuses
  // before accepts is called.
  bool CheckPassword(const std::string&, const TPasswordCheck& accepts) override {
    if (!FOpt.Has("--password")) {
      Common::MsgBox("该项目已加密，请用 --password 给出密码！", mtInfo);
      return false;
    }
    if (accepts(FOpt.Get("--password"))) return true;
    Common::MsgBox("密码错误，请重新输入！", mtInfo);
    return false;
  }

private:
  const TOptions& FOpt;
};

// A value option takes the next word whatever it is, even one starting with "--", and a repeated
// option keeps its last value.
TOptions Parse(int argc, char** argv) {
  static const std::set<std::string> withValue = {"--sort",  "--type",    "--name",    "--year",
                                                  "--json",  "--password", "--group",  "--new",
                                                  "--format", "--reports", "--factors", "--schemes",
                                                  "--runs",  "--seed",    "--threads", "--correlation",
                                                  "--tornado", "--swing"};
  static const std::set<std::string> flags = {"--no-save", "--single", "--multi", "--save"};
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--yes") {
      o.Yes = true;
    } else if (flags.count(a)) {
      // Only the presence of a flag matters; "1" is a placeholder that Has finds.
      o.Named.insert_or_assign(a, std::string(1, '1'));
    } else if (withValue.count(a)) {
      // A value option as the last word has nothing to take, e.g. "get f 电价 --year".
      if (i + 1 >= argc) throw EUsage(std::string("选项 ").append(a).append(" 缺少取值"));
      o.Named[a] = argv[++i];
    } else if (a.rfind("--", 0) == 0 && a.size() > 2 && !std::isdigit(static_cast<unsigned char>(a[2]))) {
      throw EUsage(std::string("未知选项 ").append(a));
    } else {
      o.Positional.push_back(a);
    }
  }
  return o;
}

// Every number that get, info, dump and params print passes through the JSON number format, so
// text and JSON output agree.
std::string Format(Extended v) { return cli::JsonNumber(static_cast<double>(v)); }

// The whole text must be the number: "3x" stops after one character and is a usage error, and a
// value outside int makes stoi throw, which becomes the same error; negative years pass here and
// are refused by the parameter.
int ParseYear(const std::string& s) {
  try {
    size_t used = 0;
    int y = std::stoi(s, &used);
    if (used == s.size()) return y;
  } catch (...) {
  }
  throw EUsage("--year 应为整数");
}

class TCli {
public:
  // Members are built in declaration order, so FProjects and FPrompt receive an already
  // constructed FConfig and FOpt.
  TCli(const TOptions& o) : FOpt(o), FConfig(), FProjects(FConfig), FPrompt(o) {}

  // Each handler returns an exit code or throws EUsage or EFailed, which main turns into codes 2
  // and 1.
  int Run() {
    if (FOpt.Positional.empty()) throw EUsage("缺少命令");
    const std::string cmd = FOpt.Positional[0];
    if (cmd == "new") return New();
    if (cmd == "info") return Info();
    if (cmd == "get") return Get();
    // With --json, "set" takes the file path and ignores any NAME VALUE positionals.
    if (cmd == "set") return FOpt.Has("--json") ? SetJson() : Set();
    if (cmd == "dump") return Dump();
    if (cmd == "params") return Params();
    if (cmd == "passwd") return Passwd();
    if (cmd == "recovery") return Recovery();
    if (cmd == "calc") return Calc();
    if (cmd == "report") return CliReport(Open(kForReading), FOpt.Positional, FOpt.Named);
    if (cmd == "export") {
      // The check comes before the source project is opened; Positional[2] is OUT.xlsx, and a
      // protected project file there is refused so the export cannot destroy it.
      if (FOpt.Positional.size() > 2 && IsProtectedProjectFile(FOpt.Positional[2], FConfig.DatabaseKey())) {
        Common::MsgBox("文件【" + FOpt.Positional[2] + "】是加密的项目文件，不能覆盖！", mtInfo);
        return kExitError;
      }
      return CliExport(Open(kForReading), FOpt.Positional, FOpt.Named);
    }
    if (cmd == "batch") return Batch();
    // Opened for writing, since the analysis stores its results in the project.
    if (cmd == "sensitivity") return CliSensitivity(Open(), FOpt.Positional, FOpt.Named);
    // Taken read-only exactly when --no-save is given, so without it the results can be written
    // back.
    if (cmd == "risk") return CliRisk(Open(FOpt.Has("--no-save")), FOpt.Positional, FOpt.Named);
    if (cmd == "scenario") {
      // The file argument and the action are checked before anything is opened, so a wrong action
      // is a usage error that leaves the file untouched; ScenarioActionReads decides whether the
      // action only reads.
      Arg(1, "项目文件");
      const std::string& action = Arg(2, "情景操作（list、add、rename、remove、set 或 calc）");
      if (!IsScenarioAction(action)) throw EUsage("未知的情景操作 " + action + "（应为 list、add、rename、remove、set 或 calc）");
      return CliScenario(Open(ScenarioActionReads(action)), FOpt.Positional, FOpt.Named);
    }
    throw EUsage("未知命令 " + cmd);
  }

private:
  const TOptions& FOpt;
  TSysConfig FConfig;
  TProjects FProjects;
  TCliPassword FPrompt;

  // A missing positional is a usage error naming what was expected; the returned reference stays
  // valid as long as the options it points into.
  const std::string& Arg(size_t i, const char* what) const {
    if (FOpt.Positional.size() <= i) throw EUsage(std::string("缺少") + what);
    return FOpt.Positional[i];
  }

  static constexpr bool kForReading = true;
  /// Opens the project of the command; commands that only read take it
  /// for reading (beside other readers, never beside an editor).
  TProject& Open(bool readOnly = false) {
    // A null project means the reason is already shown through the sink or the password prompt, so
    // only the exit code remains to set.
    TProject* p = FProjects.OpenProject(Arg(1, "项目文件"), &FPrompt, readOnly);
    if (!p) throw EFailed{};
    return *p;
  }

  // The lookup is by the exact internal name, as "params" lists it; an unknown name is reported
  // and fails the command.
  TParameter& Find(TProject& p, const std::string& name) {
    TParameter* param = p.ParamManager()->GetParamByName(name);
    if (!param) {
      Common::MsgBox("参数“" + name + "”不存在！", mtError);
      throw EFailed{};
    }
    return *param;
  }

  // The checks run from the cheapest to the ones that touch the disk: sort and type, name, file
  // name, then an existing file (in use, protected, overwrite confirmed), and only then the folder
  // and the file are made.
  int New() {
    const std::string file = Arg(1, "项目文件");
    const std::string sortText = FOpt.Get("--sort", "sole"), typeText = FOpt.Get("--type", "wind");
    TProjectSort sort;
    if (sortText == "sole") sort = psSole;
    else if (sortText == "joint") sort = psJoint;
    else if (sortText == "purchase") sort = psPurchase;
    else throw EUsage("--sort 应为 sole、joint 或 purchase");
    TProjectType type;
    if (typeText == "wind") type = ptWindPower;
    else if (typeText == "pv") type = ptPv;
    // Every project is a wind farm or a PV plant: its tariff frame, its
    // output and its reports follow the type, so a project without one
    // cannot be made.
    else if (typeText == "none") throw EUsage("新建项目须指定项目类型：--type wind（风电）或 --type pv（光伏）");
    else throw EUsage("--type 应为 wind 或 pv");
    // Without --name the file name without its extension is used, e.g. "out/风场A.ravo" gives "风场A".
    const std::string name = FOpt.Get("--name", Common::GetFileNameWithoutExt(Utf8FromPath(PathFromUtf8(file).filename())));
    auto trimmed = name;
    // The trimmed copy only decides emptiness, so a name of spaces and tabs is refused, while the
    // name stored keeps its leading blanks.
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    if (trimmed.empty()) {
      Common::MsgBox("项目名称不能为空！", mtInfo);
      return kExitError;
    }
    // Only a file the program will open again is made.
    if (const std::string msg = CheckNewProjectFileName(file); !msg.empty()) {
      Common::MsgBox(msg, mtInfo);
      return kExitError;
    }
    // The error_code form keeps an unreadable path from throwing; such a path counts as not
    // existing.
    if (std::error_code missing; fs::exists(PathFromUtf8(file), missing)) {
      if (IsFileInUse(file)) {
        Common::MsgBox("当前项目已经被占用或者已经打开，请重新更换项目名称！", mtInfo);
        return kExitError;
      }
      // A protected project is replaced only by someone who can open it.
      if (IsProtectedProjectFile(file, FConfig.DatabaseKey())) {
        if (!FOpt.Has("--password")) {
          Common::MsgBox("项目文件" + file + " 已加密，请用 --password 给出它的密码才能覆盖！", mtInfo);
          return kExitError;
        }
        if (!ProtectedProjectAccepts(file, FConfig.DatabaseKey(), FOpt.Get("--password"))) {
          Common::MsgBox("密码错误，请重新输入！", mtInfo);
          return kExitError;
        }
      }
      // The sink answers "no" unless --yes was given, so the default leaves the existing file as
      // it was.
      if (Common::MsgBox("项目文件" + file + " 已经存在，是否覆盖？", mtQuery) != mrYes) return kExitError;
    }
    std::error_code ec;
    const fs::path folder = PathFromUtf8(file).parent_path();
    // newFolder records that this command made the folder, so a failure removes only a folder it
    // created itself.
    const bool newFolder = !folder.empty() && !fs::exists(folder, ec);
    if (newFolder) fs::create_directories(folder, ec);
    if (const std::string msg = CreateProjectFile(file, sort, type, name, FConfig.DatabaseKey()); !msg.empty()) {
      if (newFolder) fs::remove(folder, ec);  // nothing is left behind
      Common::MsgBox(msg, mtInfo);
      return kExitError;
    }
    // The path is printed absolute and normalized; ec keeps a failure to resolve it from throwing.
    std::cout << Utf8FromPath(fs::absolute(PathFromUtf8(file), ec).lexically_normal()) << "\n";
    return kExitOk;
  }

  int Info() {
    TProject& p = Open(kForReading);
    // The rows are keyed by Name; a key missing from the table is read below through operator[],
    // which yields an empty pair, so it prints as empty text.
    TStatement st(p.Connection(), "select Name, Value1, Value2 from ProjectInfo order by Name");
    std::map<std::string, std::pair<std::string, std::string>> info;
    while (st.Step()) info[st.GetText(0)] = {st.GetText(1), st.GetText(2)};
    auto* pm = p.ParamManager();
    // The arrays are indexed by the integer value of the enum, so their order must follow the
    // enum's order.
    static const char* sorts[] = {"独资", "合资", "收购"};
    static const char* types[] = {"未定", "风电", "光伏"};
    // A project counts as protected when it reports so itself or when its stored PassWord row is
    // not empty.
    std::cout << "文件：" << p.FileName() << "\n"
              << "项目名称：" << p.CurProjectName() << "\n"
              << "ProjectName：" << info["ProjectName"].first << "\n"
              << "ProjectID：" << info["ProjectID"].first << "\n"
              << "项目性质：" << sorts[static_cast<int>(p.ProjectSort())] << "\n"
              << "项目类型：" << types[static_cast<int>(p.ProjectType())] << "\n"
              << "加密：" << (p.IsProtected() || !info["PassWord"].first.empty() ? "是" : "否") << "\n"
              << "需要重新计算：" << (p.NeedCal() ? "是" : "否") << "\n"
              << "建设期：" << Format(pm->GetParamValueByName("建设期")) << "\n"
              << "运营期：" << Format(pm->GetParamValueByName("运营期")) << "\n"
              << "计算期：" << Format(pm->GetParamValueByName("计算期")) << "\n"
              << "参数个数：" << pm->Params().size() << "\n";
    return kExitOk;
  }

  int Get() {
    TProject& p = Open(kForReading);
    TParameter& param = Find(p, Arg(2, "参数名称"));
    // --year counts from 0; a year the parameter has no value for is refused with exit code 1.
    if (FOpt.Has("--year")) {
      const int y = ParseYear(FOpt.Get("--year"));
      if (!param.GetValues(y)) {
        Common::MsgBox("参数“" + param.Name() + "”没有第" + std::to_string(y) + "年的值！", mtError);
        return kExitError;
      }
      // A figure that does not exist holds a 0 that is no figure: "—".
      std::cout << (IsYearNotDefined(*p.ParamManager(), param.Name(), y) ? kNotDefinedText : Format(param.GetParamValues(y)))
                << "\n";
    } else {
      std::cout << (IsNotDefined(*p.ParamManager(), param.Name()) ? kNotDefinedText : Format(param.Value())) << "\n";
    }
    return kExitOk;
  }

  /// Parses a value as the input views do: empty is 0, anything else must
  /// be a number.
  Extended Number(const std::string& name, const std::string& text) {
    try {
      return StrToNumber(text);
    } catch (const EConvertError&) {
      Common::MsgBox("参数“" + name + "”的值“" + text + "”不是有效的数值！", mtError);
      throw EFailed{};
    }
  }

  /// One value through the command its input view uses; a value the input
  /// rules refuse writes nothing and names the parameter in its message.
  void SetOne(TProject& p, TParameter& param, std::optional<int> year, Extended v) {
    // year -1 tells RecordInput that the value is the parameter's single value rather than a year
    // of its list.
    try {
      RecordInput(*p.ParamManager(), param, year ? *year : -1, v);
    } catch (const EInputRefused& e) {
      Common::MsgBox(e.what(), mtError);
      throw EFailed{};
    }
  }

  /// After an edit of the repayment method, the period or the plan of
  /// principal: a plan that does not add up to the loan is said at once
  /// (the value is kept; the plan is entered year by year, and the loan it
  /// must match is that of the last calculation, so the calculation is
  /// what refuses it).
  static void NoteRepaymentPlan(const TParamManager& pm, const std::string& name) {
    // Only these three parameters can leave a repayment plan that does not match the loan; the
    // hint goes to stderr and does not change the exit code.
    if (name != "借款还本付息方式" && name != "长期借款还本计划" && name != "预定还款期") return;
    if (const std::string refused = RepaymentPlanRefusal(pm); !refused.empty())
      std::cerr << "提示：" << refused << "（长期借款取自最近一次计算的结果）\n";
  }

  // The parameter and the number are checked before the year and the write, so a bad value exits 1
  // with nothing changed.
  int Set() {
    TProject& p = Open();
    TParameter& param = Find(p, Arg(2, "参数名称"));
    const Extended v = Number(param.Name(), Arg(3, "参数值"));
    std::optional<int> year;
    if (FOpt.Has("--year")) year = ParseYear(FOpt.Get("--year"));
    SetOne(p, param, year, v);
    NoteRepaymentPlan(*p.ParamManager(), param.Name());
    return kExitOk;
  }

  int SetJson() {
    TProject& p = Open();
    TParamManager& pm = *p.ParamManager();
    // Read as binary, so the bytes of the file reach the parser unchanged.
    std::ifstream in(PathFromUtf8(FOpt.Get("--json")), std::ios::binary);
    if (!in) {
      Common::MsgBox("无法读取文件“" + FOpt.Get("--json") + "”！", mtError);
      return kExitError;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    cli::TJsonObject obj;
    try {
      obj = cli::ParseFlatObject(ss.str());
    } catch (const cli::EJsonError& e) {
      Common::MsgBox(e.what(), mtError);
      return kExitError;
    }
    // Everything is checked before anything changes.
    Extended b = pm.GetParamValueByName("建设期"), o = pm.GetParamValueByName("运营期");
    // b and o start from the stored periods and take any new number given for them, so lists are
    // measured against the periods the set will leave; every name must exist, and Find fails
    // before any write.
    for (auto& [name, value] : obj) {
      TParameter& param = Find(p, name);
      if (std::holds_alternative<double>(value)) {
        if (name == "建设期") b = std::get<double>(value);
        if (name == "运营期") o = std::get<double>(value);
      } else if (!param.HaveValueList()) {
        Common::MsgBox("参数“" + name + "”没有逐年的值，不能给出列表！", mtError);
        return kExitError;
      }
    }
    // Clamped before the conversion: a period of 1e308 is refused by its rule.
    const size_t n = static_cast<size_t>(std::clamp(
        std::nearbyint(static_cast<double>(b)) + std::nearbyint(static_cast<double>(o)), 0.0, 1e6));
    // n is the rounded sum of the two periods, e.g. a construction period of 2.4 and an operating
    // period of 19.6 give 2 + 20 = 22 years; a shorter list is accepted and a longer one refused.
    for (auto& [name, value] : obj) {
      if (auto* list = std::get_if<std::vector<double>>(&value); list && list->size() > n) {
        Common::MsgBox("参数“" + name + "”给出了" + std::to_string(list->size()) + "个年份的值，超过计算期" +
                           std::to_string(n) + "年！",
                       mtError);
        return kExitError;
      }
    }
    // The set is judged as a whole: one transaction, nothing written when
    // any value or the project it leaves is refused.
    try {
      // Every value and the resulting project are judged together; a refusal throws before the
      // transaction commits.
      RecordInputsAsWhole(pm, obj);
    } catch (const EInputRefused& e) {
      Common::MsgBox(e.what(), mtError);
      return kExitError;
    }
    for (const auto& given : obj)
      if (given.first == "借款还本付息方式" || given.first == "长期借款还本计划" || given.first == "预定还款期") {
        // The hint is printed once, whichever of the three names appear, against the parameters as
        // they are after the whole set.
        NoteRepaymentPlan(pm, given.first);
        break;
      }
    return kExitOk;
  }

  int Dump() {
    TProject& p = Open(kForReading);
    const TParamManager& pm = *p.ParamManager();
    // A figure that does not exist is the text "—", as `report --format
    // json` gives it, not the 0 the file holds.
    const std::string notDefined = cli::JsonString(kNotDefinedText);
    // The JSON is built in full and written at once, so nothing half-built reaches stdout.
    std::string out = "[\n";
    bool first = true;
    for (const TParameter* param : pm.Params()) {
      out += first ? "  {" : ",\n  {";
      first = false;
      out += "\"id\": " + std::to_string(param->ID()) + ", \"name\": " + cli::JsonString(param->Name()) +
             ", \"showName\": " + cli::JsonString(param->ShowName()) +
             ", \"value\": " + (IsNotDefined(pm, param->Name()) ? notDefined : Format(param->Value()));
      if (param->HaveValueList()) {
        // Only parameters that can lack years are checked year by year; others print every value
        // as a number.
        const bool mayLackYears = HasYearsNotDefined(param->Name());
        out += ", \"values\": [";
        for (int i = 0; i < param->ValueCount(); ++i)
          out += (i ? ", " : "") + (mayLackYears && IsYearNotDefined(pm, param->Name(), i)
                                        ? notDefined
                                        : Format(param->GetParamValues(i)));
        out += "]";
      }
      out += "}";
    }
    out += "\n]\n";
    std::cout << out;
    return kExitOk;
  }

  // Tab-separated, one parameter per line; --group matches either the group name or the group id
  // as text, e.g. "3" matches GroupID 3; unlike dump, values print as stored, with no "—".
  int Params() {
    TProject& p = Open(kForReading);
    const std::string group = FOpt.Get("--group");
    for (const TParameter* param : p.ParamManager()->Params()) {
      if (!group.empty() && param->GroupName() != group && std::to_string(param->GroupID()) != group) continue;
      std::cout << param->ID() << "\t" << param->Name() << "\t" << param->ShowName() << "\t";
      if (param->HaveValueList()) {
        std::cout << "[";
        for (int i = 0; i < param->ValueCount(); ++i) std::cout << (i ? " " : "") << Format(param->GetParamValues(i));
        std::cout << "]";
      } else {
        std::cout << Format(param->Value());
      }
      std::cout << "\t" << param->GroupName() << "\t" << param->Explain() << "\n";
    }
    return kExitOk;
  }

  /// A value as the reports show it: divided by its display factor and
  /// rounded at its rounding position, halves to even.
  static std::string Display(const TParameter& p) {
    // A factor of 0 is taken as 1 so the division stays defined; a negative rounding position
    // gives that many decimals, e.g. a value of 0.0823 with factor 0.01 and rounding -2 prints
    // "8.23%".
    const double factor = p.Factor() == 0 ? 1 : p.Factor();
    const int digit = std::clamp(p.RoundUp(), -20, 20);
    std::string text = FormatFixed(RoundTo(p.Value() / factor, digit), std::max(0, -digit));
    // A factor of exactly 0.01 marks a percentage.
    if (factor == 0.01) text += "%";
    return text;
  }

  int Calc() {
    const bool save = !FOpt.Has("--no-save");
    const std::string format = FOpt.Get("--format", "text");
    // The format is checked before the project is opened, so a wrong format leaves the file
    // untouched.
    if (format != "text" && format != "json") throw EUsage("--format 应为 text 或 json");
    // Opened read-only when --no-save is given, since nothing is written back.
    TProject& p = Open(!save);
    // A stopped calculation has already reported its reason through the sink.
    if (!p.CalcManager()->CalcAll(save)) return kExitError;
    if (format == "json") {
      std::string error;
      const std::vector<TIndicator> indicators = ProjectIndicators(p, error);
      std::cout << IndicatorsJson(p.FileName(), p.CurProjectName(), save, indicators, p.CalcManager()->Warnings());
      // The JSON is printed even when the indicators could not all be read; only then is the error
      // shown and the exit code set to 1.
      if (!error.empty()) {
        Common::MsgBox(error, mtError);
        return kExitError;
      }
      return kExitOk;
    }
    // The indicators a user looks at first.
    static const char* const summary[] = {
        "所得税前项目投资财务内部收益率", "所得税前项目投资财务净现值Last", "所得税前项目投资回收期",
        "所得税后项目投资财务内部收益率", "所得税后项目投资财务净现值Last", "所得税后项目投资回收期",
        "项目资本金财务内部收益率",       "资本金财务净现值Last",           "总投资收益率（ROI）",
        "资本金净利润率（ROE）",          "盈亏平衡点（生产能力利用率）", "经营期平均电价（不含增值税）",
        "经营期平均电价（含增值税）",     "资产负债率最大值",             "所得税前动态投资回收期",
        "所得税后动态投资回收期",         "平准化度电成本（不含增值税）", "平准化度电成本（含增值税）",
        "平准化度电成本（投资）",         "平准化度电成本（运维）",       "平准化度电成本（税费）",
        "偿债备付率最小值",               "偿债备付率平均值",             "贷款期偿债覆盖率（LLCR）"};
    // A summary name the project lacks is skipped without a message.
    TParamManager& pm = *p.ParamManager();
    for (const char* name : summary)
      if (const TParameter* param = pm.GetParamByName(name))
        std::cout << param->ShowName() << "：" << (IsNotDefined(pm, name) ? kNotDefinedText : Display(*param)) << "\n";
    // The completion line goes to stdout and the warnings after it go to stderr; warnings never
    // change the exit code.
    std::cout << (save ? "计算完成，结果已保存。" : "计算完成（未保存）。") << "\n";
    // What is odd about the results, after every run.
    for (const std::string& line : p.CalcManager()->Warnings()) std::cerr << "警告：" << line << "\n";
    return kExitOk;
  }

  int Batch() {
    TBatchAccess access;
    // Each project is opened read-only unless --save is given; the one prompt serves every file,
    // so a single --password is tried for each protected project.
    access.Open = [this](const std::string& file) { return FProjects.OpenProject(file, &FPrompt, !FOpt.Has("--save")); };
    access.Close = [this](TProject* p) { FProjects.CloseProject(p); };
    return CliBatch(access, FOpt.Positional, FOpt.Named);
  }

  int Passwd() {
    TProject& p = Open();
    if (!FOpt.Has("--new")) throw EUsage("缺少 --new");
    // The new password is passed twice, as the entry and its confirmation; --password is the
    // current password, and an empty --new removes the protection.
    const std::string msg =
        ChangeProjectPassword(p, FConfig, FOpt.Get("--password"), FOpt.Get("--new"), FOpt.Get("--new"));
    if (!msg.empty()) {
      Common::MsgBox(msg, mtInfo);
      return kExitError;
    }
    // A new password set while the settings hold no recovery password brings a warning, although
    // the change itself succeeded.
    if (!FOpt.Get("--new").empty() && FConfig.RecoveryPassword().empty())
      Common::MsgBox(kNoRecoveryWarning, mtWarning);
    return kExitOk;
  }

  /// Sets (or with an empty value removes) the recovery password of the
  /// settings; it also opens every project protected while it is set.
  int Recovery() {
    if (!FOpt.Has("--new")) throw EUsage("缺少 --new");
    const std::string password = FOpt.Get("--new");
    // The settings keep the text of a record made from the password, not the password itself; an
    // empty value stores empty text, which removes it.
    FConfig.SetRecoveryPassword(password.empty() ? std::string() : TRecoveryRecord::Make(password).ToText());
    FConfig.SaveSysConfig();
    std::cout << (password.empty() ? "已取消恢复密码。" : "已设置恢复密码。") << "\n";
    return kExitOk;
  }
};

}  // namespace

int main(int argc, char** rawArgv) {
  // Arguments and output in UTF-8 on every system.
  platform::UseUtf8Console();
  // argPointers point into the strings of utf8Args, so those strings must live as long as argv is
  // used; the closing null follows the C argv convention.
  std::vector<std::string> utf8Args = platform::Utf8Arguments(argc, rawArgv);
  std::vector<char*> argPointers;
  for (std::string& arg : utf8Args) argPointers.push_back(arg.data());
  argPointers.push_back(nullptr);
  argc = static_cast<int>(utf8Args.size());
  char** argv = argPointers.data();
  // --version is honoured only as the single argument; anywhere else it goes to Parse like any
  // other word.
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "ravo-cli " RAVO_VERSION "\n";
    return kExitOk;
  }
  // Help first: it needs no settings and runs nothing else.  "COMMAND ...
  // --help" and "help COMMAND" show the command's help, "--help" and "help"
  // the list.
  bool wantsHelp = argc > 1 && std::string(argv[1]) == "help";
  // For "help COMMAND" the command is the second word.
  std::string command = wantsHelp && argc > 2 ? argv[2] : "";
  // --help or -h anywhere selects the help of the first word, e.g. "calc f --help" shows calc's
  // help, while "--help" alone shows the list because the first word starts with '-'.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a != "--help" && a != "-h") continue;
    wantsHelp = true;
    command = argv[1][0] == '-' ? "" : argv[1];
    break;
  }
  if (wantsHelp) {
    if (PrintHelp(command)) return kExitOk;
    // Help for an unknown command is a usage error, exit code 2.
    std::cerr << "ravo-cli：未知命令 " << command << "\n" << kUsage;
    return kExitUsage;
  }
  Common::PrepareUserPlaces(false);
  TCliSink sink;
  Common::SetMessageSink(&sink);
  try {
    TOptions o = Parse(argc, argv);
    // Set before TCli runs, so every question asked by a command is answered from --yes.
    sink.Yes = o.Yes;
    // cli keeps a reference to o, which lives in this block for the whole run.
    TCli cli(o);
    return cli.Run();
  } catch (const EUsage& e) {
    std::cerr << "ravo-cli：" << e.what() << "\n" << kUsage;
    return kExitUsage;
  } catch (const EFailed&) {
    // The message was already shown, so only the exit code remains.
    return kExitError;
  } catch (const std::exception& e) {
    // A database error in words for the user (a full disk, a busy file).
    Common::MsgBox(DatabaseErrorCode(e) ? DescribeFileError(e) + "！" : std::string(e.what()), mtError);
    return kExitError;
  }
}
