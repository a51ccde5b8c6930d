#include "uFrameJVEnterprise.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "shell/uGuiServices.h"
#include "store/uDatabase.h"
#include "uParamReloadUpdate.h"

namespace ravo::gui {

namespace {

const QString kName = QStringLiteral("Name");
const QString kRate = QStringLiteral("Rate");
constexpr int kNameLength = 20;

int Round(Extended v) { return static_cast<int>(std::nearbyint(static_cast<double>(v))); }

/// A share as it is kept: four decimals.
Extended Round4(Extended v) { return static_cast<Extended>(std::round(static_cast<double>(v) * 10000.0) / 10000.0); }

std::string ShareName(int partner) { return "合资企业" + std::to_string(partner) + "股份"; }

void WriteValue(TParamManager& pm, int id, Extended v) {
  if (TParameter* p = pm.GetParamByID(id)) {
    p->SetValue(v);
    p->SaveValue();
  }
}

/// A new number of partners: every partner of the new count starts from
/// an equal share.  Undo puts the shares back as they were, so the shares
/// the user had entered are not lost with the count.
class TParamJVEnterpriseShares : public TParamJVEnterprise {
public:
  void Execute() override {
    TParamManager& pm = *FParamManager;
    TTransaction tr(*pm.Connection());
    if (!FTaken) {
      for (int e = 1; e <= 5; ++e)
        if (const TParameter* p = pm.GetParamByName(ShareName(e))) FOld.push_back({p->ID(), p->Value()});
      FTaken = true;
    }
    const std::vector<Extended> shares = TFrameJVEnterprise::EqualShares(Round(VarToNumber(FNewValue)));
    for (size_t e = 0; e < shares.size(); ++e)
      if (const TParameter* p = pm.GetParamByName(ShareName(static_cast<int>(e) + 1)))
        WriteValue(pm, p->ID(), shares[e]);
    TParamJVEnterprise::Execute();
    tr.Commit();
  }
  void UnExecute() override {
    TTransaction tr(*FParamManager->Connection());
    for (auto& [id, v] : FOld) WriteValue(*FParamManager, id, v);
    TParamJVEnterprise::UnExecute();
    tr.Commit();
  }

private:
  std::vector<std::pair<int, Extended>> FOld;
  bool FTaken = false;
};

/// One partner's share together with the last partner's, which balances
/// it: execute, undo and redo change both, so the shares keep adding up.
class TParamShareUpdate : public TParamUpdate {
public:
  bool FHasBalance = false;
  int FBalanceID = 0;
  Extended FBalanceOld = 0;
  Extended FBalanceNew = 0;

  bool CanUpdate() const override {
    return TParamUpdate::CanUpdate() || (FHasBalance && FBalanceOld != FBalanceNew);
  }
  void Execute() override {
    {
      TTransaction tr(*FParamManager->Connection());
      TParamUpdate::Execute();
      if (FHasBalance) WriteValue(*FParamManager, FBalanceID, FBalanceNew);
      tr.Commit();
    }
    Notify(kFrameJVEnterprise, kReload);
  }
  void UnExecute() override {
    {
      TTransaction tr(*FParamManager->Connection());
      TParamUpdate::UnExecute();
      if (FHasBalance) WriteValue(*FParamManager, FBalanceID, FBalanceOld);
      tr.Commit();
    }
    Notify(kFrameJVEnterprise, kReload);
  }
};

/// A partner's name: the display name of its share, which names the
/// partner's rows in the rental and income tables and the reports, and of
/// the partner's own row ("合资企业k"), which names it in the calculation's
/// messages.  Both views with the partner's rows are rebuilt.
class TParamPartnerName : public TParamUpdate {
public:
  void Execute() override {
    {
      TTransaction tr(*FParamManager->Connection());
      TParamUpdate::Execute();
      if (!FPartyTaken) TakeParty();
      SetParty(VarToStr(FNewValue));
      tr.Commit();
    }
    Rebuild();
  }
  void UnExecute() override {
    {
      TTransaction tr(*FParamManager->Connection());
      TParamUpdate::UnExecute();
      SetParty(FPartyOld);
      tr.Commit();
    }
    Rebuild();
  }

private:
  void TakeParty() {
    FPartyTaken = true;
    static const std::string suffix = "股份";
    const std::string& name = FParam->FName;
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      return;
    if (const TParameter* party = FParamManager->GetParamByName(name.substr(0, name.size() - suffix.size()))) {
      FPartyID = party->ID();
      FPartyOld = party->ShowName();
    }
  }
  void SetParty(const std::string& s) {
    if (FPartyID == 0) return;
    FParamManager->WriteShowName(FPartyID, s);
    if (TParameter* party = FParamManager->GetParamByID(FPartyID)) party->FShowName = s;
  }
  void Rebuild() const {
    Notify(kFrameJVEnterprise, kReload);
    Notify("TFrameRentalFee", "RefreshTable");
    Notify("TFrameOther2JV", "RefreshTable");
  }

  bool FPartyTaken = false;
  int FPartyID = 0;
  std::string FPartyOld;
};

/// Partner names of at most 20 characters, shares with four decimals
/// whatever the digits of the money columns.
class TShareGridDelegate : public TYearGridDelegate {
public:
  explicit TShareGridDelegate(TYearGrid& grid) : TYearGridDelegate(grid), FGrid(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = TYearGridDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w); e && Field(index) == kName) e->setMaxLength(kNameLength);
    return w;
  }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    TYearGridDelegate::initStyleOption(option, index);
    if (Field(index) != kRate) return;
    const QVariant v = index.data(Qt::EditRole);
    Extended x = 0;
    if (TryStrToFloat(v.toString(), x)) option->text = QString::number(static_cast<double>(x), 'f', 4);
  }

private:
  QString Field(const QModelIndex& index) const {
    const auto& columns = FGrid.Model()->Columns();
    return index.column() >= 0 && index.column() < static_cast<int>(columns.size())
               ? columns[static_cast<size_t>(index.column())].Field
               : QString();
  }
  TYearGrid& FGrid;
};

}  // namespace

TFrameJVEnterprise::TFrameJVEnterprise(const TFrameContext& context, QWidget* parent) : TFrameBase(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  auto* top = new QHBoxLayout;
  EdtEnterprise = new QLineEdit(this);
  EdtEnterprise->setObjectName("EdtEnterprise");
  EdtEnterprise->setFixedWidth(120);
  auto* label = new QLabel("合资企业个数：", this);
  label->setBuddy(EdtEnterprise);
  top->addWidget(label);
  top->addWidget(EdtEnterprise);
  top->addStretch(1);
  layout->addLayout(top);
  grdYear = NewYearGrid(this, false);
  grdYear->setObjectName("grdYear");
  auto* delegate = new TShareGridDelegate(*grdYear);
  grdYear->setItemDelegate(delegate);
  grdYear->FrozenView()->setItemDelegate(delegate);
  grdYear->OnSetField = [this](int row, int column, const QVariant& o, const QVariant& n) {
    return mtYearSetFieldValue(row, column, o, n);
  };
  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(grdYear);
  gridRow->addStretch(1);
  layout->addLayout(gridRow);
  layout->addStretch(1);
}

void TFrameJVEnterprise::Init() {
  BindEdit(EdtEnterprise, {.Param = "合资企业个数",
                           .Filter = kfDigits,
                           .MaxLength = 1,
                           .Class = UpdateClass<TParamJVEnterpriseShares>,
                           .Text = etGeneral,
                           .Check = [this](Extended v) {
                             if (v < 2 || v > 5) return FailRestoring(EdtEnterprise, "合资企业个数取值范围：[2,5]");
                             return true;
                           }});
  LoadTable();
}

int TFrameJVEnterprise::PartnerCount() const { return Round(PM().GetParamValueByName("合资企业个数")); }

std::vector<Extended> TFrameJVEnterprise::EqualShares(int count) {
  switch (count) {
    case 2: return {0.5, 0.5};
    case 3: return {0.3333, 0.3333, 0.3334};
    case 4: return {0.25, 0.25, 0.25, 0.25};
    case 5: return {0.2, 0.2, 0.2, 0.2, 0.2};
    default: return {};
  }
}

void TFrameJVEnterprise::LoadTable() {
  FPending.reset();
  grdYear->BeginLayout();
  TGridColumn name;
  name.Field = kName;
  name.Title = "合资企业";
  name.Width = 200;
  name.Numeric = false;
  name.UpdateData = [this](int, int, const QString& text) { return grdYearColumns0UpdateData(text); };
  grdYear->AddColumn(name);
  TGridColumn rate;
  rate.Field = kRate;
  rate.Title = "股份比例";
  rate.Width = 200;
  rate.UpdateData = [this](int row, int, const QString& text) { return grdYearColumns1UpdateData(row, text); };
  grdYear->AddColumn(rate);
  const int k = PartnerCount();
  if (k >= 2 && k <= 5) {
    for (int e = 1; e <= k; ++e) {
      const TParameter& share = Param(ShareName(e));
      grdYear->AddRow(share.ID(), {Q(share.ShowName()), static_cast<double>(share.Value())});
    }
  }
  grdYear->EndLayout(0);
  grdYear->setFixedWidth(400 + 2 * grdYear->frameWidth());
}

void TFrameJVEnterprise::RefreshTable() {
  if (TParamEdit* e = EditOf(EdtEnterprise)) e->Load();
  LoadTable();
}

void TFrameJVEnterprise::Refresh(const std::string& operation, Extended arg) {
  if (operation == kReload) RefreshTable();
  else TFrameBase::Refresh(operation, arg);
}

bool TFrameJVEnterprise::grdYearColumns0UpdateData(const QString& text) {
  if (text.trimmed().isEmpty()) {
    // A partner without a name would leave its rows and report columns blank.
    Common::MsgBox("合资企业名称不能为空！", mtInfo);
    return false;
  }
  return true;
}

bool TFrameJVEnterprise::grdYearColumns1UpdateData(int row, const QString& text) {
  FPending.reset();
  Extended x = 0;
  if (!text.trimmed().isEmpty() && !TryStrToFloat(text, x)) return false;
  const Extended a = Round4(x);
  const auto& rows = grdYear->Model()->Rows();
  const int k = static_cast<int>(rows.size());
  if (row < 0 || row >= k) return false;
  if (row == k - 1) {
    Common::MsgBox("最后一个合资企业的股份比例由其他企业的股份比例自动平衡，不能直接修改！", mtInfo);
    return false;
  }
  if (a < 0 || a > 1) {
    Common::MsgBox("股份比例取值范围：[0,1]", mtInfo);
    return false;
  }
  const TParameter* edited = PM().GetParamByID(rows[static_cast<size_t>(row)].ID);
  const TParameter* last = PM().GetParamByID(rows.back().ID);
  if (!edited || !last) return false;
  // The change of this share; the last share takes up the opposite change,
  // so the total stays as it was.
  const Extended d = Round4(a - edited->Value());
  const Extended balance = last->Value();
  if (d > 0 && balance < d) {
    Common::MsgBox("各合资企业股份比例之和不能大于1！", mtInfo);
    return false;
  }
  FPending = TBalance{last->ID(), balance, Round4(balance - d)};
  return true;
}

bool TFrameJVEnterprise::mtYearSetFieldValue(int row, int column, const QVariant&, const QVariant& newValue) {
  const QString& field = grdYear->Model()->Columns()[static_cast<size_t>(column)].Field;
  const int id = grdYear->Model()->Rows()[static_cast<size_t>(row)].ID;
  if (field == kName) {
    PM().SaveParamDisplayName(UpdateClass<TParamPartnerName>, id, S(newValue.toString().trimmed()));
    return true;
  }
  if (field != kRate) return false;
  auto cmd = std::make_shared<TParamShareUpdate>();
  cmd->SetConnection(PM().Connection());
  cmd->FParamManager = &PM();
  cmd->FProject = &Project();
  cmd->FFieldName = "Value";
  cmd->FParam = PM().GetParam(id);
  if (!cmd->FParam) return true;
  cmd->FOldValue = cmd->FParam->FValue;
  cmd->FNewValue = Round4(static_cast<Extended>(newValue.toDouble()));
  if (FPending) {
    cmd->FHasBalance = true;
    cmd->FBalanceID = FPending->ParamID;
    cmd->FBalanceOld = FPending->Old;
    cmd->FBalanceNew = FPending->New;
    FPending.reset();
  }
  if (cmd->CanUpdate()) Project().Record(cmd);
  return true;
}

RAVO_REGISTER_FRAME(TFrameJVEnterprise);

}  // namespace ravo::gui
