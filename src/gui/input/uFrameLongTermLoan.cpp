#include "uFrameLongTermLoan.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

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
  grid->setColumnMinimumWidth(2, 40);
  grid->setColumnStretch(5, 1);
  layout->addLayout(grid);
  TRadioRow mode = AddRadioRow(this, "还本付息方式：", "Rb1", "等额还本付息", "Rb2", "等额还本利息照付");
  Rb1 = mode.First;
  Rb2 = mode.Second;
  layout->addLayout(mode.Layout);
}

void TFrameLongTermLoan::Init() {
  // One shared handler: the stored text, no range check.
  const struct {
    QLineEdit* Edit;
    const char* Param;
    int MaxLength;
  } edits[] = {{EdtRate, "长期借款利率", 12}, {EdtHK, "预定还款期", 3}};
  for (auto& e : edits)
    if (FindParam(*this, e.Param))
      BindEdit(e.Edit, {.Param = e.Param,
                        .Filter = kfSignedDecimal,
                        .MaxLength = e.MaxLength,
                        .Class = UpdateClass<TParamUpdate>,
                        .Text = etStoredText});
  if (FindParam(*this, "借款还本付息方式"))
    BindRadios({Rb1, Rb2}, "借款还本付息方式", UpdateClass<TParamUpdate>, {}, {}, TParamRadios::rrOwnCommand);
}

RAVO_REGISTER_FRAME(TFrameLongTermLoan);

}  // namespace ravo::gui
