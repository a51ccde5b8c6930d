/*
 * Edits the number of joint-venture partners and, for each partner, its name and share in a
 * two-column grid. The count edit records through TParamJVEnterpriseShares. Grid edits first pass
 * their column's UpdateData check and are then recorded by mtYearSetFieldValue: names through
 * TParamPartnerName, shares through TParamJVShare. TParamPartnerName renames the share parameter
 * and the partner's own row in one transaction, and restores the row's earlier name on undo.
 * TShareGridDelegate limits name length and shows shares to four decimals.
 */
#include "uFrameJVEnterprise.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "shell/uGuiServices.h"
#include "store/uDatabase.h"

namespace ravo::gui {

namespace {

const QString kName = QStringLiteral("Name");
const QString kRate = QStringLiteral("Rate");
constexpr int kNameLength = 20;

int Round(Extended v) { return RoundYears(v); }

// For partner 3 this gives "合资企业3股份", the share parameter whose ID each grid row carries.
std::string ShareName(int partner) { return "合资企业" + std::to_string(partner) + "股份"; }

/// A partner's name: the display name of its share, which names the
/// partner's rows in the rental and income tables and the reports, and of
/// the partner's own row ("合资企业k"), which names it in the calculation's
/// messages.
class TParamPartnerName : public TParamUpdate {
public:
  // The base update and the rename of the partner row commit together in one transaction. The
  // partner row is looked up only on the first run, so a redo reuses the same row and the old name
  // captured before it.
  void Execute() override {
    {
      TTransaction tr(*FParamManager->Connection());
      TParamUpdate::Execute();
      if (!FPartyTaken) TakeParty();
      SetParty(VarToStr(FNewValue));
      tr.Commit();
    }
  }
  // Undo puts back the partner row's name as it was before the first run; when no partner row was
  // found, SetParty does nothing.
  void UnExecute() override {
    {
      TTransaction tr(*FParamManager->Connection());
      TParamUpdate::UnExecute();
      SetParty(FPartyOld);
      tr.Commit();
    }
  }

private:
  void TakeParty() {
    FPartyTaken = true;
    static const std::string suffix = "股份";
    const std::string& name = FParam->Name();
    // Only a name ending in "股份" has a partner row. For "合资企业2股份" the code looks up "合资企业2". Any
    // other name, or a name that is only the suffix, leaves FPartyID at 0.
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
    // Both the stored display name and the loaded parameter object are updated, so the two agree.
    if (TParameter* party = FParamManager->GetParamByID(FPartyID)) party->SetShowName(s);
  }
  bool FPartyTaken = false;
  // 0 means no partner row, which makes every SetParty a no-op.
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
    // Only editors of the Name column get the 20-character limit; every other column keeps the
    // base editor as it is.
    if (auto* e = qobject_cast<QLineEdit*>(w); e && Field(index) == kName) e->setMaxLength(kNameLength);
    return w;
  }

protected:
  // Changes the display only: a Rate cell holding "0.5" shows "0.5000". Text that does not parse
  // keeps the base's text, and the edit value is untouched.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    TYearGridDelegate::initStyleOption(option, index);
    if (Field(index) != kRate) return;
    const QVariant v = index.data(Qt::EditRole);
    Extended x = 0;
    if (TryStrToFloat(v.toString(), x)) option->text = QString::number(static_cast<double>(x), 'f', 4);
  }

private:
  // Maps a view column to its model field. An index outside the columns gives an empty string,
  // which matches neither kName nor kRate.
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
  // One delegate serves both the grid and its frozen view, so frozen columns get the same name
  // limit and share format.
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
                           .Text = etGeneral});
  LoadTable();
}

int TFrameJVEnterprise::PartnerCount() const { return Round(PM().GetParamValueByName("合资企业个数")); }

std::vector<Extended> TFrameJVEnterprise::EqualShares(int count) {
  return TParamJVEnterpriseShares::EqualShares(count);
}

void TFrameJVEnterprise::LoadTable() {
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
  // Rows are built only for 2 to 5 partners. A count of 0, 1 or 6 to 9 (the edit allows one digit)
  // leaves just the two column headers.
  if (k >= 2 && k <= 5) {
    for (int e = 1; e <= k; ++e) {
      const TParameter& share = Param(ShareName(e));
      // The row ID is the share parameter's ID; the update check and mtYearSetFieldValue use it to
      // find the parameter again.
      grdYear->AddRow(share.ID(), {Q(share.ShowName()), static_cast<double>(share.Value())});
    }
  }
  grdYear->EndLayout(0);
  // Two 200-pixel columns plus a frame on each side; with frameWidth 1 the width is 402.
  grdYear->setFixedWidth(400 + 2 * grdYear->frameWidth());
}

void TFrameJVEnterprise::RefreshTable() {
  // The count edit is reloaded before the rows, so the edit shows the same count the rows are
  // built from.
  if (TParamEdit* e = EditOf(EdtEnterprise)) e->Load();
  LoadTable();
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
  Extended x = 0;
  // Empty text is checked as a share of 0. Text that does not parse is refused with no message.
  if (!text.trimmed().isEmpty() && !TryStrToFloat(text, x)) return false;
  const auto& rows = grdYear->Model()->Rows();
  // A row outside the model, or a row whose ID no longer names a parameter, refuses the edit.
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  const TParameter* edited = PM().GetParamByID(rows[static_cast<size_t>(row)].ID);
  if (!edited) return false;
  // The rules of a share (its range, the last share that balances the
  // others) are the core's; the command records the share with the
  // balancing last share.
  const Extended a = RoundShare(x);
  // A rounded value equal to the stored share is accepted without the core's check.
  if (a == edited->Value()) return true;
  // A non-empty message refuses the edit and is shown to the user; an empty message accepts it.
  const std::string refused = CheckInput(PM(), *edited, -1, a);
  if (!refused.empty()) {
    Common::MsgBox(refused, mtInfo);
    return false;
  }
  return true;
}

bool TFrameJVEnterprise::mtYearSetFieldValue(int row, int column, const QVariant&, const QVariant& newValue) {
  const QString& field = grdYear->Model()->Columns()[static_cast<size_t>(column)].Field;
  const int id = grdYear->Model()->Rows()[static_cast<size_t>(row)].ID;
  if (field == kName) {
    // The name is trimmed before saving, so " A " is stored as "A". The command also renames the
    // partner's own row.
    PM().SaveParamDisplayName(UpdateClass<TParamPartnerName>, id, S(newValue.toString().trimmed()));
    return true;
  }
  // Any other column returns false, which leaves the change to the grid.
  if (field != kRate) return false;
  PM().SaveParam(UpdateClass<TParamJVShare>, id, static_cast<Extended>(newValue.toDouble()));
  return true;
}

RAVO_REGISTER_FRAME(TFrameJVEnterprise);

}  // namespace ravo::gui
