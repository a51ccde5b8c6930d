/*
 * Ties the controls of an input frame to project parameters and builds its per-year tables.
 * TParamEdit and TParamRadios show a parameter's value in their widgets and record the user's
 * changes through the parameter manager inside Guarded, while TFrameBase keeps every binding so
 * that ParamsChanged can ask Follows whether a change concerns it and then Reload them all. Each
 * Bind call loads its value at once, so the project and its parameter manager must exist before
 * the frame binds anything. A function-local map holds the frame factories by class name.
 */
#include "uFrameBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "shell/uGuiServices.h"
#include "store/uInputRules.h"
#include "uFrmProjectInfo.h"

namespace ravo::gui {

// ------------------------------------------------------------------ TParamEdit

TParamEdit::TParamEdit(TFrameBase& frame, QLineEdit* edit, int paramId, TEditBinding binding, bool displayName)
    : QObject(edit), FFrame(frame), FEdit(edit), FParamID(paramId), FBinding(std::move(binding)),
      FDisplayName(displayName) {
  edit->setProperty("Tag", paramId);
  // A MaxLength of 0 or less leaves the edit's own limit untouched.
  if (FBinding.MaxLength > 0) edit->setMaxLength(FBinding.MaxLength);
  // The input description becomes the tooltip only for value edits, and never replaces a tooltip
  // already set.
  if (const TParameter* p = frame.PM().GetParamByID(paramId); p && !displayName && edit->toolTip().isEmpty())
    edit->setToolTip(Q(InputDescription(*p)));
  // Name edits get kfNone so any character passes; the key filter calls Commit, while leaving the
  // edit is handled by eventFilter.
  new TEditKeyFilter(edit, displayName ? kfNone : FBinding.Filter, [this] { Commit(); });
  edit->installEventFilter(this);
}

// An unknown ID leaves the text as it is. QLineEdit::setText clears the modified flag, which is
// what lets Commit skip loaded text.
void TParamEdit::Load() {
  const TParameter* p = FFrame.PM().GetParamByID(FParamID);
  if (!p) return;
  if (FDisplayName) {
    FEdit->setText(Q(p->ShowName()));
    return;
  }
  // etInteger rounds to nearest under the default rounding mode, ties to even: 2.5 shows "2", 3.7
  // shows "4".
  if (FBinding.Text == etInteger) FEdit->setText(QString::number(static_cast<long long>(std::nearbyint(static_cast<double>(p->Value())))));
  else FEdit->setText(FloatText(p->Value()));
  // Long numbers are shown from their first digit.
  FEdit->setCursorPosition(0);
}

bool TParamEdit::Commit() {
  // FCommitting stops a nested commit of the same edit while one runs (a message box or a focus
  // change inside it can trigger another); TReset clears it on every return path. After the frame
  // began being destroyed nothing is committed.
  if (FCommitting || FFrame.Destroying()) return false;
  FCommitting = true;
  struct TReset {
    bool& f;
    ~TReset() { f = false; }
  } reset{FCommitting};
  // Text the user has not touched since it was loaded or committed is not
  // committed again: an edit that still shows a value undone since would
  // otherwise record it anew when the user merely passes through it.
  if (!FEdit->isModified()) return true;
  // result turns true only when the name or the number was accepted; every early return inside the
  // lambda leaves it false.
  bool result = false;
  const bool ran = Guarded([&] {
    TParamManager& pm = FFrame.PM();
    if (FDisplayName) {
      pm.SaveParamDisplayName(FBinding.Class, FParamID, S(FEdit->text()));
      FEdit->setModified(false);
      result = true;
      return;
    }
    Extended v = 0;
    if (!TryStrToFloat(FEdit->text(), v)) {
      Load();  // not a number: the stored value again, silently
      return;
    }
    // A failed Check records nothing and leaves the text and modified flag as they are; the Check
    // itself shows the message through FailRestoring or FailKeeping.
    if (FBinding.Check && !FBinding.Check(v)) return;
    bool recorded = false;
    try {
      // recorded is passed on to After, which also runs when SaveParam reports that nothing was
      // recorded.
      recorded = pm.SaveParam(FBinding.Class, FParamID, v);
    } catch (const EInputRefused& e) {
      // The input rules refused it: their message once, the stored value again.
      FFrame.FailRestoring(FEdit, e.what());
      return;
    }
    // Cleared only after a successful save, so leaving the edit again does not record the same
    // value twice.
    FEdit->setModified(false);
    result = true;
    if (FBinding.After) FBinding.After(v, recorded);
  });
  // Nothing was written (a read-only file, a full disk): after the message
  // the box shows what is stored, not the text that was refused.
  if (!ran) Load();
  return result;
}

bool TParamEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Leaving the edit commits it; the window losing the focus (a message
    // box, another program) or a pop-up menu does not leave it.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Commit();
  }
  // Returning false lets the edit handle its own focus-out as usual.
  return false;
}

// ---------------------------------------------------------------- TParamRadios

TParamRadios::TParamRadios(TFrameBase& frame, std::vector<QAbstractButton*> buttons, int paramId,
                           std::vector<int> values, TParamUpdateClass cls, TRecord record,
                           std::function<void(int value)> onSwitch)
    : QObject(&frame), FFrame(frame), FButtons(std::move(buttons)), FParamID(paramId), FValues(std::move(values)),
      FClass(cls), FRecord(record), FOnSwitch(std::move(onSwitch)) {
  // A values list of the wrong length is replaced by the button indices: three buttons given {5,
  // 7} get {0, 1, 2}.
  if (FValues.size() != FButtons.size()) {
    FValues.clear();
    for (size_t i = 0; i < FButtons.size(); ++i) FValues.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < FButtons.size(); ++i) {
    FButtons[i]->setProperty("Tag", paramId);
    connect(FButtons[i], &QAbstractButton::toggled, this, [this, i](bool on) {
      // Only the button turning on acts; the one turning off also emits toggled(false) and is
      // ignored, and FLoading silences both during Load.
      if (on && !FLoading) Clicked(static_cast<int>(i));
    });
  }
}

void TParamRadios::Load() {
  const TParameter* p = FFrame.PM().GetParamByID(FParamID);
  if (!p || FButtons.empty()) return;
  // Truncates toward zero: 1.9 becomes 1, -0.5 becomes 0.
  const int stored = static_cast<int>(std::trunc(static_cast<double>(p->Value())));
  size_t pick = 0;
  // With two buttons any nonzero value picks the second whatever FValues holds: values {0, 5} and
  // stored 3 pick button 1. Otherwise the last matching value wins, and no match picks button 0.
  if (FButtons.size() == 2) {
    pick = stored != 0 ? 1 : 0;
  } else {
    for (size_t i = 0; i < FValues.size(); ++i)
      if (FValues[i] == stored) pick = i;
  }
  FLoading = true;
  FButtons[pick]->setChecked(true);
  FLoading = false;
  // The switch handler runs with the picked value even when the button was already checked, so the
  // panels always follow the stored mode.
  if (FOnSwitch) FOnSwitch(FValues[pick]);
}

int TParamRadios::Value() const {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i]->isChecked()) return FValues[i];
  // No button checked gives the first value, or 0 when there are no buttons.
  return FValues.empty() ? 0 : FValues.front();
}

void TParamRadios::Clicked(int index) {
  const int value = FValues[static_cast<size_t>(index)];
  // The panels switch before recording, so they change even if the record then fails.
  if (FOnSwitch) FOnSwitch(value);
  Guarded([&] {
    TParamManager& pm = FFrame.PM();
    if (FRecord == rrSaveParam) {
      pm.SaveParam(FClass, FParamID, static_cast<Extended>(value));
      return;
    }
    // The own-command path takes the parameter snapshot first and records nothing when the value
    // is unchanged.
    auto snapshot = pm.GetParam(FParamID);
    if (!snapshot) return;
    const Extended old = pm.GetParamByID(FParamID)->Value();
    if (old == value) return;
    auto cmd = FClass();
    cmd->SetConnection(pm.Connection());
    cmd->FParamManager = &pm;
    cmd->FProject = &FFrame.Project();
    cmd->FFieldName = "Value";
    // A stored old value of 0 goes into the command as an empty variant.
    cmd->FOldValue = old == 0 ? TVariant{} : TVariant{old};
    cmd->FNewValue = static_cast<Extended>(value);
    cmd->FParam = std::move(snapshot);
    FFrame.Project().Record(cmd);
  });
}

// ------------------------------------------------------------------ TFrameBase

TFrameBase::TFrameBase(const TFrameContext& context, QWidget* parent) : QFrame(parent), FContext(context) {
  setObjectName(metaObject()->className());
  // Fills the frame's background with the palette's white window colour.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setFocusPolicy(Qt::NoFocus);
}

// Set first, so any Commit or ParamsChanged reaching the frame while its children are being
// destroyed returns at once.
TFrameBase::~TFrameBase() { FDestroying = true; }

bool TFrameBase::Follows(const TParamsChanged& change) const {
  // A change to any of the four period parameters always counts, since the year columns depend on
  // them; period names the manager does not know are skipped.
  for (const char* period : {"建设期", "运营期", "计算期", "建设起始年"})
    if (const TParameter* p = PM().GetParamByName(period); p && change.Contains(p->ID())) return true;
  // Otherwise each changed ID is looked up in the declared dependencies, the bound edits, radio
  // groups, check boxes and the rows of every grid of this frame.
  for (int id : change.ParamIDs) {
    if (std::find(FDependsOn.begin(), FDependsOn.end(), id) != FDependsOn.end()) return true;
    for (const TParamEdit* e : FEdits)
      if (e->ParamID() == id) return true;
    for (const TParamRadios* r : FRadios)
      if (r->ParamID() == id) return true;
    for (const TCheckBinding& c : FChecks)
      if (c.ParamID == id) return true;
    for (const TYearGrid* g : FGrids)
      if (g->RowOfID(id) >= 0) return true;
  }
  return false;
}

void TFrameBase::ParamsChanged(const TParamsChanged& change) {
  if (Destroying() || !Follows(change)) return;
  // Re-laying out panels may hide the edit the focus has just moved to
  // (leaving one edit for the next commits the first): it keeps the focus.
  QPointer<QWidget> focus = QApplication::focusWidget();
  const bool inside = focus && isAncestorOf(focus);
  Reload();
  // The focus is given back only when Reload took it away and the widget still exists (the
  // QPointer empties if it was deleted), is visible in the window and enabled.
  if (inside && focus && !focus->hasFocus() && focus->isVisibleTo(window()) && focus->isEnabled())
    focus->setFocus(Qt::OtherFocusReason);
}

void TFrameBase::Reload() {
  for (TParamEdit* e : FEdits) e->Load();
  for (TParamRadios* r : FRadios) r->Load();
  for (const TCheckBinding& c : FChecks) {
    const TParameter* p = PM().GetParamByID(c.ParamID);
    if (!p) continue;
    const bool on = p->Value() != 0;
    {
      const QSignalBlocker block(c.Box);
      c.Box->setChecked(on);
    }
    if (c.OnChange) c.OnChange(on);
  }
  // Runs after all controls are loaded, so table code reads the reloaded values.
  RefreshTable();
}

void TFrameBase::DependsOn(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (const TParameter* p = PM().GetParamByName(name)) FDependsOn.push_back(p->ID());
}

TParamEdit* TFrameBase::BindEdit(QLineEdit* edit, const TEditBinding& binding) {
  const TParameter& p = PM().Param(binding.Param);
  auto* e = new TParamEdit(*this, edit, p.ID(), binding, false);
  FEdits.push_back(e);
  // Loading right after binding shows the stored value at once.
  e->Load();
  return e;
}

TParamEdit* TFrameBase::BindNameEdit(QLineEdit* edit, const std::string& param, TParamUpdateClass cls,
                                     int maxLength) {
  const TParameter& p = PM().Param(param);
  TEditBinding b;
  b.Param = param;
  b.Filter = kfNone;
  // The default maxLength of 0 leaves the edit without a length limit.
  b.MaxLength = maxLength;
  b.Class = cls;
  auto* e = new TParamEdit(*this, edit, p.ID(), b, true);
  FEdits.push_back(e);
  e->Load();
  return e;
}

TParamRadios* TFrameBase::BindRadios(std::vector<QAbstractButton*> buttons, const std::string& param,
                                     TParamUpdateClass cls, std::function<void(int)> onSwitch,
                                     std::vector<int> values, TParamRadios::TRecord record) {
  const TParameter& p = PM().Param(param);
  const QString description = Q(InputDescription(p));
  for (QAbstractButton* b : buttons)
    if (b && b->toolTip().isEmpty()) b->setToolTip(description);
  auto* r = new TParamRadios(*this, std::move(buttons), p.ID(), std::move(values), cls, record, std::move(onSwitch));
  FRadios.push_back(r);
  r->Load();
  return r;
}

void TFrameBase::BindCheckBox(QCheckBox* box, const std::string& param, TParamUpdateClass cls,
                              std::function<void(bool)> onChange) {
  const TParameter& p = PM().Param(param);
  const int id = p.ID();
  box->setProperty("Tag", id);
  FChecks.push_back({box, id, onChange});
  if (box->toolTip().isEmpty()) box->setToolTip(Q(InputDescription(p)));
  // cls and onChange are captured by value, so the handler keeps them after this call returns;
  // onChange runs before SaveParam.
  connect(box, &QCheckBox::toggled, this, [this, id, cls, onChange](bool on) {
    if (onChange) onChange(on);
    Guarded([&] { PM().SaveParam(cls, id, static_cast<Extended>(on ? 1 : 0)); });
  });
  // The handler stays attached: the value does not change, so nothing is recorded.
  box->setChecked(p.Value() != 0);
}

TParamEdit* TFrameBase::EditOf(QLineEdit* edit) const {
  for (TParamEdit* e : FEdits)
    if (e->Edit() == edit) return e;
  return nullptr;
}

bool TFrameBase::FailRestoring(QLineEdit* edit, const std::string& message) {
  Common::MsgBox(message, mtInfo);
  // The stored value is put back only when the edit is bound in this frame; an unbound edit keeps
  // its text.
  if (TParamEdit* e = EditOf(edit)) e->Load();
  edit->setFocus(Qt::OtherFocusReason);
  return false;
}

bool TFrameBase::FailKeeping(QLineEdit* edit, const std::string& message) {
  Common::MsgBox(message, mtInfo);
  edit->setFocus(Qt::OtherFocusReason);
  return false;
}

TYearGrid* TFrameBase::NewYearGrid(QWidget* parent, bool fillMenu, TParamValueUpdateClass valueClass,
                                   TParamUpdateClass scalarClass) {
  // Without a parent the grid goes on the frame; FGrids lets Follows match its rows to changes.
  auto* g = new TYearGrid(Config(), parent ? parent : this);
  FGrids.push_back(g);
  g->SetRecorder(&PM(), valueClass, scalarClass, UpdateClass<TParamUpdate>);
  g->SetFillMenu(fillMenu);
  if (fillMenu && Info()) Info()->AttachFillMenu(g);
  g->SetAutoHeight(true);
  return g;
}

void TFrameBase::LoadYearTable(TYearGrid* grid, const std::vector<TParameter*>& params, int years,
                               const TYearTableOptions& options) {
  // A negative year count gives no year columns.
  const int n = std::max(0, years);
  // A table never shortens a list below the calculation period: the
  // construction-year tables show B years of lists that hold N.
  const int keep = std::max(n, CalcYears());
  for (TParameter* p : params)
    if (p && p->HaveValueList() && p->ValueCount() < keep) p->LoadValues(keep);
  grid->BeginLayout();
  grid->AddNameColumn(options.NameWidth, options.NameTitle, options.EditableName);
  if (options.ValueColumn) {
    TGridColumn c;
    c.Field = "Value";
    c.Title = options.ValueTitle;
    c.UpdateData = options.UpdateData;
    grid->AddColumn(c);
  } else {
    grid->AddYearColumns(n, StartYear(), options.UpdateData);
  }
  // Null entries in params are skipped here as in the list loop.
  for (TParameter* p : params)
    if (p) grid->AddParamRow(*p, options.NameSuffix);
  grid->EndLayout(options.Frozen);
}

int TFrameBase::BuildYears() const { return RoundYears(PM().GetParamValueByName("建设期")); }
int TFrameBase::CalcYears() const { return RoundYears(PM().GetParamValueByName("计算期")); }
int TFrameBase::StartYear() const { return RoundYears(PM().GetParamValueByName("建设起始年")); }

// Keeps the manager's parameter order and matches the group name exactly; an unknown group gives
// an empty list.
std::vector<TParameter*> TFrameBase::ParamsOfGroup(const std::string& groupName) const {
  std::vector<TParameter*> r;
  for (TParameter* p : PM().Params())
    if (p->GroupName() == groupName) r.push_back(p);
  return r;
}

void TFrameBase::CommitFocusedEdit() {
  if (Info()) Info()->OccurOnExit();
  else setFocus(Qt::MouseFocusReason);
}

void TFrameBase::mousePressEvent(QMouseEvent* event) {
  CommitFocusedEdit();
  // The base handler still runs after the commit.
  QFrame::mousePressEvent(event);
}

// ------------------------------------------------------------- frame registry

namespace {
// A function-local static is built on first use, so registrations run by static initializers of
// other translation units always find the map constructed.
std::map<std::string, TFrameFactory>& Registry() {
  static std::map<std::string, TFrameFactory> registry;
  return registry;
}
}  // namespace

void RegisterFrameClass(const std::string& className, TFrameFactory factory) {
  // Registering a name again replaces its factory.
  Registry()[className] = std::move(factory);
}

const TFrameFactory* FindFrameClass(const std::string& className) {
  auto it = Registry().find(className);
  // The pointer stays valid after later registrations because std::map does not move its nodes;
  // re-registering that name changes the factory it points to.
  return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> RegisteredFrameClasses() {
  std::vector<std::string> r;
  // Names come out in the map's sorted order.
  for (auto& [name, f] : Registry()) r.push_back(name);
  return r;
}

}  // namespace ravo::gui
