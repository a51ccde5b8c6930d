#include "uFrameElecPrice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>


namespace ravo::gui {

TFrameElecPrice::TFrameElecPrice(const TFrameContext& context, QWidget* parent)
    : TFrameElecPriceBase(context, "项目投资财务内部收益率计算电价", false, parent) {
  pnlIsTwo = NewPanel("pnlIsTwo");
  chkCbIsTwo = new QCheckBox("两阶段电价", pnlIsTwo);
  chkCbIsTwo->setObjectName("chkCbIsTwo");
  pnlIsTwo->layout()->addWidget(chkCbIsTwo);

  pnlElecPrice2 = NewPanel("pnlElecPrice2");
  auto* form = new QGridLayout;
  form->setContentsMargins(0, 0, 0, 0);
  EdtHours = AddEdit(form, 0, 0, "第一阶段小时数：", "EdtHours");
  Edt1stPrice = AddEdit(form, 1, 0, "第一阶段电价（含增值税）（元/kWh）：", "Edt1stPrice");
  Edt2ndElec = AddEdit(form, 2, 0, "第二阶段电价（含增值税）（元/kWh）：", "Edt2ndElec");
  static_cast<QVBoxLayout*>(pnlElecPrice2->layout())->addLayout(form);

  for (QWidget* p : {pnlelecprice, pnlIsTwo, pnlfocus, pnlElecPrice2, pnlxmtz, pnlzbj}) FColumn->addWidget(p);
  FColumn->addStretch(1);
}

TParamUpdateClass TFrameElecPrice::EditClass() const { return UpdateClass<TParamUpdate>; }
TParamValueUpdateClass TFrameElecPrice::CellClass() const { return ValueUpdateClass<TParamValueUpdate>; }

void TFrameElecPrice::Init() {
  // A solved tariff has no two stages: choosing one unticks the box first
  // (its own command), then the method is recorded.
  BindShared([this](int method) {
    if (method != 0 && chkCbIsTwo->isChecked()) chkCbIsTwo->setChecked(false);
  });
  BindCheckBox(chkCbIsTwo, "两阶段电价", UpdateClass<TParamUpdate>);
  BindPriceEdit(EdtHours, "第一阶段小时数");
  BindPriceEdit(Edt1stPrice, "第一阶段电价");
  BindPriceEdit(Edt2ndElec, "第二阶段电价");
  RefreshUI();
}

void TFrameElecPrice::SyncButtons() {
  TFrameElecPriceBase::SyncButtons();
  SyncCheckBox();
}

void TFrameElecPrice::SyncCheckBox() {
  const QSignalBlocker block(chkCbIsTwo);
  chkCbIsTwo->setChecked(PM().GetParamValueByName("两阶段电价") != 0);
}

void TFrameElecPrice::RefreshUI() {
  setUpdatesEnabled(false);
  for (QWidget* p : {pnlfocus, pnlElecPrice2, pnlzbj, pnlxmtz, pnlIsTwo}) p->hide();
  switch (Method()) {
    case 0:
      pnlIsTwo->show();
      if (chkCbIsTwo->isChecked()) pnlElecPrice2->show();
      else pnlfocus->show();
      break;
    case 1: pnlxmtz->show(); break;
    case 2: pnlzbj->show(); break;
    default: break;  // market pricing: its inputs are in their own frame
  }
  // Also while the panel is hidden, so that it is right when it shows.
  ApplySamePrice();
  setUpdatesEnabled(true);
}

RAVO_REGISTER_FRAME(TFrameElecPrice);

}  // namespace ravo::gui
