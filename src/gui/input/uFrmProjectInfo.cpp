/*
 * Builds a project's input view: a toolbar with collapse-all and expand-all actions above a scroll
 * area. The scroll area holds one TCategoryPanel per entry of kPanels that fits the project's sort
 * and plant type, each wrapping a frame made by its registered factory. The frames are kept by
 * class name, and ShowFrames, RefreshYearStyle and OnParamsChanged walk the panels in order. A
 * popup menu gives year grids two fill commands; each command checks the input rules for every
 * target cell before it writes any of them. An application-wide event filter turns wheel events
 * over the panels into pixel scrolling of the whole page.
 */
#include "uFrmProjectInfo.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "shell/uGuiServices.h"
#include "uFormFillData.h"
#include "uFrameBase.h"
#include "uPublicFunction.h"

namespace ravo::gui {

namespace {

constexpr TColor kGroupColor = 15920353;

// Bit flags for the project sorts, ORed in each panel's Sorts; kAll is 1 | 2 | 4 = 7.
enum : unsigned { kSole = 1, kJoint = 2, kPurchase = 4, kAll = 7 };
// Any shows the panel for every project type; Wind and Pv limit it to that plant type.
enum class TPlant { Any, Wind, Pv };

// One row of the panel table: the caption bar text, the registered frame class, the sorts that
// have the panel and the plant type it is limited to.
struct TPanelDef {
  const char* Caption;
  const char* Frame;
  unsigned Sorts;
  TPlant Plant;
};

// The panels, top to bottom, and the projects that have them.
const TPanelDef kPanels[] = {
    {"合资企业及出资比例", "TFrameJVEnterprise", kJoint, TPlant::Any},
    {"收购参数", "TFramePurchaseA", kPurchase, TPlant::Any},
    {"年限及装机容量", "TFrameYearInstalledCapacity", kAll, TPlant::Any},
    {"系统及装机进度", "TFrameSystemSchedule", kAll, TPlant::Any},
    {"建设期分年度投资", "TFrameYearInvest", kAll, TPlant::Any},
    {"资本金投入", "TFrameCapitalInvestment", kAll, TPlant::Any},
    {"配储", "TFrameStorage", kAll, TPlant::Any},
    {"流动资金及短期借款", "TFrameWorkCapitalShortTermLoan", kAll, TPlant::Any},
    {"长期借款利息", "TFrameLongTermLoan", kAll, TPlant::Any},
    {"材料费", "TFrameMaterial", kAll, TPlant::Any},
    {"目标企业人工工资及福利", "TFrameWagesBenefitsA1", kPurchase, TPlant::Any},
    {"收购后企业人工工资及福利", "TFrameWagesBenefitsA2", kPurchase, TPlant::Any},
    {"人工工资及福利费", "TFrameWagesBenefits", kSole | kJoint, TPlant::Any},
    {"目标企业修理费", "TFrameMaintenanceCostsA1", kPurchase, TPlant::Any},
    {"收购后企业修理费", "TFrameMaintenanceCostsA2", kPurchase, TPlant::Any},
    {"修理费", "TFrameMaintenanceCosts", kSole | kJoint, TPlant::Any},
    {"折旧费", "TFrameDepreciation", kAll, TPlant::Any},
    {"摊销费", "TFrameAmortization", kAll, TPlant::Any},
    {"保险费", "TFrameInsurance", kAll, TPlant::Any},
    {"租赁费", "TFrameRentalFee", kJoint, TPlant::Any},
    {"目标企业其他费用", "TFrameOtherA1", kPurchase, TPlant::Any},
    {"收购后企业其他费用", "TFrameOtherA2", kPurchase, TPlant::Any},
    {"其他费用", "TFrameOther", kSole | kJoint, TPlant::Any},
    {"财务费用", "TFrameCW", kAll, TPlant::Any},
    {"维持运营投资", "TFrameReplacementInvestment", kAll, TPlant::Any},
    {"产量", "TFrameYield", kAll, TPlant::Any},
    {"发电量折减", "TFrameOutputDeduction", kAll, TPlant::Any},
    {"电价", "TFrameElecPrice", kAll, TPlant::Wind},
    {"电价", "TFrameElecPricePv", kAll, TPlant::Pv},
    {"市场化电价及绿证", "TFrameMarketPrice", kAll, TPlant::Any},
    {"电价补贴应税", "TFrameElecPriceSubsidyTaxable", kAll, TPlant::Any},
    {"电价补贴免税", "TFrameElecPriceSubsidyDutyFree", kAll, TPlant::Any},
    {"其他", "TFrameOther2", kSole, TPlant::Any},
    {"其它", "TFrameOther2A", kPurchase, TPlant::Any},
    {"其它", "TFrameOther2JV", kJoint, TPlant::Any},
    {"税率", "TFrameRate", kAll, TPlant::Any},
    {"盈利能力分析指标计算采用所得税类型", "TFrameProfitabilityAnalysis", kAll, TPlant::Any},
};

}  // namespace

// Lists every frame class in table order, regardless of sort or plant type, so both electricity
// price frames appear.
std::vector<std::string> PanelFrameClasses() {
  std::vector<std::string> r;
  for (const TPanelDef& d : kPanels) r.push_back(d.Frame);
  return r;
}

namespace {

// A sort outside the three cases gives 0, which matches no panel's Sorts mask, so such a project
// gets no panels.
unsigned SortBit(TProjectSort s) {
  switch (s) {
    case psSole: return kSole;
    case psJoint: return kJoint;
    case psPurchase: return kPurchase;
  }
  return 0;
}

/// Freezes the drawing of a widget while a group of panels changes.
class TFreeze {
public:
  // Restores the previous state rather than forcing updates on, so a freeze nested inside another
  // one does not repaint early.
  explicit TFreeze(QWidget* w) : FWidget(w), FWas(w->updatesEnabled()) { w->setUpdatesEnabled(false); }
  ~TFreeze() { FWidget->setUpdatesEnabled(FWas); }

private:
  QWidget* FWidget;
  bool FWas;
};

}  // namespace

// ---------------------------------------------------------------- TCategoryPanel

TCategoryPanel::TCategoryPanel(const QString& caption, QWidget* parent) : QWidget(parent) {
  setObjectName("CategoryPanel");
  FHeader = new QToolButton(this);
  FHeader->setObjectName("CategoryPanelHeader");
  FHeader->setText(caption);
  FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FHeader->setArrowType(Qt::DownArrow);
  FHeader->setAutoRaise(true);
  FHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FHeader->setFixedHeight(24);
  FHeader->setFocusPolicy(Qt::NoFocus);
  QFont f("微软雅黑");
  f.setBold(true);
  f.setPixelSize(12);
  FHeader->setFont(f);
  FHeader->setStyleSheet(
      "QToolButton { text-align: left; padding-left: 4px; border: none; border-bottom: 1px solid #b8c4d0;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f8fafc, stop:1 #dde5ee); }");
  FBody = new QWidget(this);
  FBody->setObjectName("CategoryPanelBody");
  auto* bodyLayout = new QVBoxLayout(FBody);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FHeader);
  layout->addWidget(FBody);
  // A click on the header toggles the panel between collapsed and expanded.
  connect(FHeader, &QToolButton::clicked, this, [this] { SetCollapsed(!FCollapsed); });
}

QString TCategoryPanel::Caption() const { return FHeader->text(); }

void TCategoryPanel::SetCollapsed(bool collapsed) {
  // Setting the current state again does nothing and emits no signal.
  if (collapsed == FCollapsed) return;
  FCollapsed = collapsed;
  FHeader->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
  FBody->setVisible(!collapsed);
  // The signal is emitted after the body's visibility has changed, so the view sees the new
  // layout.
  if (collapsed) emit Collapsing();
  else emit Expanding();
}

// setParent leaves a widget hidden, so the frame is shown explicitly after it is added to the
// body's layout.
void TCategoryPanel::SetFrame(TFrameBase* frame) {
  FFrame = frame;
  frame->setParent(FBody);
  FBody->layout()->addWidget(frame);
  // The panel is as high as its frame plus the caption bar.
  frame->show();
}

// -------------------------------------------------------------- TFrmProjectInfo

TFrmProjectInfo::TFrmProjectInfo(TProject& project, TSysConfig& config, QWidget* parent)
    : TFrmProjectInfo(project, config, QStringList{}, parent) {}

// The toolbar, the scroll area and the menu must exist before InitUI, because InitUI adds panels
// to FPanelLayout.
TFrmProjectInfo::TFrmProjectInfo(TProject& project, TSysConfig& config, const QStringList& onlyFrames,
                                 QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmProjectInfo");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FToolBar = new QToolBar(this);
  FToolBar->setObjectName("MlSkinToolbar1");
  FToolBar->setIconSize(QSize(32, 32));
  FAction1 = FToolBar->addAction(style()->standardIcon(QStyle::SP_TitleBarShadeButton), "全部折叠");
  FAction1->setObjectName("Action1");
  FAction1->setToolTip("全部折叠");
  FAction2 = FToolBar->addAction(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton), "全部展开");
  FAction2->setObjectName("Action2");
  FAction2->setToolTip("全部展开");
  FToolBar->widgetForAction(FAction1)->setObjectName("MlSkinImageButton2");
  FToolBar->widgetForAction(FAction2)->setObjectName("MlSkinImageButton3");
  connect(FAction1, &QAction::triggered, this, &TFrmProjectInfo::CollapseAll);
  connect(FAction2, &QAction::triggered, this, &TFrmProjectInfo::ExpandAll);
  layout->addWidget(FToolBar);

  FGroup = new QScrollArea(this);
  FGroup->setObjectName("CategoryPanelGroup");
  FGroup->setWidgetResizable(true);
  FGroup->setFocusPolicy(Qt::StrongFocus);
  FGroup->setFrameShape(QFrame::NoFrame);
  FGroup->verticalScrollBar()->setTracking(true);
  // Created without a parent; setWidget hands it to the scroll area.
  FContainer = new QWidget;
  FContainer->setObjectName("CategoryPanelContainer");
  FContainer->setAutoFillBackground(true);
  QPalette p = FContainer->palette();
  p.setColor(QPalette::Window, ToQColor(kGroupColor));
  FContainer->setPalette(p);
  FPanelLayout = new QVBoxLayout(FContainer);
  FPanelLayout->setContentsMargins(0, 0, 0, 0);
  FPanelLayout->setSpacing(2);
  // The trailing stretch keeps the panels packed at the top; InitUI inserts each panel just before
  // it.
  FPanelLayout->addStretch(1);
  FGroup->setWidget(FContainer);
  layout->addWidget(FGroup, 1);

  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName("PopupMenu1");
  FW1 = FPopupMenu->addAction("从这里开始，等值填充");
  FW1->setObjectName("w1");
  FN1 = FPopupMenu->addAction("从这里开始，自定义填充");
  FN1->setObjectName("N1");
  // FPopupGrid is a QPointer, so a grid destroyed since the menu opened reads as null, and
  // CurrentNumber then refuses the fill.
  connect(FW1, &QAction::triggered, this, [this] { FillSameValue(FPopupGrid); });
  connect(FN1, &QAction::triggered, this, [this] { FillCustom(FPopupGrid); });

  // The filter is installed on the application so that wheel events aimed at any child widget pass
  // here before that child handles them.
  qApp->installEventFilter(this);
  InitUI(onlyFrames);
}

TFrmProjectInfo::~TFrmProjectInfo() {
  // The filter is removed first, so no wheel event reaches a form that is being destroyed.
  qApp->removeEventFilter(this);
  // An edit that loses the focus while the frames go away commits nothing.
  for (auto& [name, frame] : FFrames) frame->BeginDestroy();
}

// A panel is built only if its sort bit matches, its plant type fits, it is in onlyFrames (when
// that is given), its factory is registered and the factory yields a frame. For example, a joint
// wind project gets the joint-venture, rental-fee, TFrameOther2JV and TFrameElecPrice panels, but
// no purchase-only panels and not TFrameElecPricePv.
void TFrmProjectInfo::InitUI(const QStringList& onlyFrames) {
  const unsigned sort = SortBit(FProject.ProjectSort());
  const TProjectType type = FProject.ProjectType();
  TFrameContext context{&FProject, &FConfig, this};
  for (const TPanelDef& d : kPanels) {
    if (!(d.Sorts & sort)) continue;
    if (d.Plant == TPlant::Wind && type != ptWindPower) continue;
    if (d.Plant == TPlant::Pv && type != ptPv) continue;
    if (!onlyFrames.isEmpty() && !onlyFrames.contains(d.Frame)) continue;
    // Every panel's frame class exists: the navigation check at start-up
    // (NavigationProblems) names one that does not.
    const TFrameFactory* factory = FindFrameClass(d.Frame);
    if (!factory) continue;
    TFrameBase* frame = nullptr;
    // A factory call that leaves frame null adds no panel, and the loop goes on with the next
    // entry.
    Guarded([&] { frame = (*factory)(context); });
    if (!frame) continue;
    auto* panel = new TCategoryPanel(QString::fromUtf8(d.Caption), FContainer);
    panel->setObjectName(QString("pnl") + d.Frame);
    // Moving focus to the group on collapse or expand commits any edit being typed in, in the same
    // way OccurOnExit does.
    connect(panel, &TCategoryPanel::Collapsing, this, [this] { FGroup->setFocus(); });
    connect(panel, &TCategoryPanel::Expanding, this, [this] { FGroup->setFocus(); });
    panel->SetFrame(frame);
    FPanelLayout->insertWidget(FPanelLayout->count() - 1, panel);
    FPanels.push_back(panel);
    // The key is the class name; each frame name in kPanels differs, so no frame replaces another.
    FFrames[d.Frame] = frame;
  }
}

void TFrmProjectInfo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Focus goes to the panel group rather than to the first edit of the first frame.
  FGroup->setFocus();
}

QStringList TFrmProjectInfo::PanelCaptions() const {
  QStringList r;
  for (auto* p : FPanels) r << p->Caption();
  return r;
}

TFrameBase* TFrmProjectInfo::Frame(const std::string& className) const {
  auto it = FFrames.find(className);
  return it == FFrames.end() ? nullptr : it->second;
}

TCategoryPanel* TFrmProjectInfo::FindCategoryPanel(const QString& caption) const {
  for (auto* p : FPanels)
    if (p->Caption() == caption) return p;
  // Panels are scanned in page order, so the first panel with a repeated caption wins.
  return FPanels.empty() ? nullptr : FPanels.back();
}

void TFrmProjectInfo::CollapseAll() {
  {
    // The freeze ends before setFocus, so the page repaints once after every panel has changed.
    TFreeze freeze(this);
    for (auto* p : FPanels) p->Collapse();
  }
  FGroup->setFocus();
}

void TFrmProjectInfo::ExpandAll() {
  {
    TFreeze freeze(this);
    for (auto* p : FPanels) p->Expand();
  }
  FGroup->setFocus();
}

// The freeze lasts for the whole call, including the scroll and the focus change.
void TFrmProjectInfo::ShowFrames(std::span<const char* const> frameClasses, bool toTop) {
  TFreeze freeze(this);
  for (auto* p : FPanels) p->Collapse();
  TCategoryPanel* first = nullptr;
  for (const char* frame : frameClasses) {
    if (!frame) continue;
    for (auto* p : FPanels)
      if (p->Frame() && p->Frame() == Frame(frame)) {
        p->Expand();
        // first is the panel of the earliest listed class that matched, which need not be the
        // highest panel on the page.
        if (!first) first = p;
      }
  }
  // The layout is forced and the container resized so that first->y() and the scroll maximum
  // reflect the panels just collapsed and expanded.
  FContainer->layout()->activate();
  FContainer->adjustSize();
  if (toTop || !first) FGroup->verticalScrollBar()->setValue(0);
  else FGroup->verticalScrollBar()->setValue(std::min(first->y(), FGroup->verticalScrollBar()->maximum()));
  FGroup->setFocus();
}

// Taking focus away from the edit commits its text.
void TFrmProjectInfo::OccurOnExit() { FGroup->setFocus(Qt::OtherFocusReason); }

void TFrmProjectInfo::ScrollToTop() { FGroup->verticalScrollBar()->setValue(0); }

void TFrmProjectInfo::RefreshYearStyle() {
  for (auto* p : FPanels)
    if (p->Frame()) Guarded([&] { p->Frame()->RefreshTable(); });
}

void TFrmProjectInfo::OnParamsChanged(const TParamsChanged& change) {
  // A view that fails to reload says so; the edit that changed the
  // parameters is done and stays recorded.
  for (TCategoryPanel* p : FPanels)
    if (TFrameBase* f = p->Frame()) Guarded([&] { f->ParamsChanged(change); });
}

// ------------------------------------------------------------------ fill menu

void TFrmProjectInfo::AttachFillMenu(TYearGrid* grid) {
  // Remembers which grid asked, so the fill actions know their target; popup takes pos as a screen
  // position.
  connect(grid, &TYearGrid::FillMenuRequested, this, [this](TYearGrid* g, const QPoint& pos) {
    FPopupGrid = g;
    FPopupMenu->popup(pos);
  });
}

namespace {

/// The current cell as a number; false when it holds none (empty, a name).
bool CurrentNumber(TYearGrid* grid, int& row, int& column, double& value) {
  // Fails on a null grid, when there is no current cell, on a non-numeric column or on text that
  // does not parse as a number.
  if (!grid) return false;
  row = grid->CurrentRowIndex();
  column = grid->CurrentColumn();
  if (row < 0 || column < 0) return false;
  const auto& cols = grid->Model()->Columns();
  if (!cols[static_cast<size_t>(column)].Numeric) return false;
  Extended v = 0;
  if (!TryStrToFloat(grid->Cell(row, column).toString(), v)) return false;
  value = static_cast<double>(v);
  return true;
}

// A column can be filled only when it is numeric, the column is not read-only and the whole grid
// is not read-only.
bool Fillable(TYearGrid* grid, int column) {
  const TGridColumn& c = grid->Model()->Columns()[static_cast<size_t>(column)];
  return c.Numeric && !c.ReadOnly && !grid->IsReadOnly();
}

/// The input rules' message for the first cell of `values` (column ->
/// value) they refuse; empty when all are accepted.  A fill is checked
/// before it writes anything, so a refused fill shows one message and
/// changes nothing.
std::string FillRefusal(TParamManager& pm, TYearGrid* grid, int row, const std::vector<std::pair<int, double>>& values) {
  // A row with no matching parameter is accepted without checks. Columns that are neither years
  // nor "Value" are skipped; the Value column is checked with year -1.
  const TParameter* p = pm.GetParamByID(grid->Model()->Rows()[static_cast<size_t>(row)].ID);
  if (!p) return {};
  for (auto [column, v] : values) {
    const QString& field = grid->Model()->Columns()[static_cast<size_t>(column)].Field;
    const int year = TYearGrid::YearOfField(field);
    if (year < 0 && field != QStringLiteral("Value")) continue;
    const std::string refused = CheckInput(pm, *p, year, v);
    if (!refused.empty()) return refused;
  }
  return {};
}

}  // namespace

// Copies the current cell's value into every fillable column from the current one to the last.
// Example: value 8 in column 2 of a 6-column grid targets columns 2 to 5, and any non-fillable
// column among them is silently left out.
void TFrmProjectInfo::FillSameValue(TYearGrid* grid) {
  int row = -1, column = -1;
  double v = 0;
  if (!CurrentNumber(grid, row, column, v) || grid->IsReadOnly()) return;
  const int last = grid->Model()->columnCount() - 1;
  std::vector<std::pair<int, double>> values;
  for (int c = column; c <= last; ++c)
    if (Fillable(grid, c)) values.push_back({c, v});
  // One refused cell cancels the whole fill, so the row is never left half-filled.
  if (const std::string refused = FillRefusal(*Project().ParamManager(), grid, row, values); !refused.empty()) {
    Common::MsgBox(refused, mtInfo);
    return;
  }
  for (auto [c, x] : values) grid->Model()->SetCellValue(row, c, x);
}

// The dialog starts with the current value, the current column index as its start and the number
// of columns from there to the end. The fill may begin at any column the user enters, not only at
// the current one.
void TFrmProjectInfo::FillCustom(TYearGrid* grid) {
  int row = -1, column = -1;
  double v = 0;
  if (!CurrentNumber(grid, row, column, v) || grid->IsReadOnly()) return;
  const int columns = grid->Model()->columnCount();
  auto dialog = std::make_unique<TFrmFillData>(window());
  dialog->EtStartValue->setText(FloatText(v));
  dialog->EtStartYear->setText(QString::number(column));
  dialog->EtNum->setText(QString::number(columns - column));
  if (dialog->exec() != QDialog::Accepted) return;
  const int k0 = dialog->Count();
  const double d = dialog->Step();
  const int j = dialog->StartColumn();
  double x = dialog->StartValue();
  dialog.reset();
  // Example: 10 columns, start 4 and count 8 give k = min(8, 6) = 6, which is columns 4 to 9.
  const int k = std::min(k0, columns - j);
  // A count of zero or less, or a negative start, writes nothing.
  if (k <= 0 || j < 0) return;
  // The grid may have been rebuilt by a command while the dialog was open.
  if (row >= grid->Model()->rowCount()) return;
  std::vector<std::pair<int, double>> values;
  for (int c = j; c < j + k; ++c) {
    if (Fillable(grid, c)) values.push_back({c, x});
    // The step is added for every column, including skipped ones, so each value matches its
    // column's position. Example: start 100 and step 5 give column 4 the value 100, column 5 the
    // value 105 and column 6 the value 110, even if column 5 is skipped.
    x += d;
  }
  if (const std::string refused = FillRefusal(*Project().ParamManager(), grid, row, values); !refused.empty()) {
    Common::MsgBox(refused, mtInfo);
    return;
  }
  for (auto [c, value] : values) grid->Model()->SetCellValue(row, c, value);
}

// ---------------------------------------------------------------------- wheel

void TFrmProjectInfo::ScrollWheel(int delta) {
  // 20 units of wheel delta per pixel (one notch of 120 moves 6 pixels);
  // what a small step leaves over counts towards the next one, so that
  // touch pads with fine steps scroll too.
  FWheelRest += delta;
  // Example: a delta of 30 moves 1 pixel and leaves 10; a further 30 makes 40, which moves 2
  // pixels and leaves 0. Negative deltas truncate toward zero in the same way.
  const int pixels = FWheelRest / 20;
  FWheelRest -= pixels * 20;
  QScrollBar* bar = FGroup->verticalScrollBar();
  // A positive delta (wheel away from the user) lowers the value and moves the page up; setValue
  // keeps the result within the bar's range.
  bar->setValue(bar->value() - pixels);
}

bool TFrmProjectInfo::eventFilter(QObject* watched, QEvent* event) {
  // Only vertical wheel movement over the scroll area or its descendants is taken; a
  // horizontal-only event (y delta 0) passes on unchanged.
  if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w == FGroup || FGroup->isAncestorOf(w)) {
      auto* e = static_cast<QWheelEvent*>(event);
      const int delta = e->angleDelta().y();
      if (delta != 0) {
        // The page moves: the edit being typed in is left (and committed) first.
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != FGroup && isAncestorOf(focus))
          OccurOnExit();
        ScrollWheel(delta);
        // Consuming the event stops grids and edits inside the panels from scrolling or changing
        // on the wheel; the whole page scrolls instead.
        return true;
      }
    }
  }
  // All other events go on to their target as usual.
  return QWidget::eventFilter(watched, event);
}

}  // namespace ravo::gui
