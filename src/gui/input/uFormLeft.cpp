#include "uFormLeft.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/uGuiServices.h"

namespace ravo::gui {

namespace {

constexpr TColor kPanelColor = 15920353;
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
constexpr int kTitleHeight = 25;
constexpr int kButtonHeight = 25;

enum : unsigned { kSole = 1, kJoint = 2, kPurchase = 4, kAll = 7, kNever = 0 };

struct TButtonDef {
  int Box;  // 0 basic, 1 reports, 2 sensitivity, 3 charts
  const char* Name;
  const char* Action;
  const char* Caption;
  unsigned Shown;
};

const TButtonDef kButtons[] = {
    {0, "MlSkinImageButton2", "ActBaseInfo1", "年限装机容量及进度", kAll},
    {0, "MlSkinImageButton5", "ActBaseInfo2", "分年度投资及资本金投入", kAll},
    {0, "MlSkinImageButton21", "ActBaseInfo3", "流动资金短期借款及长期借款利息", kAll},
    {0, "MlSkinImageButton4", "ActShowMaterail", "材料费", kAll},
    {0, "MlSkinImageButton20", "ActWagesBenefits", "人工工资及福利费", kAll},
    {0, "MlSkinImageButton19", "ActMaintenanceCosts", "修理费", kAll},
    {0, "MlSkinImageButton18", "ActShowDepreciationMaterail", "折旧费", kAll},
    {0, "MlSkinImageButton17", "ActShowAmortization", "摊销费", kAll},
    {0, "MlSkinImageButton23", "ActShowInsuranceAmortization", "保险费", kAll},
    {0, "MlSkinImageButton24", "ActShowOther", "其他费用", kAll},
    {0, "MlSkinImageButton16", "ActShowCW", "财务费用", kAll},
    {0, "MlSkinImageButton25", "ActShowYieldElecPrice", "产量", kAll},
    {0, "MlSkinImageButton15", "ActShowElecPrice", "电价", kAll},
    {0, "MlSkinImageButton22", "ActShowElecPriceSubsidy", "电价补贴应税、免税", kAll},
    {0, "MlSkinImageButton26", "ActShowOther2", "其他", kAll},
    {0, "MlSkinImageButton1", "ActShowTax", "税率", kAll},
    {1, "ImgBtnTargetValue", "ActTargetValue", "目标企业账面价值表", kPurchase},
    {1, "ImgBtnBeforePurchase", "ActBeforePurchase", "收购发生前目标企业绩效指标表", kPurchase},
    {1, "ImgBtnTargetFlow", "ActTargetFlow", "目标企业净现金流量预测表", kPurchase},
    {1, "ImgBtnInvestment", "ActInvestment", "项目总投资使用计划与资金筹措表", kSole | kJoint},
    {1, "ImgBtnProfit", "ActCredit", "借款还本付息计划表", kAll},
    {1, "ImgBtnEVA", "ActCost", "总成本费用估算表", kAll},
    {1, "ImgBtnFinance", "ActProInvest", "项目投资现金流量表", kAll},
    {1, "ImgBtnProInvest", "ActProCash", "项目资本金现金流量表", kAll},
    {1, "ImgBtnReport", "ActProfit", "利润与利润分配表", kAll},
    {1, "ImgBtnCredit", "ActFinance", "财务计划现金流量表", kSole | kJoint},
    {1, "ImgBtnJoint", "ActJoint", "投资各方现金流量表", kJoint},
    {1, "ImgBtnProCash1", "ActLoan", "资产负债表", kSole | kJoint},
    {1, "ImgBtnProCash2", "ActIndexCollect", "财务指标汇总表", kAll},
    {1, "ImgBtnIndexCollect", "ActEVA", "EVA测算表", kAll},
    {2, "MlSkinImageButton6", "ActSensitiveMore", "多因素敏感性分析表", kAll},
    {2, "MlSkinImageButton7", "ActSensitiveSingle", "单因素敏感性分性表", kAll},
    {2, "MlSkinImageButton8", "ActSensitiveCoefficient", "敏感性系数与临界点", kAll},
    {3, "MlSkinImageButton9", "ActShowProjectInvestInnerYieldChart", "项目投资财务内部收益率分析图", kAll},
    {3, "MlSkinImageButton14", "ActShowOwnInvestInnerYieldChart", "资本金财务内部收益率分析图", kAll},
    {3, "MlSkinImageButton13", "ActShowBreakEvenChart", "项目盈亏平衡分析图", kAll},
    {3, "MlSkinImageButton12", "ActShowCashFlowChart", "项目投资净现金流分析图", kAll},
    {3, "MlSkinImageButton11", "ActShowCapitalCashFlowChart", "项目资本金净现金流分析图", kAll},
    {3, "MlSkinImageButton10", "ActShowEnergyYiledChart", "上网电量趋势图", kAll},
};

unsigned SortBit(TProjectSort s) {
  switch (s) {
    case psSole: return kSole;
    case psJoint: return kJoint;
    case psPurchase: return kPurchase;
  }
  return 0;
}

void Paint(QAbstractButton* b, bool marked) {
  b->setProperty("marked", marked);
  b->setAutoFillBackground(marked);
  QPalette p = b->palette();
  const QColor c = marked ? kMoneyGreen : QColor(Qt::white);
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Button, c);
  b->setPalette(p);
  b->update();
}

}  // namespace

// ------------------------------------------------------------------ TExpandBox

TExpandBox::TExpandBox(const QString& title, QWidget* parent) : QWidget(parent) {
  FTitle = new QToolButton(this);
  FTitle->setObjectName("ExpandBoxTitle");
  FTitle->setText(title);
  FTitle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FTitle->setArrowType(Qt::DownArrow);
  FTitle->setFixedHeight(kTitleHeight);
  FTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FTitle->setFocusPolicy(Qt::NoFocus);
  QFont f = FTitle->font();
  f.setBold(true);
  FTitle->setFont(f);
  FTitle->setStyleSheet(
      "QToolButton { text-align: left; border: 1px solid #b8c4d0;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfd, stop:1 #d9e2ec); }");
  FBody = new QWidget(this);
  FBody->setAutoFillBackground(true);
  QPalette p = FBody->palette();
  p.setColor(QPalette::Window, Qt::white);
  FBody->setPalette(p);
  FBodyLayout = new QVBoxLayout(FBody);
  FBodyLayout->setContentsMargins(2, 2, 2, 2);
  FBodyLayout->setSpacing(0);
  FBodyLayout->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FTitle);
  layout->addWidget(FBody, 1);
  connect(FTitle, &QToolButton::clicked, this, [this] { SetExpanded(!FExpanded); });
  SetBoxHeight(FBoxHeight);
}

QString TExpandBox::Title() const { return FTitle->text(); }

void TExpandBox::SetExpanded(bool expanded) {
  if (expanded == FExpanded) return;
  FExpanded = expanded;
  FTitle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  FBody->setVisible(expanded);
  setFixedHeight(expanded ? FBoxHeight : kTitleHeight);
  emit Changed(this);
}

void TExpandBox::SetBoxHeight(int height) {
  FBoxHeight = height;
  setFixedHeight(FExpanded ? FBoxHeight : kTitleHeight);
}

// -------------------------------------------------------------------- TFrmLeft

TFrmLeft::TFrmLeft(TProjectSort sort, const std::function<QAction*(const QString&)>& action, QWidget* parent)
    : QWidget(parent) {
  setObjectName("FrmLeft");
  setFixedWidth(226);
  auto* panel = new QWidget(this);
  panel->setObjectName("MlSkinPanel1");
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, ToQColor(kPanelColor));
  panel->setPalette(p);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  MlSkinExpandBox2 = new TExpandBox("基本参数", panel);
  MlSkinExpandBox2->setObjectName("MlSkinExpandBox2");
  MlSkinExpandBox1 = new TExpandBox("报表", panel);
  MlSkinExpandBox1->setObjectName("MlSkinExpandBox1");
  MlSkinExpandBox3 = new TExpandBox("敏感性分析", panel);
  MlSkinExpandBox3->setObjectName("MlSkinExpandBox3");
  MlSkinExpandBox4 = new TExpandBox("图表", panel);
  MlSkinExpandBox4->setObjectName("MlSkinExpandBox4");
  const TExpandBox* boxes[] = {MlSkinExpandBox2, MlSkinExpandBox1, MlSkinExpandBox3, MlSkinExpandBox4};
  for (TExpandBox* b : Boxes()) layout->addWidget(b);
  layout->addStretch(1);

  const unsigned kind = SortBit(sort);
  for (const TButtonDef& d : kButtons) {
    TExpandBox* box = const_cast<TExpandBox*>(boxes[d.Box]);
    auto* b = new QToolButton(box);
    b->setObjectName(d.Name);
    QAction* a = action ? action(d.Action) : nullptr;
    b->setText(a && !a->text().isEmpty() ? a->text() : QString::fromUtf8(d.Caption));
    b->setToolTip(b->text());
    b->setFixedHeight(kButtonHeight);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setStyleSheet("QToolButton { text-align: left; padding-left: 12px; }");
    if (a) {
      connect(b, &QToolButton::clicked, a, &QAction::trigger);
      FByAction[a] = b;
    }
    box->Body()->insertWidget(box->Body()->count() - 1, b);
    b->setVisible(d.Shown & kind);
    FButtons.push_back(b);
  }

  // Box heights by kind; the basic parameters open, the others closed.
  MlSkinExpandBox2->SetBoxHeight(500);
  MlSkinExpandBox1->SetBoxHeight(sort == psSole ? 370 : sort == psJoint ? 400 : 340);
  MlSkinExpandBox3->SetBoxHeight(120);
  MlSkinExpandBox4->SetBoxHeight(200);
  MlSkinExpandBox2->SetExpanded(true);
  for (TExpandBox* b : {MlSkinExpandBox1, MlSkinExpandBox3, MlSkinExpandBox4}) b->SetExpanded(false);
  for (TExpandBox* b : Boxes()) connect(b, &TExpandBox::Changed, this, &TFrmLeft::SetExpandBox);
  SetImgButtonDefaultColor();
  SetImgButtonSelectedColor(Button("MlSkinImageButton2"));
}

std::vector<TExpandBox*> TFrmLeft::Boxes() const {
  return {MlSkinExpandBox2, MlSkinExpandBox1, MlSkinExpandBox3, MlSkinExpandBox4};
}

void TFrmLeft::SetExpandBox(TExpandBox* box) {
  if (!FAccordion || !box->Expanded()) return;
  FAccordion = false;  // the collapses below must not come back here
  for (TExpandBox* b : Boxes())
    if (b != box) b->SetExpanded(false);
  FAccordion = true;
}

void TFrmLeft::SetImgButtonDefaultColor() {
  for (QToolButton* b : FButtons) Paint(b, false);
}

void TFrmLeft::SetImgButtonSelectedColor(QAbstractButton* button) {
  if (button) Paint(button, true);
}

QAbstractButton* TFrmLeft::ButtonOf(const QAction* action) const {
  auto it = FByAction.find(action);
  return it == FByAction.end() ? nullptr : it->second;
}

QToolButton* TFrmLeft::Button(const QString& objectName) const {
  for (QToolButton* b : FButtons)
    if (b->objectName() == objectName) return b;
  return nullptr;
}

bool TFrmLeft::IsMarked(const QAbstractButton* button) {
  return button && button->property("marked").toBool() && button->autoFillBackground() &&
         button->palette().color(QPalette::Window) == kMoneyGreen;
}

}  // namespace ravo::gui
