#include "uProject.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <sqlite3.h>

#include "uDatabase.h"
#include "uFileVersion.h"
#include "uPassword.h"
#include "uPlatform.h"
#include "uProjectFile.h"
#include "uProjectInfo.h"
#include "uProjectModel.h"
#include "uSysConfig.h"

namespace ravo {

namespace {

std::string LowerAscii(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string NormalPath(const std::string& f) {
  std::error_code ec;
  auto p = std::filesystem::absolute(PathFromUtf8(f), ec);
  return Utf8FromPath((ec ? PathFromUtf8(f) : p).lexically_normal());
}

/// The folder a file name lies in ("." for a bare name), in UTF-8.
std::string FolderOfFile(const std::string& fileName) {
  const std::filesystem::path dir = PathFromUtf8(fileName).parent_path();
  return dir.empty() ? std::string(".") : Utf8FromPath(dir);
}

// Every table a project file must hold.
const char* const kProjectTables[] = {"Params",          "ParamsValueList", "ProjectInfo",          "Sensitive",
                                      "SensitiveValues", "SensitiveParam2", "SensitiveTarget", "SensitiveTargetResult"};

constexpr char kDiskFullMessage[] = "磁盘已满，无法打开项目文件！请先腾出磁盘空间。";

/// No free block is left on the file system of `fileName`'s folder.
bool DiskFullAt(const std::string& fileName) { return platform::FolderDiskFull(FolderOfFile(fileName)); }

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

// The project rows the validity rule needs, on an open connection.
bool HasProjectRows(TDatabase& db, std::string& pwd) {
  for (const char* t : kProjectTables)
    if (!db.TableExists(t)) return false;
  TStatement st(db, " Select * from ProjectInfo where [Name]='PassWord' ");
  if (!st.Step()) return false;
  pwd = st.GetText(st.ColumnIndex("Value1"));
  return LowerAscii(st.GetText(st.ColumnIndex("Value2"))) == "1";
}

// A check that pays the growing wait of wrong attempts at `fileName`.
TPasswordCheck Throttled(const std::string& fileName, std::function<bool(const std::string&)> verify) {
  return [fileName, verify = std::move(verify)](const std::string& entered) {
    TPasswordThrottle::Wait(fileName);
    const bool ok = verify(entered);
    if (ok) TPasswordThrottle::RecordSuccess(fileName);
    else TPasswordThrottle::RecordFailure(fileName);
    return ok;
  };
}

void SyncFolderOf(const std::string& fileName) { platform::SyncFolder(FolderOfFile(fileName)); }

}  // namespace

// ------------------------------------------------------------------ TProject

TProject::TProject(int maxUndoRedoLimit) {
  SetMaxUndoRedoLimit(maxUndoRedoLimit);
  FUndoCmds.SetRedoCmds(&FRedoCmds);
}

TProject::~TProject() {
  // Commands refer to the manager; drop them before it goes.
  FUndoCmds.ClearAndFree();
  FRedoCmds.ClearAndFree();
  FModel.reset();
  FParamManager.reset();
}

void TProject::OpenProject(const std::string& fileName, const std::string& databaseKey, bool readOnly,
                           const TProjectKey* key) {
  FFileName = fileName;
  const TDatabase::TOpenMode mode = OpenModeFor(fileName, readOnly);
  const bool writable = mode != TDatabase::TOpenMode::omReadOnly;
  FReadOnly = readOnly || !writable;
  if (!readOnly && writable && DiskFullAt(fileName)) throw EProjectOpenError(kDiskFullMessage);
  // The lock comes before the connection: one program edits a file at a
  // time, and no descriptor of an open database is ever closed by a lock.
  if (!FLock.Acquire(fileName, FReadOnly ? TFileLock::TMode::lmShared : TFileLock::TMode::lmExclusive, kBusyWaitMs))
    throw EProjectOpenError(kProjectBusyMessage);
  FConnection = key ? std::make_unique<TDatabase>(fileName, *key, mode)
                    : std::make_unique<TDatabase>(fileName, databaseKey, mode);
  if (key) FKey = *key;
  // An older file gets what this program's catalogue adds before anything
  // reads it; a newer one is refused before anything writes to it.  (The
  // backup it makes of a protected file is protected the same way.)
  if (!writable && FileCatalogueVersion(*FConnection) < kCatalogueVersion)
    throw EProjectOpenError("项目文件是只读的（或磁盘已满），无法升级到本程序的版本。请把它复制到可以写入的文件夹后再打开！");
  UpgradeProjectFile(*FConnection, databaseKey);
  // Rows beyond the calculation period that older versions left behind go
  // when the file is opened for editing (no undo can need them yet).
  if (!FReadOnly) TrimYearsBeyondPeriod(*FConnection);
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
  FModel.reset();
  FParamManager = std::make_unique<TParamManager>(this, FConnection.get());
  FModel = MakeProjectModel(*this, *FConnection, *FParamManager);
  FParamManager->LoadData(FModel->Registry());
  FModel->LoadSensitivity();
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

std::vector<std::string> TProject::CalcWarnings() const {
  TStatement st(*FConnection, "select Value1 from ProjectInfo where [Name]='CalcWarnings'");
  std::vector<std::string> lines;
  if (!st.Step()) return lines;
  const std::string text = st.GetText(0);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void TProject::SetCalcWarnings(const std::vector<std::string>& lines) {
  CheckWritable();
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  FConnection->Execute("insert or replace into ProjectInfo (Name, Value1, Value2) values ('CalcWarnings', ?, 0)", text);
}

std::string TProject::CurProjectName() const {
  TStatement st(*FConnection, "select Value1 from ProjectInfo where [Name]='项目名称'");
  return st.Step() ? st.GetText(0) : std::string();
}

void TProject::SetMaxUndoRedoLimit(int v) {
  FUndoCmds.SetMaxLimit(v);
  FRedoCmds.SetMaxLimit(v);
}

bool TParamsChanged::Contains(int paramId) const {
  return std::find(ParamIDs.begin(), ParamIDs.end(), paramId) != ParamIDs.end();
}

namespace {
bool ChangesInputs(const ICommand& cmd) { return dynamic_cast<const IKeepsResults*>(&cmd) == nullptr; }
}  // namespace

void TProject::RunEdit(const std::function<void()>& edit, TChangeKind kind, bool inputsChange) {
  TTransaction tr(*FConnection);
  if (FParamManager) FParamManager->BeginChangeLog();
  try {
    edit();
    if (inputsChange) {
      EditStep("需要重新计算");
      if (FNeedCalCache != 1 || tr.Joined()) SetNeedCal(true);
    }
    tr.Commit();
  } catch (...) {
    if (FParamManager) FParamManager->EndChangeLog();
    FNeedCalCache = -1;
    if (!tr.Joined()) {
      tr.Rollback();
      // Memory follows the file again: the parameters as they were.
      if (FParamManager) FParamManager->ReloadValues();
    }
    throw;
  }
  if (!FParamManager) return;
  const TParamsChanged change{kind, FParamManager->EndChangeLog()};
  if (FViewListener && !change.ParamIDs.empty()) FViewListener->OnParamsChanged(change);
}

void TProject::SaveCopyTo(const std::string& target, const std::string& programKey) {
  FConnection->BackupTo(target, programKey);  // protected the same way when this file is
}

void TProject::Rekey(const std::optional<TProjectKey>& newKey, const std::string& programKey,
                     const std::function<void(int)>& stepHook) {
  auto step = [&](int n) {
    if (stepHook) stepHook(n);
  };
  const std::string file = FFileName, temp = RekeyTempName(file), backup = RekeyBackupName(file);
  auto openKeyed = [&](const std::string& path) {
    return newKey ? std::make_unique<TDatabase>(path, *newKey) : std::make_unique<TDatabase>(path, programKey);
  };
  auto checked = [&](TDatabase& db) {
    std::string pwd;
    TStatement st(db, "PRAGMA quick_check");
    if (!st.Step() || st.GetText(0) != "ok" || !HasProjectRows(db, pwd))
      throw EDatabaseError(11, "the re-encrypted copy of " + file + " does not check");
  };
  // 1: the new file beside the old one, synced by its last commit.  The
  // password lives in the key now: a hash stored by an earlier version goes.
  step(1);
  if (newKey) FConnection->BackupTo(temp, *newKey);
  else FConnection->BackupUnprotectedTo(temp, programKey);
  {
    auto copy = openKeyed(temp);
    copy->Execute("update ProjectInfo set Value1='' where Name='PassWord'");
    checked(*copy);
  }
  // The replacement keeps the file's permissions, and its owner and group
  // where this process may set them (the owner only as root; a group change
  // that is not allowed leaves the new file's group).
  if (unsigned mode = 0; platform::FileMode(file, mode)) {
    if (!platform::SetFileMode(temp, mode)) {
      std::error_code removeError;
      std::filesystem::remove(PathFromUtf8(temp), removeError);
      throw EDatabaseError(3, "cannot set the permissions of " + temp);
    }
    platform::CopyOwner(file, temp);
  }
  // 2: the old connection closes, folding its log into the old file, so no
  // log of the old file is left for the new one.
  step(2);
  if (FParamManager) FParamManager->DropPreparedStatements();
  FConnection->Close();
  // 3: the old file is kept under a second name until the new one checks.
  step(3);
  std::error_code ec;
  std::filesystem::remove(PathFromUtf8(backup), ec);
  std::filesystem::create_hard_link(PathFromUtf8(file), PathFromUtf8(backup), ec);
  if (ec) std::filesystem::copy_file(PathFromUtf8(file), PathFromUtf8(backup), ec);
  // 4: the atomic switch.
  step(4);
  const bool renamed = platform::ReplaceFile(temp, file);
  if (renamed) SyncFolderOf(file);
  // 5: the new file opened and checked, or the old one back.
  step(5);
  // The lock moves to the new file before any connection to it opens.
  std::unique_ptr<TDatabase> fresh;
  try {
    if (!renamed) throw EDatabaseError(14, "cannot rename " + temp);
    if (!FLock.Acquire(file, TFileLock::TMode::lmExclusive, kBusyWaitMs)) throw EProjectOpenError(kProjectBusyMessage);
    fresh = openKeyed(file);
    checked(*fresh);
  } catch (...) {
    fresh.reset();
    if (renamed && platform::ReplaceFile(backup, file)) SyncFolderOf(file);
    FLock.Acquire(file, TFileLock::TMode::lmExclusive, kBusyWaitMs);
    auto old = FKey ? std::make_unique<TDatabase>(file, *FKey) : std::make_unique<TDatabase>(file, programKey);
    FConnection->Swap(*old);
    FConnection->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    std::filesystem::remove(PathFromUtf8(temp), ec);
    throw;
  }
  FConnection->Swap(*fresh);
  FConnection->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
  FKey = newKey;
  std::filesystem::remove(PathFromUtf8(backup), ec);
}

void TProject::Record(const std::shared_ptr<ICommand>& cmd) {
  CheckWritable();
  RunEdit([&] { cmd->Execute(); }, TChangeKind::ckDo, ChangesInputs(*cmd));
  FUndoCmds.Push(cmd, true);
  if (FViewListener) FViewListener->OnCommandRecorded();
}

bool TProject::Undo() {
  ICommandPtr c = FUndoCmds.Peek();
  if (!c) return false;
  CheckWritable();
  RunEdit([&] { c->UnExecute(); }, TChangeKind::ckUndo, ChangesInputs(*c));  // a failing undo leaves the command where it was
  FUndoCmds.Pop();
  FRedoCmds.Push(c, false);
  return true;
}

bool TProject::Redo() {
  ICommandPtr c = FRedoCmds.Peek();
  if (!c) return false;
  CheckWritable();
  RunEdit([&] { c->Execute(); }, TChangeKind::ckRedo, ChangesInputs(*c));
  FRedoCmds.Pop();
  FUndoCmds.Push(c, false);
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
    if (FileKeying(fileName) != TFileKeying::fkProgramKey) return false;
    // A file that cannot be written is read without making log files beside it.
    TDatabase db(fileName, FConfig.DatabaseKey(), OpenModeFor(fileName, true));
    return HasProjectRows(db, pwd);
  } catch (const std::exception& e) {
    why = OpenFailureMessage(e, fileName);
    return false;
  }
}

bool TProjects::ProjectIsValid(const std::string& fileName, const TProjectKey& key) const {
  try {
    TDatabase db(fileName, key, OpenModeFor(fileName, true));
    std::string pwd;
    return HasProjectRows(db, pwd);
  } catch (...) {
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
  if (!std::filesystem::is_regular_file(PathFromUtf8(fileName))) {
    Common::MsgBox("该项目文件不存在或者可能被删除！", mtInfo);
    return nullptr;
  }
  // How the file is keyed shows in its first bytes: a protected file is
  // checked once its password has unlocked the key.
  const TFileKeying keying = FileKeying(fileName);
  const std::optional<TProtectedHeader> header =
      keying == TFileKeying::fkProtected ? ReadProtectedHeader(fileName) : std::nullopt;
  std::string pwd, why;
  if (keying == TFileKeying::fkProtected ? !header : !ProjectIsValid(fileName, pwd, why)) {
    Common::MsgBox(why.empty() ? "无效的项目文件！" : why, mtInfo);
    return nullptr;
  }
  if (!CheckRoomForAnother()) return nullptr;
  if (FindProject(fileName)) {
    Common::MsgBox("该项目文件已经打开！", mtInfo);
    return nullptr;
  }
  std::optional<TProjectKey> key;
  std::string legacyPassword;  // the password of a file protected by a stored hash only
  if (header) {
    if (!prompt || !prompt->CheckPassword(fileName, Throttled(fileName, [&](const std::string& entered) {
                                            key = UnlockProjectKey(*header, entered);
                                            return key.has_value();
                                          })))
      return nullptr;
    if (!ProjectIsValid(fileName, *key)) {
      Common::MsgBox("无效的项目文件！", mtInfo);
      return nullptr;
    }
  } else if (!pwd.empty()) {
    if (!prompt || !prompt->CheckPassword(fileName, Throttled(fileName, [&](const std::string& entered) {
                                            legacyPassword = entered;
                                            return VerifyPassword(entered, pwd);
                                          })))
      return nullptr;
  }

  auto project = std::make_unique<TProject>(FConfig.MaxUndoRedoLimit());
  TProject* raw = project.get();
  TProject* previous = FActiveProject;
  try {
    raw->OpenProject(NormalPath(fileName), FConfig.DatabaseKey(), readOnly, key ? &*key : nullptr);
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
  // What an interrupted re-encryption left beside the file: the file itself
  // has just opened and checked.
  std::error_code ec;
  std::filesystem::remove(PathFromUtf8(TProject::RekeyTempName(raw->FileName())), ec);
  std::filesystem::remove(PathFromUtf8(TProject::RekeyBackupName(raw->FileName())), ec);
  if (!legacyPassword.empty() && !raw->ReadOnly()) {
    // A file of an earlier version was protected by a stored hash only and
    // reads with the program key: encrypt it with its password now.
    try {
      raw->Rekey(NewProjectKey(legacyPassword, FConfig.RecoveryPassword()), FConfig.DatabaseKey());
    } catch (const std::exception&) {
      // A read-only file stays as it was; it opens as before.
    }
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
    // Written in the journal mode every editing open uses, so that the
    // first edit, or a refused one, does not rewrite the file's header.
    db.Exec("PRAGMA journal_mode=WAL;");
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ravo

namespace ravo {

std::string ChangeProjectPassword(TProject& project, const TSysConfig& config, const std::string& oldPassword,
                                  const std::string& newPassword, const std::string& confirmPassword,
                                  const std::function<void(int)>& stepHook,
                                  const std::function<bool()>& confirmUnrecoverable) {
  std::string stored;
  bool hasRow = false;
  {
    TStatement st(project.Connection(), " Select[Name] ,[Value1] , [Value2]  from ProjectInfo where Name='PassWord' ");
    if (st.Step()) {
      hasRow = true;
      stored = st.GetText(st.ColumnIndex("Value1"));
    }
  }
  const std::string& file = project.FileName();
  if (project.ReadOnly()) return kProjectReadOnlyMessage;
  bool oldFits;
  if (project.IsProtected()) {
    const auto header = ReadProtectedHeader(file);
    oldFits = header && Throttled(file, [&](const std::string& e) { return UnlockProjectKey(*header, e).has_value(); })(
                            oldPassword);
  } else if (stored.empty()) {
    oldFits = oldPassword.empty();
  } else {
    oldFits = Throttled(file, [&](const std::string& e) { return VerifyPassword(e, stored); })(oldPassword);
  }
  if (!oldFits) return "原密码错误，请重新输入！";
  if (newPassword != confirmPassword) return "输入密码和确认应一致，请重新输入！";
  if (!hasRow) return "无效的项目文件！";
  if (newPassword.empty() && !project.IsProtected()) {
    // Keyed with the program key already: only a hash of an earlier version goes.
    if (!stored.empty()) project.Connection().Execute("update ProjectInfo set Value1='' where Name='PassWord'");
    return {};
  }
  // Only now, with the old password known to fit, is the user asked
  // whether to protect a file no recovery password will open.
  if (!newPassword.empty() && config.RecoveryPassword().empty() && confirmUnrecoverable && !confirmUnrecoverable())
    return kProtectCancelled;
  std::optional<TProjectKey> key;
  if (!newPassword.empty()) key = NewProjectKey(newPassword, config.RecoveryPassword());
  project.Rekey(key, config.DatabaseKey(), stepHook);
  return {};
}

bool IsProtectedProjectFile(const std::string& fileName, const std::string& programKey) {
  if (!std::filesystem::is_regular_file(PathFromUtf8(fileName))) return false;
  if (FileKeying(fileName) != TFileKeying::fkProgramKey) return true;
  try {
    TDatabase db(fileName, programKey);
    if (!db.TableExists("ProjectInfo")) return false;
    TStatement st(db, "select Value1 from ProjectInfo where Name='PassWord'");
    return st.Step() && !st.GetText(0).empty();
  } catch (...) {
    return false;
  }
}

bool ProtectedProjectAccepts(const std::string& fileName, const std::string& programKey, const std::string& password) {
  return Throttled(fileName, [&](const std::string& entered) {
    if (auto header = ReadProtectedHeader(fileName)) return UnlockProjectKey(*header, entered).has_value();
    try {
      TDatabase db(fileName, programKey);
      TStatement st(db, "select Value1 from ProjectInfo where Name='PassWord'");
      return st.Step() && VerifyPassword(entered, st.GetText(0));
    } catch (...) {
      return false;
    }
  })(password);
}

}  // namespace ravo
