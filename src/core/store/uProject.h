// Open projects: one TProject per open file (its connection, undo and redo
// stacks and managers) and the registry of open projects with its active
// project, through which the GUI and the CLI choose what an action acts on.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "uCommand.h"
#include "uProjectKey.h"
#include "uProjectModel.h"
#include "uPubFunc.h"
#include "uTypes.h"

namespace ravo {

class TDatabase;
class TParamManager;
class TSysConfig;
class TFormulaManager;
class TProjectCalc;
class TSensitiveManager;

/// What a recorded edit, its undo or its redo changed: the IDs of every
/// parameter whose value, per-year value or display name it wrote (once
/// each, in the order first written).  The core says only what changed;
/// each view decides what to reload and how to lay itself out.
enum class TChangeKind { ckDo, ckUndo, ckRedo };
struct TParamsChanged {
  TChangeKind Kind = TChangeKind::ckDo;
  std::vector<int> ParamIDs;
  bool Contains(int paramId) const;
};

/// Said when a project file is held by another program (or window).
inline constexpr char kProjectBusyMessage[] = "当前项目已经被占用（可能已在其他程序中打开），请关闭后再试！";
/// Said when an edit is tried on a project opened read-only.
inline constexpr char kProjectReadOnlyMessage[] = "项目文件是只读的（文件或所在文件夹不可写），不能修改！";

/// An edit was tried on a project opened read-only.
class EProjectReadOnly : public std::runtime_error {
public:
  EProjectReadOnly() : std::runtime_error(kProjectReadOnlyMessage) {}
};

class IViewRefreshListener {
public:
  virtual ~IViewRefreshListener() = default;
  /// After an edit, an undo or a redo committed.
  virtual void OnParamsChanged(const TParamsChanged& change) = 0;
  /// A command was recorded on the undo stack (the undo/redo actions and
  /// their hints may change).
  virtual void OnCommandRecorded() {}
};

/// Whether an entered password opens the file (its own password, or the
/// recovery password it was protected for).  A wrong password costs the
/// growing wait of TPasswordThrottle.
using TPasswordCheck = std::function<bool(const std::string& entered)>;

/// Asks the user for the password of a protected project.
class IPasswordPrompt {
public:
  virtual ~IPasswordPrompt() = default;
  /// Asks for the password of `fileName` and hands each entry to `accepts`;
  /// true once an entry was accepted, false when the user gives up.
  virtual bool CheckPassword(const std::string& fileName, const TPasswordCheck& accepts) = 0;
};

class TProject {
public:
  explicit TProject(int maxUndoRedoLimit = 5);
  ~TProject();
  TProject(const TProject&) = delete;
  TProject& operator=(const TProject&) = delete;

  /// How long opening waits for a file another program holds before it
  /// refuses with kProjectBusyMessage.
  static constexpr int kBusyWaitMs = 2000;

  /// Takes the file lock (shared for `readOnly`, else exclusive), connects
  /// to the file, brings it to the current catalogue version and reads its
  /// ownership kind.  A file that cannot be written (read-only file or
  /// folder) is opened read-only whatever `readOnly` says.  A protected file
  /// is opened with `key` (its unlocked file key, kept for the session), any
  /// other with the program key `databaseKey`.  Throws EProjectOpenError
  /// (busy, newer version, failed upgrade) or EDatabaseError when the file
  /// cannot be opened.
  void OpenProject(const std::string& fileName, const std::string& databaseKey, bool readOnly = false,
                   const TProjectKey* key = nullptr);
  /// Creates the calculation command, the parameter manager and the formula
  /// registry for this project's sort and type, and loads every parameter
  /// with its routine bound.
  void LoadModel();

  TUndoRedo& UndoCmds() { return FUndoCmds; }
  TUndoRedo& RedoCmds() { return FRedoCmds; }
  TDatabase& Connection() const { return *FConnection; }
  const std::string& FileName() const { return FFileName; }
  TModuleInfo CurModule() const { return FCurModule; }
  void SetCurModule(TModuleInfo m) { FCurModule = m; }
  TParamManager* ParamManager() const { return FParamManager.get(); }
  TFormulaManager* FormulaManager() const { return FModel ? FModel->Formula() : nullptr; }
  TProjectCalc* CalcManager() const { return FModel ? FModel->Calc() : nullptr; }
  TSensitiveManager* SensitiveManager() const { return FModel ? FModel->Sensitivity() : nullptr; }
  TProjectSort ProjectSort() const { return FProjectSort; }
  TProjectType ProjectType();
  bool NeedCal() const;
  void SetNeedCal(bool v);
  /// The warnings stored with the last saved calculation (ProjectInfo row
  /// "CalcWarnings", one line each in Value1); empty when there are none or
  /// the file has no such row yet.
  std::vector<std::string> CalcWarnings() const;
  /// Replaces the stored warnings (the row is added when missing).
  void SetCalcWarnings(const std::vector<std::string>& lines);
  std::string CurProjectName() const;
  void SetMaxUndoRedoLimit(int v);

  /// Opened for reading only: every edit is refused with
  /// kProjectReadOnlyMessage, a calculation is not saved.
  bool ReadOnly() const { return FReadOnly; }
  /// Another connection has committed to the file since it was loaded: what
  /// this project holds in memory may no longer be what is stored.
  bool ChangedElsewhere() const;
  /// Whether the file is protected (encrypted with its own key).
  bool IsProtected() const { return FKey.has_value(); }
  /// Writes a copy of the project to `target` keyed as this file is: a
  /// protected project's copy has its header and opens with the same
  /// passwords; any other is keyed with `programKey`.
  void SaveCopyTo(const std::string& target, const std::string& programKey);
  /// Re-encrypts the file with `newKey` (nullopt: the program key) and goes
  /// on with it.  The new file is written beside the old one, opened and
  /// checked, and renamed onto it; the old file stays as a backup
  /// ("<file>.old~") until the renamed file has been opened and checked.
  /// A kill at any moment leaves a file that opens with the old or the new
  /// key.  `stepHook` (tests) is called with the step number 1–5 before
  /// each step that touches the disk.
  void Rekey(const std::optional<TProjectKey>& newKey, const std::string& programKey,
             const std::function<void(int step)>& stepHook = {});
  /// Leftovers of a re-encryption that did not finish.
  static std::string RekeyTempName(const std::string& fileName) { return fileName + ".rekey~"; }
  static std::string RekeyBackupName(const std::string& fileName) { return fileName + ".old~"; }

  /// Executes a new command and pushes it on the undo stack (clearing the
  /// redo stack); the results are then out of date (unless the command is
  /// an IKeepsResults).  Throws
  /// EProjectReadOnly on a read-only project.
  void Record(const std::shared_ptr<ICommand>& cmd);
  /// Undo / redo of the last command; false when there is nothing to do.
  bool Undo();
  bool Redo();
  /// "撤销：…" / "重做：…", empty for an empty stack.
  std::string UndoHint() const;
  std::string RedoHint() const;

  /// Called by commands between the steps of an edit (the value, the rows
  /// that depend on it, the "NeedCal" flag).  A test hook that throws here
  /// shows that an interrupted edit leaves nothing behind: every edit runs
  /// in one transaction.
  void EditStep(const std::string& step) {
    if (FEditStepHook) FEditStepHook(step);
  }
  void SetEditStepHook(std::function<void(const std::string&)> hook) { FEditStepHook = std::move(hook); }

  void SetViewListener(IViewRefreshListener* l) { FViewListener = l; }

  /// Scalar / year `index` of a named parameter (throws EParamNotFound).
  Extended GetValueByName(const std::string& name) const;
  Extended GetArrayByName(const std::string& name, int index) const;

private:
  // The file lock goes after the connection is closed: closing another
  // descriptor of the file would drop SQLite's own locks on it.
  TFileLock FLock;
  TUndoRedo FUndoCmds;
  TUndoRedo FRedoCmds;
  std::unique_ptr<TDatabase> FConnection;
  std::optional<TProjectKey> FKey;  // the unlocked key of a protected file
  std::string FFileName;
  TModuleInfo FCurModule = miBaseInfo;
  std::unique_ptr<TParamManager> FParamManager;
  /// The routines, the run and the sensitivity analysis, made above the
  /// store (uProjectModel.h); the parameters outlive it.
  std::unique_ptr<IProjectModel> FModel;
  TProjectSort FProjectSort = psSole;
  TProjectType FProjectType = ptUnType;
  IViewRefreshListener* FViewListener = nullptr;
  std::function<void(const std::string&)> FEditStepHook;
  /// Runs one edit (execute, undo or redo) and marks the results out of
  /// date in one transaction; on any failure the file and the parameters
  /// in memory stay as they were.
  /// Runs an edit, an undo or a redo in one transaction and, once it
  /// committed, tells the view listener which parameters it changed.
  void RunEdit(const std::function<void()>& edit, TChangeKind kind, bool inputsChange = true);
  mutable int FNeedCalCache = -1;  // -1 unknown, else the stored flag
  bool FReadOnly = false;
  long long FLoadedDataVersion = 0;
  void CheckWritable() const;
};

class TProjects {
public:
  static constexpr int kMaxProjects = 5;

  explicit TProjects(TSysConfig& config);
  ~TProjects();

  TSysConfig& Config() const { return FConfig; }
  TProject* ActiveProject() const { return FActiveProject; }
  void SetActiveProject(TProject* p) { FActiveProject = p; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TProject* Items(int i) const { return FItems[static_cast<size_t>(i)].get(); }
  /// Whether another project can be opened; when not, says so
  /// ("程序不能同时打开超过5个项目文件！").
  bool CheckRoomForAnother() const;

  /// The validity rule of a project file: it opens with the database key,
  /// has every table of a project, and a "PassWord" row whose Value2 is 1.
  /// `pwd` receives the stored password hash (files of earlier versions
  /// protected by a hash only).  Any error gives false; so does a protected
  /// file, which cannot be checked without its key.
  bool ProjectIsValid(const std::string& fileName, std::string& pwd) const;
  /// As above; `why` receives what to tell the user when the file could not
  /// be read for a reason other than its content (a full disk, a busy file),
  /// else it is left empty.
  bool ProjectIsValid(const std::string& fileName, std::string& pwd, std::string& why) const;
  /// The same rule for a protected file with its unlocked key.
  bool ProjectIsValid(const std::string& fileName, const TProjectKey& key) const;
  /// The open project of that file, the path compared ignoring case.
  TProject* FindProject(const std::string& fileName) const;
  void SetMaxUndoRedoLimit(int v);

  /// The whole open procedure with its checks and messages; the new project
  /// becomes active and is loaded.  nullptr when any check fails (the
  /// registry is then unchanged).  `prompt` may be null for an unprotected
  /// project; a protected one without a prompt is not opened.  How a file
  /// is keyed is read from its first bytes: a protected file's password
  /// unlocks its key before anything inside it is read.  A file of an
  /// earlier version protected by a stored hash only is re-encrypted with
  /// its password once it has been opened (for editing).
  /// `readOnly`: for reading and reporting only (a shared lock; edits are
  /// refused).
  TProject* OpenProject(const std::string& fileName, IPasswordPrompt* prompt, bool readOnly = false);
  /// Removes and destroys the project; the next project (or none) becomes active.
  void CloseProject(TProject* p);

private:
  TSysConfig& FConfig;
  std::vector<std::unique_ptr<TProject>> FItems;
  TProject* FActiveProject = nullptr;
};

/// Writes the identity of a freshly copied project file: name, GUID,
/// ownership kind, plant type, and for PV its tariff and full-load hours.
/// Values are bound, so any project name is safe.  False on any error.
bool InitProject(const std::string& fileName, TProjectSort sort, TProjectType type, const std::string& projectName,
                 const std::string& databaseKey);

}  // namespace ravo

namespace ravo {

/// Said before a project is protected while no recovery password is set.
inline constexpr char kNoRecoveryWarning[] = "未设置恢复密码：忘记项目密码后，该项目将无法打开，也无法恢复！";

/// The password dialog's rule on an open project: the old password must
/// open the file (an empty old password fits a project without one; the
/// recovery password fits a file protected for it); new and confirmation
/// must be equal.  A new password re-encrypts the file with a key derived
/// from it (and for the recovery password of `config`, when one is set);
/// an empty new password re-encrypts it with the program key.  Returns the
/// message to show, or empty on success.  A refused change leaves the file
/// untouched.  `confirmUnrecoverable`, when given, is asked once the old
/// password and the confirmation have been checked and a new password would
/// protect the file while no recovery password is set (kNoRecoveryWarning);
/// false returns kProtectCancelled and changes nothing.
std::string ChangeProjectPassword(TProject& project, const TSysConfig& config, const std::string& oldPassword,
                                  const std::string& newPassword, const std::string& confirmPassword,
                                  const std::function<void(int step)>& stepHook = {},
                                  const std::function<bool()>& confirmUnrecoverable = {});
/// What ChangeProjectPassword returns when the user declined to protect a
/// project that no recovery password could open.
inline constexpr char kProtectCancelled[] = "未加密：已取消。";

/// Whether `fileName` is a protected project, so that replacing it needs its
/// password: a file with the header of a protected project, or a project of
/// an earlier version with a stored password hash.
bool IsProtectedProjectFile(const std::string& fileName, const std::string& programKey);
/// Whether `password` opens the protected project `fileName` (counted by
/// TPasswordThrottle like any attempt).
bool ProtectedProjectAccepts(const std::string& fileName, const std::string& programKey, const std::string& password);

}  // namespace ravo
