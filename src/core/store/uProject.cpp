#include "uProject.h"

#include <algorithm>
#include <filesystem>

#include <sqlite3.h>
#include <sys/statvfs.h>

#include "engine/ProjectCalc.h"
#include "engine/uFormula.h"
#include "sensitivity/uSensitive.h"
#include "uDatabase.h"
#include "uFileVersion.h"
#include "uPassword.h"
#include "uProjectFile.h"
#include "uProjectInfo.h"
#include "uSysConfig.h"

namespace ravo {

namespace {

std::string LowerAscii(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string NormalPath(const std::string& f) {
  std::error_code ec;
  auto p = std::filesystem::absolute(f, ec);
  return (ec ? std::filesystem::path(f) : p).lexically_normal().string();
}

// Every table a project file must hold.
const char* const kProjectTables[] = {"Params",          "ParamsValueList", "ProjectInfo",          "Sensitive",
                                      "SensitiveValues", "SensitiveParam2", "SensitiveTarget", "SensitiveTargetResult"};

constexpr char kDiskFullMessage[] = "磁盘已满，无法打开项目文件！请先腾出磁盘空间。";

/// No free block is left on the file system of `fileName`'s folder.
bool DiskFullAt(const std::string& fileName) {
  const std::filesystem::path p(fileName);
  const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  struct statvfs vfs {};
  return ::statvfs(dir.c_str(), &vfs) == 0 && vfs.f_bavail == 0;
}

/// How a file is opened: a file that cannot be written, or one opened for
/// reading on a full disk (where SQLite could not even make its log files),
/// is read as immutable.
TDatabase::TOpenMode OpenModeFor(const std::string& fileName, bool readOnly) {
  if (!IsFileWritable(fileName) || (readOnly && DiskFullAt(fileName))) return TDatabase::TOpenMode::omReadOnly;
  return TDatabase::TOpenMode::omOpenExisting;
}

/// What to say when opening failed for a reason outside the file's content;
/// empty when the file itself is at fault.
std::string OpenFailureMessage(const std::exception& e, const std::string& fileName) {
  if (const auto* reason = dynamic_cast<const EProjectOpenError*>(&e)) return reason->what();
  const int code = DatabaseErrorCode(e);
  if (code == SQLITE_FULL || ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && DiskFullAt(fileName)))
    return kDiskFullMessage;
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kProjectBusyMessage;
    default: return {};
  }
}

}  // namespace

bool PasswordAccepted(const std::string& entered, const std::string& storedHash, const TSysConfig& config) {
  return VerifyPassword(entered, storedHash) || VerifyPassword(entered, config.MasterPassword());
}

// ------------------------------------------------------------------ TProject

TProject::TProject(int maxUndoRedoLimit) {
  SetMaxUndoRedoLimit(maxUndoRedoLimit);
  FUndoCmds.SetRedoCmds(&FRedoCmds);
}

TProject::~TProject() {
  // Commands refer to the manager; drop them before it goes.
  FUndoCmds.ClearAndFree();
  FRedoCmds.ClearAndFree();
  FSensitiveManager.reset();
  FParamManager.reset();
  FFormulaManager.reset();
}

void TProject::OpenProject(const std::string& fileName, const std::string& databaseKey, bool readOnly) {
  FFileName = fileName;
  const TDatabase::TOpenMode mode = OpenModeFor(fileName, readOnly);
  const bool writable = mode != TDatabase::TOpenMode::omReadOnly;
  FReadOnly = readOnly || !writable;
  if (!readOnly && writable && DiskFullAt(fileName)) throw EProjectOpenError(kDiskFullMessage);
  // The lock comes before the connection: one program edits a file at a
  // time, and no descriptor of an open database is ever closed by a lock.
  if (!FLock.Acquire(fileName, FReadOnly ? TFileLock::TMode::lmShared : TFileLock::TMode::lmExclusive, kBusyWaitMs))
    throw EProjectOpenError(kProjectBusyMessage);
  FConnection = std::make_unique<TDatabase>(fileName, databaseKey, mode);
  // An older file gets what this program's catalogue adds before anything
  // reads it; a newer one is refused before anything writes to it.
  if (!writable && FileCatalogueVersion(*FConnection) < kCatalogueVersion)
    throw EProjectOpenError("项目文件是只读的（或磁盘已满），无法升级到本程序的版本。请把它复制到可以写入的文件夹后再打开！");
  UpgradeProjectFile(*FConnection, databaseKey);
  // Every edit is its own short transaction.  With a write-ahead log a
  // commit costs one sync of the log instead of three (journal, file,
  // journal removal); the log is folded back into the file on close.
  if (!FReadOnly) FConnection->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
  TStatement st(*FConnection, "select Value2 from ProjectInfo where Name='Type'");
  FProjectSort = psSole;
  if (st.Step()) {
    const std::string v = st.GetText(0);
    if (v == "102") FProjectSort = psJoint;
    else if (v == "103") FProjectSort = psPurchase;
  }
}

void TProject::LoadModel() {
  FCalcManager = std::make_unique<TProjectCalc>(this, FConnection.get());
  FParamManager = std::make_unique<TParamManager>(this, FConnection.get());
  FFormulaManager = std::make_unique<TFormulaManager>(FParamManager.get(), FConnection.get());
  FFormulaManager->Init(FProjectSort, ProjectType());
  FParamManager->LoadData(FFormulaManager.get());
  FSensitiveManager = std::make_unique<TSensitiveManager>(this, FConnection.get());
  FSensitiveManager->LoadData();
  FLoadedDataVersion = FConnection->DataVersion();
}

bool TProject::ChangedElsewhere() const { return FConnection && FConnection->DataVersion() != FLoadedDataVersion; }

void TProject::CheckWritable() const {
  if (FReadOnly) throw EProjectReadOnly();
}

TProjectType TProject::ProjectType() {
  if (FProjectType != ptUnType) return FProjectType;
  TStatement st(*FConnection, "select Value2 from ProjectInfo where Name='ProjectType'");
  if (st.Step()) {
    const std::string v = st.GetText(0);
    if (v == "1") FProjectType = ptWindPower;
    else if (v == "2") FProjectType = ptPv;
  }
  return FProjectType;
}

bool TProject::NeedCal() const {
  TStatement st(*FConnection, "select Value2 from ProjectInfo where Name='NeedCal'");
  FNeedCalCache = st.Step() && st.GetText(0) == "1" ? 1 : 0;
  return FNeedCalCache == 1;
}

void TProject::SetNeedCal(bool v) {
  CheckWritable();
  FConnection->Execute(v ? " update ProjectInfo set Value2=1 where [Name]='NeedCal' "
                         : " update ProjectInfo set Value2=0 where [Name]='NeedCal' ");
  FNeedCalCache = v ? 1 : 0;
}

std::string TProject::CurProjectName() const {
  TStatement st(*FConnection, "select Value1 from ProjectInfo where [Name]='项目名称'");
  return st.Step() ? st.GetText(0) : std::string();
}

void TProject::SetMaxUndoRedoLimit(int v) {
  FUndoCmds.SetMaxLimit(v);
  FRedoCmds.SetMaxLimit(v);
}

void TProject::Record(const std::shared_ptr<ICommand>& cmd) {
  CheckWritable();
  cmd->Execute();
  FUndoCmds.Push(cmd, true);
  if (FNeedCalCache != 1) SetNeedCal(true);
  if (FViewListener) FViewListener->OnCommandRecorded();
}

bool TProject::Undo() {
  ICommandPtr c = FUndoCmds.Peek();
  if (!c) return false;
  CheckWritable();
  c->UnExecute();  // a failing undo leaves the command where it was
  FUndoCmds.Pop();
  FRedoCmds.Push(c, false);
  if (FNeedCalCache != 1) SetNeedCal(true);
  return true;
}

bool TProject::Redo() {
  ICommandPtr c = FRedoCmds.Peek();
  if (!c) return false;
  CheckWritable();
  c->Execute();
  FRedoCmds.Pop();
  FUndoCmds.Push(c, false);
  if (FNeedCalCache != 1) SetNeedCal(true);
  return true;
}

std::string TProject::UndoHint() const {
  auto c = FUndoCmds.Peek();
  return c ? "撤销：" + c->Description() : std::string();
}

std::string TProject::RedoHint() const {
  auto c = FRedoCmds.Peek();
  return c ? "重做：" + c->Description() : std::string();
}

void TProject::NotifyView(const std::string& frame, const std::string& operation, Extended arg, int paramId) {
  if (FViewListener) FViewListener->OnViewRefresh({frame, operation, arg, paramId});
}

Extended TProject::GetValueByName(const std::string& name) const { return FParamManager->GetParamValueByName(name); }

Extended TProject::GetArrayByName(const std::string& name, int index) const {
  return FParamManager->GetParamValueByName(name, index);
}

// ----------------------------------------------------------------- TProjects

TProjects::TProjects(TSysConfig& config) : FConfig(config) {}

TProjects::~TProjects() {
  FActiveProject = nullptr;
  FItems.clear();
}

bool TProjects::ProjectIsValid(const std::string& fileName, std::string& pwd) const {
  std::string why;
  return ProjectIsValid(fileName, pwd, why);
}

bool TProjects::ProjectIsValid(const std::string& fileName, std::string& pwd, std::string& why) const {
  pwd.clear();
  why.clear();
  try {
    // A file that cannot be written is read without making log files beside it.
    TDatabase db(fileName, FConfig.DatabaseKey(), OpenModeFor(fileName, true));
    for (const char* t : kProjectTables)
      if (!db.TableExists(t)) return false;
    TStatement st(db, " Select * from ProjectInfo where [Name]='PassWord' ");
    if (!st.Step()) return false;
    pwd = st.GetText(st.ColumnIndex("Value1"));
    return LowerAscii(st.GetText(st.ColumnIndex("Value2"))) == "1";
  } catch (const std::exception& e) {
    why = OpenFailureMessage(e, fileName);
    return false;
  }
}

TProject* TProjects::FindProject(const std::string& fileName) const {
  const std::string key = LowerAscii(NormalPath(fileName));
  for (auto& p : FItems)
    if (LowerAscii(NormalPath(p->FileName())) == key) return p.get();
  return nullptr;
}

void TProjects::SetMaxUndoRedoLimit(int v) {
  for (auto& p : FItems) p->SetMaxUndoRedoLimit(v);
}

bool TProjects::CheckRoomForAnother() const {
  if (Count() < kMaxProjects) return true;
  Common::MsgBox("程序不能同时打开超过" + std::to_string(kMaxProjects) + "个项目文件！", mtInfo);
  return false;
}

TProject* TProjects::OpenProject(const std::string& fileName, IPasswordPrompt* prompt, bool readOnly) {
  if (!IsProjectFileName(fileName)) {
    Common::MsgBox("无效的项目文件！", mtInfo);
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(fileName)) {
    Common::MsgBox("该项目文件不存在或者可能被删除！", mtInfo);
    return nullptr;
  }
  std::string pwd, why;
  if (!ProjectIsValid(fileName, pwd, why)) {
    Common::MsgBox(why.empty() ? "无效的项目文件！" : why, mtInfo);
    return nullptr;
  }
  if (!CheckRoomForAnother()) return nullptr;
  if (FindProject(fileName)) {
    Common::MsgBox("该项目文件已经打开！", mtInfo);
    return nullptr;
  }
  if (!pwd.empty() && (!prompt || !prompt->CheckPassword(pwd))) return nullptr;

  auto project = std::make_unique<TProject>(FConfig.MaxUndoRedoLimit());
  TProject* raw = project.get();
  TProject* previous = FActiveProject;
  try {
    raw->OpenProject(NormalPath(fileName), FConfig.DatabaseKey(), readOnly);
    FItems.push_back(std::move(project));
    // Loading binds routines through the active project: make it active first.
    FActiveProject = raw;
    raw->LoadModel();
  } catch (const std::exception& e) {
    // Never a half-open project: whatever failed, the registry is as before.
    auto it = std::find_if(FItems.begin(), FItems.end(), [&](auto& x) { return x.get() == raw; });
    if (it != FItems.end()) FItems.erase(it);
    else project.reset();  // close the connection before the message
    FActiveProject = previous;
    const std::string why = OpenFailureMessage(e, fileName);
    Common::MsgBox(why.empty() ? "无效的项目文件！" : why, mtInfo);
    return nullptr;
  }
  return FActiveProject;
}

void TProjects::CloseProject(TProject* p) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](auto& x) { return x.get() == p; });
  if (it == FItems.end()) return;
  const size_t index = static_cast<size_t>(it - FItems.begin());
  FItems.erase(it);
  if (FActiveProject == p) {
    // The tab that takes the closed one's place: the next, or the last.
    FActiveProject = FItems.empty() ? nullptr : FItems[std::min(index, FItems.size() - 1)].get();
  }
}

// -------------------------------------------------------------- InitProject

bool InitProject(const std::string& fileName, TProjectSort sort, TProjectType type, const std::string& projectName,
                 const std::string& databaseKey) {
  try {
    TDatabase db(fileName, databaseKey);
    TTransaction tr(db);
    auto trim = [](std::string s) {
      const char* ws = " \t\r\n";
      s.erase(0, s.find_first_not_of(ws));
      s.erase(s.find_last_not_of(ws) + 1);
      return s;
    };
    const std::string name = trim(projectName);
    const char* one = " update ProjectInfo Set [Value1] = ? where [Name] = ? ";
    const char* two = " update ProjectInfo Set [Value1] = ? ,[Value2] = ? where [Name] = ? ";
    db.Execute(one, name, "ProjectName");
    db.Execute(one, name, "项目名称");
    db.Execute(one, Common::GetGuid(), "ProjectID");
    switch (sort) {
      case psSole: db.Execute(two, "独资", 101, "Type"); break;
      case psJoint: db.Execute(two, "合资", 102, "Type"); break;
      case psPurchase: db.Execute(two, "收购", 103, "Type"); break;
    }
    if (type == ptWindPower) db.Execute(two, "风电", 1, "ProjectType");
    if (type == ptPv) {
      db.Execute(two, "光伏", 2, "ProjectType");
      db.Execute(" update Params set Value=0.95 where [Name]='电价各年相同输入值' ");
      db.Execute(" update Params set Value=1200 where [Name]='年有效利用小时数' ");
    }
    tr.Commit();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ravo

namespace ravo {

std::string ChangeProjectPassword(TDatabase& db, const std::string& oldPassword, const std::string& newPassword,
                                  const std::string& confirmPassword) {
  std::string stored;
  bool hasRow = false;
  {
    TStatement st(db, " Select[Name] ,[Value1] , [Value2]  from ProjectInfo where Name='PassWord' ");
    if (st.Step()) {
      hasRow = true;
      stored = st.GetText(st.ColumnIndex("Value1"));
    }
  }
  const bool oldFits = stored.empty() ? oldPassword.empty() : VerifyPassword(oldPassword, stored);
  if (!oldFits) return "原密码错误，请重新输入！";
  if (newPassword != confirmPassword) return "输入密码和确认应一致，请重新输入！";
  if (!hasRow) return "无效的项目文件！";
  db.Execute("update ProjectInfo set Value1=? where Name='PassWord'",
             newPassword.empty() ? std::string() : HashPassword(newPassword));
  return {};
}

}  // namespace ravo
