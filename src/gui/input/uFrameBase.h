// The base of the input frames: what every frame shares — its project and
// settings, the commit of a focused edit by a click on the background,
// binding of edits, radio buttons and check boxes to parameters, the
// per-year tables, following the parameter changes the project announces — and the
// registry through which frame classes make themselves known to the
// navigator.
#pragma once

#include <QFrame>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"
#include "uPublicFunction.h"
#include "uYearGrid.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace ravo::gui {

class TFrmProjectInfo;
class TFrameBase;

/// What a frame is made with: its project, the settings, and the navigator
/// it lives in (nullptr for a frame shown on its own).
struct TFrameContext {
  TProject* Project = nullptr;
  TSysConfig* Config = nullptr;
  TFrmProjectInfo* Info = nullptr;
};

/// How an edit shows its parameter: the general float format, the stored
/// value as its text (the same here: the store keeps numbers), or an
/// integer (counts).
enum class TEditText { etGeneral, etStoredText, etInteger };
using enum TEditText;

/// The binding of one edit box to one parameter.
struct TEditBinding {
  std::string Param{};                               ///< parameter name
  TKeyFilter Filter = kfSignedDecimal;               ///< key filter
  int MaxLength = 12;                                ///< maximum text length (0: none)
  TParamUpdateClass Class = UpdateClass<TParamUpdate>;  ///< command class of the commit
  TEditText Text = etGeneral;
  /// Validations of a valid number v, run before recording.  Return true
  /// to record; on a failure call FailRestoring or FailKeeping and return
  /// their false.
  std::function<bool(Extended v)> Check = {};
  /// After the commit recorded (or found nothing to record).
  std::function<void(Extended v, bool recorded)> After = {};
};

/// A bound edit: loads its parameter and commits on Enter and on leaving.
class TParamEdit : public QObject {
  Q_OBJECT
public:
  TParamEdit(TFrameBase& frame, QLineEdit* edit, int paramId, TEditBinding binding, bool displayName);
  QLineEdit* Edit() const { return FEdit; }
  int ParamID() const { return FParamID; }
  const TEditBinding& Binding() const { return FBinding; }
  /// Shows the parameter's current value (or display name).
  void Load();
  /// The commit (Enter and leaving the edit): false when the text was
  /// restored or a validation failed.
  bool Commit();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TFrameBase& FFrame;
  QLineEdit* FEdit;
  int FParamID;
  TEditBinding FBinding;
  bool FDisplayName;
  bool FCommitting = false;
};

/// A group of radio buttons for one mode parameter: button i stands for
/// Values[i] (0, 1, … when not given).
class TParamRadios : public QObject {
  Q_OBJECT
public:
  /// How the choice is recorded: through SaveParam with the class, or as a
  /// TParamUpdate the frame builds itself (an old value of 0 recorded as
  /// empty).
  enum TRecord { rrSaveParam, rrOwnCommand };
  TParamRadios(TFrameBase& frame, std::vector<QAbstractButton*> buttons, int paramId, std::vector<int> values,
               TParamUpdateClass cls, TRecord record, std::function<void(int value)> onSwitch);
  /// Selects the button of the stored value with the handlers detached.
  void Load();
  int Value() const;
  int ParamID() const { return FParamID; }
  const std::vector<QAbstractButton*>& Buttons() const { return FButtons; }

private:
  void Clicked(int index);
  TFrameBase& FFrame;
  std::vector<QAbstractButton*> FButtons;
  int FParamID;
  std::vector<int> FValues;
  TParamUpdateClass FClass;
  TRecord FRecord;
  std::function<void(int)> FOnSwitch;
  bool FLoading = false;
};

/// Options of a per-year table.
struct TYearTableOptions {
  int NameWidth = 200;
  QString NameTitle = {};     ///< "名称" in the frames that title the name column
  QString NameSuffix = {};    ///< appended to every ShowName ("（kW）")
  bool EditableName = false;  ///< names recorded with SaveParamDisplayName
  bool ValueColumn = false;   ///< one "Value" column (same every year) instead of years
  QString ValueTitle = QStringLiteral("值");
  int Frozen = 1;             ///< frozen leading columns
  /// The frame's own update handler of the year (or Value) columns; empty:
  /// the shared rule (an empty text or a number).
  std::function<bool(int row, int column, const QString& text)> UpdateData = {};
};

class TFrameBase : public QFrame {
  Q_OBJECT
public:
  explicit TFrameBase(const TFrameContext& context, QWidget* parent = nullptr);
  ~TFrameBase() override;

  TProject& Project() const { return *FContext.Project; }
  TParamManager& PM() const { return *FContext.Project->ParamManager(); }
  TSysConfig& Config() const { return *FContext.Config; }
  /// The navigator; nullptr for a frame shown on its own.
  TFrmProjectInfo* Info() const { return FContext.Info; }
  const TFrameContext& Context() const { return FContext; }

  // ---- life of a frame
  /// Binds every control, loads the values, builds the tables.  Called once
  /// after construction (MakeFrame); frames may call it again to reload.
  virtual void Init() {}
  /// Rebuilds the frame's table(s) from the parameters.
  virtual void LoadTable() {}
  /// Rebuilds what depends on the periods or the year captions; LoadTable
  /// unless the frame says otherwise.
  virtual void RefreshTable() { LoadTable(); }

  // ---- following the stored values
  /// What an edit, its undo or its redo changed (the project announces it
  /// once the edit committed): when it touches a parameter the frame shows
  /// or lays itself out by, the frame reloads (Reload).
  virtual void ParamsChanged(const TParamsChanged& change);
  /// Whether the change touches this frame: a bound edit, radio group or
  /// check box, a row of one of its tables, a period (the year columns),
  /// or a parameter declared with DependsOn.
  bool Follows(const TParamsChanged& change) const;
  /// Shows the stored values again and re-derives what depends on them:
  /// every bound edit, radio group (whose switch handler shows the panels
  /// of the stored mode) and check box (likewise), then RefreshTable,
  /// which rebuilds a table only where its rows or columns changed.
  /// Frames with more to derive override and call it.
  virtual void Reload();
  /// Parameters bound to no control of this frame whose value still
  /// decides what it shows (a count of partners that sets its rows).
  void DependsOn(std::initializer_list<const char*> names);

  // ---- binding
  /// Binds an edit to a number parameter (see TEditBinding).  The edit gets
  /// the key filter, the maximum length, Tag = the parameter's ID, and the
  /// parameter's value.  Throws EParamNotFound for an unknown name.
  TParamEdit* BindEdit(QLineEdit* edit, const TEditBinding& binding);
  /// Binds an edit to a parameter's display name: any character, the
  /// commit records SaveParamDisplayName with the class.
  TParamEdit* BindNameEdit(QLineEdit* edit, const std::string& param,
                           TParamUpdateClass cls = UpdateClass<TParamUpdate>, int maxLength = 0);
  /// Binds radio buttons to a mode parameter; `onSwitch` shows or hides the
  /// frame's panels (called on load and, before recording, on a click).
  TParamRadios* BindRadios(std::vector<QAbstractButton*> buttons, const std::string& param,
                           TParamUpdateClass cls = UpdateClass<TParamUpdate>,
                           std::function<void(int value)> onSwitch = {}, std::vector<int> values = {},
                           TParamRadios::TRecord record = TParamRadios::rrSaveParam);
  /// Binds a check box to a flag parameter: ticked = 1, else 0.  `onChange`
  /// shows what the flag switches on (called on a click before recording,
  /// and by Reload with the stored flag).
  void BindCheckBox(QCheckBox* box, const std::string& param, TParamUpdateClass cls = UpdateClass<TParamUpdate>,
                    std::function<void(bool)> onChange = {});
  /// The bound edit of a parameter (nullptr if none).
  TParamEdit* EditOf(QLineEdit* edit) const;
  const std::vector<TParamEdit*>& Edits() const { return FEdits; }

  /// Validation failures (the two shapes): show `message`, keep the focus
  /// in the edit, record nothing.  Restoring puts the stored value back,
  /// keeping leaves the wrong text for the user to correct.  Both return
  /// false, for `return FailRestoring(…)` in a Check.
  bool FailRestoring(QLineEdit* edit, const std::string& message);
  bool FailKeeping(QLineEdit* edit, const std::string& message);

  // ---- per-year tables
  /// A grid prepared for a per-year table (row height, titles, colours),
  /// recording year cells with `valueClass`, "Value" cells and names with
  /// `scalarClass`.  `fillMenu`: the navigator's fill menu on right click.
  TYearGrid* NewYearGrid(QWidget* parent, bool fillMenu = true,
                         TParamValueUpdateClass valueClass = ValueUpdateClass<TParamValueUpdate>,
                         TParamUpdateClass scalarClass = UpdateClass<TParamUpdate>);
  /// LoadTable of a table: the name column, then `years` year columns
  /// (titles by the year style and the construction start year) or the
  /// Value column, and one row per parameter in the order given.  Every
  /// parameter's list is made at least `years` long (never shorter than
  /// the calculation period).
  void LoadYearTable(TYearGrid* grid, const std::vector<TParameter*>& params, int years,
                     const TYearTableOptions& options = {});
  /// Read-only or editable again (painted in the read-only colour).
  void SetGridReadOnly(TYearGrid* grid, bool readOnly, const QString& reason = {}) {
    grid->SetReadOnly(readOnly, reason);
  }

  // ---- the project's numbers
  int BuildYears() const;  ///< "建设期" rounded, halves to even
  int CalcYears() const;   ///< "计算期" rounded
  int StartYear() const;   ///< "建设起始年" rounded
  TParameter& Param(const std::string& name) const { return PM().Param(name); }
  /// Parameters of a GroupName, in calculation order.
  std::vector<TParameter*> ParamsOfGroup(const std::string& groupName) const;

  /// Moves the focus away from the edit being typed in (which commits it):
  /// to the navigator's panel group, or to the frame itself on its own.
  void CommitFocusedEdit();
  bool Destroying() const { return FDestroying; }
  /// From now on nothing is committed (the navigator is being destroyed).
  void BeginDestroy() { FDestroying = true; }

protected:
  /// A click on the background commits the focused edit.
  void mousePressEvent(QMouseEvent* event) override;

private:
  struct TCheckBinding {
    QCheckBox* Box;
    int ParamID;
    std::function<void(bool)> OnChange;
  };
  TFrameContext FContext;
  std::vector<TParamEdit*> FEdits;
  std::vector<TParamRadios*> FRadios;
  std::vector<TCheckBinding> FChecks;
  std::vector<TYearGrid*> FGrids;
  std::vector<int> FDependsOn;
  bool FDestroying = false;
};

// ------------------------------------------------------------- frame registry

using TFrameFactory = std::function<TFrameBase*(const TFrameContext&)>;

/// Makes a frame class known to the navigator under its class name.
void RegisterFrameClass(const std::string& className, TFrameFactory factory);
/// The factory of a class name; nullptr when no such frame class exists.
const TFrameFactory* FindFrameClass(const std::string& className);
/// Every registered class name.
std::vector<std::string> RegisteredFrameClasses();

/// Builds a frame and runs its Init.
template <class T>
T* MakeFrame(const TFrameContext& context) {
  auto* f = new T(context);
  f->Init();
  return f;
}

template <class T>
struct TFrameRegistration {
  explicit TFrameRegistration(const char* className) {
    RegisterFrameClass(className, [](const TFrameContext& c) -> TFrameBase* { return MakeFrame<T>(c); });
  }
};

}  // namespace ravo::gui

/// In the frame's .cpp, at namespace scope: RAVO_REGISTER_FRAME(TFrameRate);
#define RAVO_REGISTER_FRAME(Class) \
  static const ::ravo::gui::TFrameRegistration<Class> ravoRegisterFrame##Class(#Class)
