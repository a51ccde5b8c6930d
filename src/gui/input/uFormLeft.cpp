/*
 * Builds the left navigation pane: four collapsible boxes, each a bold title button above a white
 * body holding one tool button per navigation entry shown for the project kind. Each button
 * triggers the QAction the caller's lookup returns and is remembered by that action, so the
 * current page's button can be found and marked. A mark is a property, a background fill and a
 * palette colour set together, and IsMarked checks all three. Opening one box collapses the others
 * through SetExpandBox.
 */
#include "uFormLeft.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/uGuiServices.h"
#include "shell/uNavigation.h"

namespace ravo::gui {

namespace {

constexpr TColor kPanelColor = 15920353;
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
constexpr int kTitleHeight = 25;
constexpr int kButtonHeight = 25;

void Paint(QAbstractButton* b, bool marked) {
  // The property, the fill flag and the Window colour change together, because IsMarked requires
  // all three to agree.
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
  // The stretch goes in first, and buttons are later inserted before it, so they stack at the top
  // of the body.
  FBodyLayout->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FTitle);
  layout->addWidget(FBody, 1);
  connect(FTitle, &QToolButton::clicked, this, [this] { SetExpanded(!FExpanded); });
  // Applies the default FBoxHeight, or the title height when the box starts collapsed.
  SetBoxHeight(FBoxHeight);
}

QString TExpandBox::Title() const { return FTitle->text(); }

void TExpandBox::SetExpanded(bool expanded) {
  // Setting the state a box already has emits nothing, so the accordion's collapses do not signal
  // for boxes that are already closed.
  if (expanded == FExpanded) return;
  FExpanded = expanded;
  FTitle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  FBody->setVisible(expanded);
  // A collapsed box shrinks to its title's height, and an open one takes its full box height.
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
  // In the order of the sections: input, reports, sensitivity, charts.
  const TExpandBox* boxes[] = {MlSkinExpandBox2, MlSkinExpandBox1, MlSkinExpandBox3, MlSkinExpandBox4};
  for (TExpandBox* b : Boxes()) layout->addWidget(b);
  layout->addStretch(1);

  // The buttons of the navigation table this kind of project has.
  for (const TNavEntry& d : NavigationTable()) {
    if (!NavShownFor(d, sort)) continue;
    TExpandBox* box = const_cast<TExpandBox*>(boxes[static_cast<int>(d.Section)]);
    auto* b = new QToolButton(box);
    b->setObjectName(NavButtonName(d));
    // Without a caller lookup or a matching action, the button takes its caption from the table
    // and stays unconnected.
    QAction* a = action ? action(d.Action) : nullptr;
    b->setText(a && !a->text().isEmpty() ? a->text() : NavCaption(d));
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
    // Inserted just before the trailing stretch.
    box->Body()->insertWidget(box->Body()->count() - 1, b);
    // Shown (and so polished by its style sheet) now: polished only when
    // the form shows, it would lose the marking colours set below.
    b->setVisible(true);
    FButtons.push_back(b);
  }

  // Box heights by kind; the basic parameters open, the others closed.
  MlSkinExpandBox2->SetBoxHeight(500);
  // The reports box height depends on the project kind: 370 for psSole, 400 for psJoint, 340
  // otherwise.
  MlSkinExpandBox1->SetBoxHeight(sort == psSole ? 370 : sort == psJoint ? 400 : 340);
  MlSkinExpandBox3->SetBoxHeight(120);
  MlSkinExpandBox4->SetBoxHeight(200);
  MlSkinExpandBox2->SetExpanded(true);
  for (TExpandBox* b : {MlSkinExpandBox1, MlSkinExpandBox3, MlSkinExpandBox4}) b->SetExpanded(false);
  // Connected only after the initial states are set, so setting them does not run the accordion.
  for (TExpandBox* b : Boxes()) connect(b, &TExpandBox::Changed, this, &TFrmLeft::SetExpandBox);
  SetImgButtonDefaultColor();
  // If the kind shows no button with that name, Button returns null and nothing is marked.
  SetImgButtonSelectedColor(Button("BtnBaseInfo1"));
}

std::vector<TExpandBox*> TFrmLeft::Boxes() const {
  return {MlSkinExpandBox2, MlSkinExpandBox1, MlSkinExpandBox3, MlSkinExpandBox4};
}

void TFrmLeft::SetExpandBox(TExpandBox* box) {
  // Only an opening runs the accordion; closings, and calls made while the flag is cleared, return
  // at once.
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

// Null for an action that has no button in this pane.
QAbstractButton* TFrmLeft::ButtonOf(const QAction* action) const {
  auto it = FByAction.find(action);
  return it == FByAction.end() ? nullptr : it->second;
}

QToolButton* TFrmLeft::Button(const QString& objectName) const {
  for (QToolButton* b : FButtons)
    if (b->objectName() == objectName) return b;
  return nullptr;
}

// A button counts as marked only when the property, the background fill and the green Window
// colour are all present.
bool TFrmLeft::IsMarked(const QAbstractButton* button) {
  return button && button->property("marked").toBool() && button->autoFillBackground() &&
         button->palette().color(QPalette::Window) == kMoneyGreen;
}

}  // namespace ravo::gui
