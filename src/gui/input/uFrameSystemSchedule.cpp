#include "uFrameSystemSchedule.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "store/uDatabase.h"
#include "uFrmProjectInfo.h"

namespace ravo::gui {

namespace {

const char* const kScheduleGroup = "装机进度";
const QString kUnit = QStringLiteral("（kW）");

int Round(Extended v) { return static_cast<int>(std::nearbyint(static_cast<double>(v))); }

/// A schedule cell together with the balancing cell it moved: execute,
/// undo and redo change both, so the scheduled total stays equal to the
/// installed capacity through undo as well.
class TParamValueInstallBalanced : public TParamValueInstall {
public:
  bool FHasBalance = false;
  int FBalanceParamID = 0;
  int FBalanceValueID = 0;
  Extended FBalanceOld = 0;
  Extended FBalanceNew = 0;

  bool CanUpdate() const override {
    return TParamValueInstall::CanUpdate() || (FHasBalance && FBalanceOld != FBalanceNew);
  }
  void Execute() override {
    {
      TTransaction tr(*FParamManager->Connection());
      SetBalance(FBalanceNew);
      TParamValueUpdate::Execute();
      tr.Commit();
    }
    Notify("TFrameSystemSchedule", "RefreshYearData");
  }
  void UnExecute() override {
    {
      TTransaction tr(*FParamManager->Connection());
      SetBalance(FBalanceOld);
      TParamValueUpdate::UnExecute();
      tr.Commit();
    }
    Notify("TFrameSystemSchedule", "RefreshTable");
  }

private:
  void SetBalance(Extended v) {
    if (!FHasBalance) return;
    if (TParameter* p = FParamManager->GetParamByID(FBalanceParamID)) FParamManager->SaveParamValue(*p, FBalanceValueID, v);
  }
};

}  // namespace

TFrameSystemSchedule::TFrameSystemSchedule(const TFrameContext& context, QWidget* parent)
    : TFrameBase(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  auto* mode = new QHBoxLayout;
  auto* label = new QLabel("并网发电方式：", this);
  Rb1 = new QRadioButton("本月装机次月并网", this);
  Rb1->setObjectName("Rb1");
  Rb2 = new QRadioButton("全部机组装机完成统一并网", this);
  Rb2->setObjectName("Rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(Rb1);
  group->addButton(Rb2);
  mode->addWidget(label);
  mode->addWidget(Rb1);
  mode->addSpacing(16);
  mode->addWidget(Rb2);
  mode->addStretch(1);
  layout->addLayout(mode);
  grdYear = NewYearGrid(this, false, ValueUpdateClass<TParamValueInstall>);
  grdYear->setObjectName("grdYear");
  grdYear->OnSetField = [this](int row, int column, const QVariant& o, const QVariant& n) {
    return mtYearSetFieldValue(row, column, o, n);
  };
  layout->addWidget(grdYear);
}

void TFrameSystemSchedule::Init() {
  BindRadios({Rb1, Rb2}, "并网发电方式", UpdateClass<TParamUpdate>);
  LoadTable();
}

std::vector<const TParameter*> TFrameSystemSchedule::ScheduleParams() const {
  std::vector<const TParameter*> r;
  for (TParameter* p : ParamsOfGroup(kScheduleGroup)) r.push_back(p);
  return r;
}

void TFrameSystemSchedule::LoadTable() {
  TYearTableOptions o;
  o.NameSuffix = kUnit;
  o.UpdateData = [this](int row, int column, const QString& text) {
    return grdYearColumnsUpdateData(row, column, text);
  };
  LoadYearTable(grdYear, ParamsOfGroup(kScheduleGroup), BuildYears(), o);
}

void TFrameSystemSchedule::RefreshYearData() { grdYear->ReplaceRows(ScheduleParams(), kUnit); }

void TFrameSystemSchedule::RefreshInstall() { LoadTable(); }

void TFrameSystemSchedule::Refresh(const std::string& operation, Extended arg) {
  if (operation == "RefreshInstall") RefreshInstall();
  else if (operation == "RefreshYearData") RefreshYearData();
  else TFrameBase::Refresh(operation, arg);
}

std::pair<int, int> TFrameSystemSchedule::BalancingCell() const {
  const int b = BuildYears();
  const Extended s = PM().GetParamValueByName("建设起始月");
  const Extended l = PM().GetParamValueByName("建设末年施工月数");
  return {b > 1 ? Round(l) : Round(s + l - 1), b - 1};
}

bool TFrameSystemSchedule::grdYearColumnsUpdateData(int row, int column, const QString& text) {
  FPending.reset();
  Extended a = 0;
  if (!text.trimmed().isEmpty() && !TryStrToFloat(text, a)) return false;
  if (a < 0) return false;
  const auto& rows = grdYear->Model()->Rows();
  const TParameter* p = PM().GetParamByID(rows[static_cast<size_t>(row)].ID);
  const int y = TYearGrid::YearOfField(grdYear->Model()->Columns()[static_cast<size_t>(column)].Field);
  if (!p || y < 0) return false;
  const int m = p->OrderID();
  const int b = BuildYears();
  const Extended s = PM().GetParamValueByName("建设起始月");
  const Extended l = PM().GetParamValueByName("建设末年施工月数");
  if (a != 0 && y == 0 && s > m) {
    Common::MsgBox("首年装机月份不能小于建设起始月！", mtInfo);
    return false;
  }
  if (b != 1 && a != 0 && y == b - 1 && l < m) {
    Common::MsgBox("装机月份不能大于建设末年施工月数！", mtInfo);
    return false;
  }
  if (b == 1 && a != 0 && y == 0 && m > s + l - 1) {
    Common::MsgBox("装机月份不能大于建设末年施工月数！", mtInfo);
    return false;
  }
  const Extended old = p->GetParamValues(y);
  if (a == old) return true;  // nothing changes
  // Balancing: the last construction month of the last year takes up the
  // difference between the new scheduled total and the installed capacity.
  Extended total = 0;
  for (const char* name : kMonthInstallNames) {
    const TParameter& month = Param(name);
    for (int k = 0; k < b; ++k) total += month.GetParamValues(k);
  }
  const Extended f = total - old + a;
  const Extended capacity = PM().GetParamValueByName("装机容量");
  const Extended g = std::fabs(f - capacity);
  const auto [bm, by] = BalancingCell();
  if (bm < 1 || bm > 12 || by < 0) return false;  // no month of its own to balance with
  if (m == bm && y == by) return false;             // the balancing cell itself
  TParameter& balance = Param(kMonthInstallNames[bm - 1]);
  const Extended bv = balance.GetParamValues(by);
  Extended nb;
  if (f > capacity) {
    if (bv < g) return false;
    nb = bv - g;
  } else {
    nb = bv + g;
  }
  FPending = TBalance{balance.ID(), by, bv, nb};
  return true;
}

bool TFrameSystemSchedule::mtYearSetFieldValue(int row, int column, const QVariant& oldValue,
                                               const QVariant& newValue) {
  const int y = TYearGrid::YearOfField(grdYear->Model()->Columns()[static_cast<size_t>(column)].Field);
  if (y < 0) return false;
  auto cmd = std::make_shared<TParamValueInstallBalanced>();
  cmd->SetConnection(PM().Connection());
  cmd->FParamManager = &PM();
  cmd->FProject = &Project();
  cmd->FParamID = grdYear->Model()->Rows()[static_cast<size_t>(row)].ID;
  cmd->FValueID = y;
  cmd->FNewValue = static_cast<Extended>(newValue.toDouble());
  cmd->FOldValue = static_cast<Extended>(oldValue.isValid() ? oldValue.toDouble() : 0.0);
  if (FPending) {
    cmd->FHasBalance = true;
    cmd->FBalanceParamID = FPending->ParamID;
    cmd->FBalanceValueID = FPending->ValueID;
    cmd->FBalanceOld = FPending->Old;
    cmd->FBalanceNew = FPending->New;
    FPending.reset();
  }
  if (cmd->CanUpdate()) Project().Record(cmd);
  return true;
}

RAVO_REGISTER_FRAME(TFrameSystemSchedule);

}  // namespace ravo::gui
