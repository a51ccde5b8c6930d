/*
 * Builds a subsidy panel whose parameter names carry the kind's suffix: an item count edit, a
 * same-or-yearly radio pair, a one-value-per-item grid (grdYear2) and a per-year grid (grdYear).
 * The radio pair shows one grid and hides the other. Both grids list as many items as RowCount
 * derives from the stored count, and RefreshTable builds both again. Reload loads the edits and
 * the radios before the tables.
 */
#include "uFrameElecPriceSubsidyBase.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>


namespace ravo::gui {

namespace {

constexpr int kMaxItems = 5;
constexpr int kColumnWidth = 150;

}  // namespace

TFrameElecPriceSubsidyBase::TFrameElecPriceSubsidyBase(const TFrameContext& context, const TSubsidyKind& kind,
                                                       QWidget* parent)
    : TFrameBase(context, parent), FKind(kind) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);

  auto* form = new QGridLayout;
  form->setHorizontalSpacing(8);
  auto* lbCount = new QLabel("电价补贴项：", this);
  Edt1 = new QLineEdit(this);
  Edt1->setObjectName("Edt1");
  Edt1->setFixedWidth(120);
  lbCount->setBuddy(Edt1);
  form->addWidget(lbCount, 0, 0, Qt::AlignRight);
  form->addWidget(Edt1, 0, 1, Qt::AlignLeft);
  auto* lbMethod = new QLabel("电价补贴（元/kWh）：", this);
  rb1 = new QRadioButton("各年相同", this);
  rb1->setObjectName("rb1");
  rb2 = new QRadioButton("各年不同", this);
  rb2->setObjectName("rb2");
  auto* group = new QButtonGroup(this);
  group->addButton(rb1);
  group->addButton(rb2);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  buttons->addWidget(rb1);
  buttons->addWidget(rb2);
  buttons->addStretch(1);
  form->addWidget(lbMethod, 1, 0, Qt::AlignRight);
  form->addLayout(buttons, 1, 1);
  form->setColumnStretch(2, 1);
  layout->addLayout(form);

  PnlYear2 = new QWidget(this);
  PnlYear2->setObjectName("PnlYear2");
  auto* l2 = new QVBoxLayout(PnlYear2);
  l2->setContentsMargins(0, 0, 0, 0);
  grdYear2 = NewYearGrid(PnlYear2, true, kind.CellClass, kind.EditClass);
  grdYear2->setObjectName("grdYear2");
  grdYear2->SetRecorder(&PM(), kind.CellClass, kind.EditClass, kind.EditClass);
  l2->addWidget(grdYear2, 0, Qt::AlignLeft);
  layout->addWidget(PnlYear2);

  pnlYear = new QWidget(this);
  pnlYear->setObjectName("pnlYear");
  auto* l1 = new QVBoxLayout(pnlYear);
  l1->setContentsMargins(0, 0, 0, 0);
  grdYear = NewYearGrid(pnlYear, true, kind.CellClass, kind.EditClass);
  grdYear->setObjectName("grdYear");
  grdYear->SetRecorder(&PM(), kind.CellClass, kind.EditClass, kind.EditClass);
  l1->addWidget(grdYear);
  layout->addWidget(pnlYear);
}

std::string TFrameElecPriceSubsidyBase::ParamName(const std::string& stem) const {
  // For example, stem "电价补贴项" with a Kind of k gives "电价补贴项（k）", with full-width brackets.
  return stem + "（" + FKind.Kind + "）";
}

void TFrameElecPriceSubsidyBase::Init() {
  BindEdit(Edt1, {.Param = ParamName("电价补贴项"),
                  .Filter = kfDigits,
                  .MaxLength = 1,
                  .Class = FKind.CountClass,
                  .Text = etInteger,
                  .Check = [this](Extended v) {
                    // Values outside 1 to 5 are refused, and the check returns whatever
                    // FailRestoring returns.
                    if (v < 1 || v > kMaxItems) return FailRestoring(Edt1, "电价补贴项取值范围：[1,5]");
                    return true;
                  }});
  FMethod = BindRadios({rb1, rb2}, ParamName("电价补贴输入方式"), FKind.EditClass, [this](int v) { ShowMethod(v); });
  RefreshTable();
}

int TFrameElecPriceSubsidyBase::RowCount() const {
  const Extended v = PM().GetParamValueByName(ParamName("电价补贴项"));
  // Only values strictly between 0 and 5 pass. Every other value, NaN included, gives the full
  // five rows, so a stored 5 also ends up here.
  if (!(v > 0 && v < kMaxItems)) return kMaxItems;  // NaN and huge values included
  // The value is rounded to the nearest integer, with ties to even under the default rounding
  // mode. So 2.5 gives 2; 4.6 gives 5, which the next line returns as 5; 0.3 rounds to 0 and falls
  // back to 5.
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(v)));
  return k >= 1 && k < kMaxItems ? k : kMaxItems;
}

std::vector<TParameter*> TFrameElecPriceSubsidyBase::Items(bool perYear) const {
  std::vector<TParameter*> r;
  const int k = RowCount();
  // Names are numbered from 1. With k = 2 and perYear true, the rows are "电价补贴1各年不同" and
  // "电价补贴2各年不同", each with the kind suffix.
  for (int x = 1; x <= k; ++x)
    r.push_back(&Param(ParamName("电价补贴" + std::to_string(x) + (perYear ? "各年不同" : "各年相同"))));
  return r;
}

void TFrameElecPriceSubsidyBase::LoadTable() {
  TYearTableOptions o;
  o.NameWidth = kColumnWidth;
  o.NameTitle = "名称";
  o.EditableName = true;
  LoadYearTable(grdYear, Items(true), CalcYears(), o);
}

void TFrameElecPriceSubsidyBase::LoadTable2() {
  grdYear2->BeginLayout();
  grdYear2->AddNameColumn(kColumnWidth, "名称", true);
  grdYear2->AddValueColumn("费用（元/kWh）", kColumnWidth);
  for (TParameter* p : Items(false)) grdYear2->AddParamRow(*p);
  grdYear2->EndLayout(1);
  // The width is two columns of kColumnWidth, the frame border on each side and two pixels. With a
  // 1-pixel frame that is 304 pixels.
  grdYear2->setFixedWidth(2 * kColumnWidth + 2 * grdYear2->frameWidth() + 2);
}

void TFrameElecPriceSubsidyBase::RefreshTable() {
  LoadTable();
  LoadTable2();
}

void TFrameElecPriceSubsidyBase::ShowMethod(int method) {
  // Method 0 (the same every year) shows the single-value grid; any other value shows the per-year
  // grid.
  PnlYear2->setVisible(method == 0);
  pnlYear->setVisible(method != 0);
}

void TFrameElecPriceSubsidyBase::Reload() {
  for (TParamEdit* e : Edits()) e->Load();
  if (FMethod) FMethod->Load();
  RefreshTable();
}

}  // namespace ravo::gui
