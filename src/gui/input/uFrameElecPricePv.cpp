/*
 * Adds the photovoltaic panels to the shared tariff frame. These are the system type and, for a
 * distributed system, nested panels for the connection mode, the tariff policy, a uniform tariff,
 * a time-of-use tariff and a fully-fed-in tariff. Init binds the shared controls first, then this
 * frame's radio groups and edits, and ends with RefreshUI. RefreshUI chooses the visible panels
 * from the system, method, connection and policy buttons. Three parameters appear in more than one
 * panel and are kept in step by BindShown.
 */
#include "uFrameElecPricePv.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>


namespace ravo::gui {

namespace {


// The grid is installed in the panel before any edit is added, so AddEdit parents labels and edits
// directly to that panel.
QGridLayout* NewForm(QWidget* panel) {
  auto* form = new QGridLayout;
  form->setContentsMargins(0, 0, 0, 0);
  static_cast<QVBoxLayout*>(panel->layout())->addLayout(form);
  return form;
}

}  // namespace

TFrameElecPricePv::TFrameElecPricePv(const TFrameContext& context, QWidget* parent)
    : TFrameElecPriceBase(context, "项目投资财务内部收益率计电价", true, parent) {
  pnlsys = NewPanel("pnlsys");
  RbSys1 = NewRadio(pnlsys, "集中式并网发电系统", "RbSys1");
  RbSys2 = NewRadio(pnlsys, "分布式并网发电系统", "RbSys2");
  AddButtonRow(pnlsys, "系统类别：", {RbSys1, RbSys2});

  PnlDistribution = NewPanel("PnlDistribution");
  auto* dist = static_cast<QVBoxLayout*>(PnlDistribution->layout());
  // Each sub-panel goes inside PnlDistribution, so hiding that panel hides all of them.
  auto panelIn = [&](const char* name) {
    QWidget* p = NewPanel(name);
    dist->addWidget(p);
    return p;
  };
  MlSkinPanel6 = panelIn("MlSkinPanel6");
  rbbw2 = NewRadio(MlSkinPanel6, "自发自用余量上网", "rbbw2");
  rbbw3 = NewRadio(MlSkinPanel6, "全部上网", "rbbw3");
  AddButtonRow(MlSkinPanel6, "并网模式：", {rbbw2, rbbw3});

  pnlZC = panelIn("pnlZC");
  rbzc1 = NewRadio(pnlZC, "统一电价", "rbzc1");
  rbzc2 = NewRadio(pnlZC, "峰谷电价", "rbzc2");
  AddButtonRow(pnlZC, "电价政策：", {rbzc1, rbzc2});

  pnlBDDJ = panelIn("pnlBDDJ");
  QGridLayout* uniform = NewForm(pnlBDDJ);
  EdtBddj = AddEdit(uniform, 0, 0, "本地电价（含增值税）（元/kWh）：", "EdtBddj");
  Edttlrmsgdj1 = AddEdit(uniform, 0, 1, "脱硫燃煤收购电价（含增值税）（元/kWh）：", "Edttlrmsgdj1");
  EdtZfzybl1 = AddEdit(uniform, 1, 0, "自发自用比例：", "EdtZfzybl1");
  EdtSwbl1 = AddEdit(uniform, 1, 1, "上网比例：", "EdtSwbl1");

  pnlFGFS = panelIn("pnlFGFS");
  QGridLayout* tou = NewForm(pnlFGFS);
  EdtJF = AddEdit(tou, 0, 0, "尖峰小时数（小时）：", "EdtJF");
  EdtJFDJ = AddEdit(tou, 0, 1, "尖峰电价（含增值税）（元/kWh）：", "EdtJFDJ");
  EdtGF = AddEdit(tou, 1, 0, "高峰小时数（小时）：", "EdtGF");
  EdtGFDJ = AddEdit(tou, 1, 1, "高峰电价（含增值税）（元/kWh）：", "EdtGFDJ");
  EdtPD = AddEdit(tou, 2, 0, "平段小时数（小时）：", "EdtPD");
  EdtPDDJ = AddEdit(tou, 2, 1, "平段电价（含增值税）（元/kWh）：", "EdtPDDJ");
  EdtDG = AddEdit(tou, 3, 0, "低谷小时数（小时）：", "EdtDG");
  EdtDGDJ = AddEdit(tou, 3, 1, "低谷电价（含增值税）（元/kWh）：", "EdtDGDJ");
  Edttlrmsgdj2 = AddEdit(tou, 4, 0, "脱硫燃煤收购电价（含增值税）（元/kWh）：", "Edttlrmsgdj2");
  EdtZfzybl2 = AddEdit(tou, 5, 0, "自发自用比例：", "EdtZfzybl2");
  EdtSwbl2 = AddEdit(tou, 5, 1, "上网比例：", "EdtSwbl2");

  pnlQBSW = panelIn("pnlQBSW");
  QGridLayout* all = NewForm(pnlQBSW);
  Edttlrmsgdj3 = AddEdit(all, 0, 0, "脱硫燃煤收购电价（含增值税）（元/kWh）：", "Edttlrmsgdj3");

  for (QWidget* p : {pnlsys, pnlelecprice, pnlfocus, PnlDistribution, pnlxmtz, pnlzbj}) FColumn->addWidget(p);
  FColumn->addStretch(1);
}

TParamUpdateClass TFrameElecPricePv::EditClass() const { return UpdateClass<TParamUpdate>; }
TParamValueUpdateClass TFrameElecPricePv::CellClass() const { return ValueUpdateClass<TParamValueUpdate>; }

void TFrameElecPricePv::Init() {
  BindShared();
  // These groups are bound after BindShared, yet they join FGroups too, so SyncButtons restores
  // them on reload.
  BindPriceRadios({RbSys1, RbSys2}, "并网光伏发电系统类别");
  BindPriceRadios({rbbw2, rbbw3}, "并网模式");
  BindPriceRadios({rbzc1, rbzc2}, "电价政策");
  BindPriceEdit(EdtBddj, "本地电价（含增值税）");
  BindShown({Edttlrmsgdj1, Edttlrmsgdj2, Edttlrmsgdj3}, "脱硫燃煤收购电价（含增值税）");
  BindShown({EdtZfzybl1, EdtZfzybl2}, "自发自用比例");
  BindShown({EdtSwbl1, EdtSwbl2}, "上网比例");
  const std::pair<QLineEdit*, const char*> tou[] = {
      {EdtJF, "尖峰小时数"},           {EdtJFDJ, "尖峰电价（含增值税）"}, {EdtGF, "高峰小时数"},
      {EdtGFDJ, "高峰电价（含增值税）"}, {EdtPD, "平段小时数"},           {EdtPDDJ, "平段电价（含增值税）"},
      {EdtDG, "低谷小时数"},           {EdtDGDJ, "低谷电价（含增值税）"},
  };
  for (auto& [edit, param] : tou) BindPriceEdit(edit, param);
  RefreshUI();
}

void TFrameElecPricePv::BindShown(std::vector<QLineEdit*> edits, const char* param) {
  for (QLineEdit* e : edits) {
    // After a commit in one edit, the other edits of the same parameter load it; e is skipped
    // because it already shows the value. Each callback holds its own copy of edits.
    BindPriceEdit(e, param, [this, e, edits](Extended, bool) {
      for (QLineEdit* other : edits)
        if (other != e)
          if (TParamEdit* b = EditOf(other)) b->Load();
    });
  }
}

void TFrameElecPricePv::RefreshUI() {
  setUpdatesEnabled(false);
  pnlfocus->hide();
  const int method = Method();
  // The centralised branch is taken whenever RbSys2 is unchecked, including when neither system
  // button is checked. In both branches, method 3 shows none of these panels.
  if (!RbSys2->isChecked()) {
    for (QWidget* p : {PnlDistribution, pnlzbj, pnlxmtz}) p->hide();
    if (method == 0) {
      pnlfocus->show();
    } else if (method == 1) {
      pnlxmtz->show();
    } else if (method == 2) {
      pnlzbj->show();
    }
  } else {
    // Every distributed sub-panel is hidden first, so only the path chosen below shows. pnlfocus
    // was already hidden above, so a distributed system never shows the same-or-yearly tariff.
    for (QWidget* p : {pnlzbj, pnlxmtz, pnlQBSW, pnlFGFS, pnlBDDJ, pnlZC, PnlDistribution}) p->hide();
    if (method == 0) {
      PnlDistribution->show();
      // For example, method 0 with rbbw2 and rbzc2 checked shows PnlDistribution, pnlZC and
      // pnlFGFS. With rbbw3 checked, only pnlQBSW shows inside PnlDistribution.
      if (rbbw2->isChecked()) {
        pnlZC->show();
        if (rbzc1->isChecked()) pnlBDDJ->show();
        else pnlFGFS->show();
      } else {
        pnlQBSW->show();
      }
    } else if (method == 1) {
      pnlxmtz->show();
    } else if (method == 2) {
      pnlzbj->show();
    }
  }
  // Also while the panel is hidden, so that it is right when it shows.
  ApplySamePrice();
  setUpdatesEnabled(true);
}

RAVO_REGISTER_FRAME(TFrameElecPricePv);

}  // namespace ravo::gui
