#include "uFrameLongTermLoan.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/uFormula.h"
#include "store/uPubFunc.h"

namespace ravo::gui {

TFrameLongTermLoan::TFrameLongTermLoan(const TFrameContext& context, QWidget* parent)
    : TFrameWithReload(context, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  EdtRate = AddFormEdit(this, grid, 0, 0, "EdtRate", "长期借款利率：");
  EdtHK = AddFormEdit(this, grid, 0, 1, "EdtHK", "预定还款期（年）：");
  EdtPeriods = AddFormEdit(this, grid, 1, 0, "EdtPeriods", "年计息次数：");
  EdtGrace = AddFormEdit(this, grid, 1, 1, "EdtGrace", "宽限期（年）：");
  LbEffectiveRate = new QLabel(this);
  LbEffectiveRate->setObjectName("LbEffectiveRate");
  LbEffectiveRate->setToolTip("由长期借款利率（名义年利率）和年计息次数换算的实际年利率，建设期利息和还本付息按此计算");
  grid->addWidget(LbEffectiveRate, 2, 0, 1, 4);
  grid->setColumnMinimumWidth(2, 40);
  grid->setColumnStretch(5, 1);
  layout->addLayout(grid);
  TRadioRow mode = AddRadioRow(this, "还本付息方式：", "Rb1", "等额还本付息", "Rb2", "等额还本利息照付");
  Rb1 = mode.First;
  Rb2 = mode.Second;
  layout->addLayout(mode.Layout);
  TRadioRow drawing = AddRadioRow(this, "建设期借款提款方式：", "RbDrawMid", "年中提款（当年借款按半年计息）",
                                  "RbDrawStart", "年初提款（当年借款按全年计息）");
  RbDrawMid = drawing.First;
  RbDrawStart = drawing.Second;
  layout->addLayout(drawing.Layout);
}

void TFrameLongTermLoan::Init() {
  // One shared handler: the stored text, no range check.
  const struct {
    QLineEdit* Edit;
    const char* Param;
    int MaxLength;
  } edits[] = {{EdtRate, "长期借款利率", 12},
               {EdtHK, "预定还款期", 3},
               {EdtPeriods, "长期借款年计息次数", 2},
               {EdtGrace, "宽限期", 2}};
  for (auto& e : edits)
    if (FindParam(*this, e.Param))
      BindEdit(e.Edit, {.Param = e.Param,
                        .Filter = kfSignedDecimal,
                        .MaxLength = e.MaxLength,
                        .Class = UpdateClass<TParamUpdate>,
                        .Text = etStoredText});
  if (FindParam(*this, "借款还本付息方式"))
    BindRadios({Rb1, Rb2}, "借款还本付息方式", UpdateClass<TParamUpdate>, {}, {}, TParamRadios::rrOwnCommand);
  if (FindParam(*this, "建设期借款提款方式"))
    BindRadios({RbDrawMid, RbDrawStart}, "建设期借款提款方式", UpdateClass<TParamUpdate>, {}, {},
               TParamRadios::rrOwnCommand);
  ShowEffectiveRate();
}

void TFrameLongTermLoan::Reload() {
  TFrameWithReload::Reload();
  ShowEffectiveRate();
}

void TFrameLongTermLoan::ShowEffectiveRate() {
  const TParameter* rate = FindParam(*this, "长期借款利率");
  const TParameter* periods = FindParam(*this, "长期借款年计息次数");
  if (!rate || !periods) {
    LbEffectiveRate->clear();
    return;
  }
  const Extended effective = EffectiveAnnualRate(rate->FValue, periods->FValue);
  LbEffectiveRate->setText(QString::fromStdString("实际年利率：" + FormatFixed(effective * 100, 4) + "%"));
}

RAVO_REGISTER_FRAME(TFrameLongTermLoan);

}  // namespace ravo::gui
