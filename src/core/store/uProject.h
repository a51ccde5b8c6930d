// Open projects: one TProject per open file (its connection, undo and redo
// stacks and managers) and the registry of open projects with its active
// project, through which the GUI and the CLI choose what an action acts on.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "uCommand.h"
#include "uPubFunc.h"
#include "uTypes.h"

namespace ravo {

class TDatabase;
class TParamManager;
class TSysConfig;
class TFormulaManager;
class TProjectCalc;
class TSensitiveManager;

/// What a command asks of the input views: the view (by its class name),
/// the operation, and the value just set.  The core only says what changed;
/// the GUI does the rebuilding.
struct TViewRefresh {
  std::string Frame;
  std::string Operation;
  Extended Arg = 0;
  int ParamID = 0;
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
  virtual void OnViewRefresh(const TViewRefresh& r) = 0;
  /// A command was recorded on the undo stack (the undo/redo actions and
  /// their hints may change).
  virtual void OnCommandRecorded() {}
};

/// Asks the user for the password of a protected project.
class IPasswordPrompt {
public:
  virtual ~IPasswordPrompt() = default;
  /// `storedHash` is the project's stored password hash; true when the
  /// user entered it (or the master password).
  virtual bool CheckPassword(const std::string& storedHash) = 0;
};

/// Whether `entered` opens a project whose password hash is `storedHash`:
/// the project's own password or the master password of the settings.
bool PasswordAccepted(const std::string& entered, const std::string& storedHash, const TSysConfig& config);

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
  /// folder) is opened read-only whatever `readOnly` says.  Throws
  /// EProjectOpenError (busy, newer version, failed upgrade) or
  /// EDatabaseError when the file cannot be opened.
  void OpenProject(const std::string& fileName, const std::string& databaseKey, bool readOnly = false);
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
  TFormulaManager* FormulaManager() const { return FFormulaManager.get(); }
  TProjectCalc* CalcManager() const { return FCalcManager.get(); }
  TSensitiveManager* SensitiveManager() const { return FSensitiveManager.get(); }
  TProjectSort ProjectSort() const { return FProjectSort; }
  TProjectType ProjectType();
  bool NeedCal() const;
  void SetNeedCal(bool v);
  std::string CurProjectName() const;
  void SetMaxUndoRedoLimit(int v);

  /// Opened for reading only: every edit is refused with
  /// kProjectReadOnlyMessage, a calculation is not saved.
  bool ReadOnly() const { return FReadOnly; }
  /// Another connection has committed to the file since it was loaded: what
  /// this project holds in memory may no longer be what is stored.
  bool ChangedElsewhere() const;

  /// Executes a new command and pushes it on the undo stack (clearing the
  /// redo stack); the results are then out of date.  Throws
  /// EProjectReadOnly on a read-only project.
  void Record(const std::shared_ptr<ICommand>& cmd);
  /// Undo / redo of the last command; false when there is nothing to do.
  bool Undo();
  bool Redo();
  /// "撤销：…" / "重做：…", empty for an empty stack.
  std::string UndoHint() const;
  std::string RedoHint() const;

  void SetViewListener(IViewRefreshListener* l) { FViewListener = l; }
  void NotifyView(const std::string& frame, const std::string& operation, Extended arg = 0, int paramId = 0);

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
  std::string FFileName;
  TModuleInfo FCurModule = miBaseInfo;
  std::unique_ptr<TProjectCalc> FCalcManager;
  std::unique_ptr<TParamManager> FParamManager;
  std::unique_ptr<TFormulaManager> FFormulaManager;
  std::unique_ptr<TSensitiveManager> FSensitiveManager;
  TProjectSort FProjectSort = psSole;
  TProjectType FProjectType = ptUnType;
  IViewRefreshListener* FViewListener = nullptr;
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
  /// `pwd` receives the stored password hash.  Any error gives false.
  bool ProjectIsValid(const std::string& fileName, std::string& pwd) const;
  /// As above; `why` receives what to tell the user when the file could not
  /// be read for a reason other than its content (a full disk, a busy file),
  /// else it is left empty.
  bool ProjectIsValid(const std::string& fileName, std::string& pwd, std::string& why) const;
  /// The open project of that file, the path compared ignoring case.
  TProject* FindProject(const std::string& fileName) const;
  void SetMaxUndoRedoLimit(int v);

  /// The whole open procedure with its checks and messages; the new project
  /// becomes active and is loaded.  nullptr when any check fails (the
  /// registry is then unchanged).  `prompt` may be null for an unprotected
  /// project; a protected one without a prompt is not opened.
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

/// The password dialog's rule on a project's connection: the old password
/// must match the stored one (an empty old password fits a project without
/// one); new and confirmation must be equal; an empty new password removes
/// the protection.  Returns the message to show, or empty on success (the
/// new hash is then stored at once).
std::string ChangeProjectPassword(TDatabase& db, const std::string& oldPassword, const std::string& newPassword,
                                  const std::string& confirmPassword);

}  // namespace ravo
