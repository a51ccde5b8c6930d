#include "uFrmReport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/uGuiServices.h"
#include "uReportGrid.h"

namespace ravo::gui {

namespace {

constexpr int kTopPanelHeight = 41;

}  // namespace

QString TFrmReport::NeedCalText() { return "输入参数已修改或尚未计算，报表中的数据不是最新的计算结果，请先计算。"; }

TFrmReport::TFrmReport(TProject& project, TSysConfig& config, QWidget* parent)
    : QWidget(parent), FProject(project), FConfig(config) {
  setObjectName("FrmReport");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The heading sits in a panel of its own, as wide as the table below it
  // (or the view, when the table is wider), so it is centred over the table.
  FTopPanel = new QWidget;
  FTopPanel->setObjectName("pnlTop");
  FTopPanel->setFixedHeight(kTopPanelHeight);
  FLblTitle = new QLabel(FTopPanel);
  FLblTitle->setObjectName("lblTitle");
  QFont font = FLblTitle->font();
  font.setFamilies({"SimSun", "宋体", "NSimSun", "Songti SC", font.family()});
  font.setPixelSize(20);
  font.setBold(true);
  FLblTitle->setFont(font);
  FLblTitle->setAlignment(Qt::AlignCenter);
  layout->addWidget(FTopPanel);

  FNeedCalBar = new QLabel(NeedCalText());
  FNeedCalBar->setObjectName("lblNeedCal");
  FNeedCalBar->setWordWrap(true);
  FNeedCalBar->setStyleSheet(
      "QLabel { background: #FFF2B3; color: #5C4700; border: 1px solid #E5C85C; padding: 4px 8px; }");
  FNeedCalBar->hide();
  layout->addWidget(FNeedCalBar);

  FErrorBar = new QLabel;
  FErrorBar->setObjectName("lblError");
  FErrorBar->setWordWrap(true);
  FErrorBar->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FErrorBar->setStyleSheet(
      "QLabel { background: #FDE4E1; color: #8A1F11; border: 1px solid #E8A49C; padding: 4px 8px; }");
  FErrorBar->hide();
  layout->addWidget(FErrorBar);

  FModel = new TReportGridModel(this);
  FGrid = new TReportGrid;
  FGrid->setObjectName("grdReport");
  FGrid->setModel(FModel);
  QPalette pal = FGrid->palette();
  for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(g, QPalette::Highlight, ToQColor(FConfig.ColorSelected()));
    pal.setColor(g, QPalette::HighlightedText, pal.color(g, QPalette::Text));
  }
  FGrid->setPalette(pal);
  layout->addWidget(FGrid, 1);

  FRemark = new QPlainTextEdit;
  FRemark->setObjectName("mmRemark");
  FRemark->setReadOnly(true);
  FRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FRemark->hide();
  layout->addWidget(FRemark);
}

const TReportTable& TFrmReport::Table() const { return FModel->Table(); }

void TFrmReport::ShowReport() {
  TReportTable table = BuildReport(FProject, FReportID, TReportOptions::FromConfig(FConfig));
  const bool hasTable = !table.Columns.empty();
  // An ID without a table here ("资金来源与运用表", the sensitivity tables)
  // shows an empty grid under its heading; that is not a failure.
  const std::string error = ReportLayout(FReportID) == rlNone ? std::string() : table.Error;
  const QString heading = Q(table.Heading.empty() ? GetReportHeading(FReportID) : table.Heading);
  const QString note = table.ShowNote ? Q(table.Note) : QString();
  const int frozen = table.FrozenColumns;

  FModel->SetTable(std::move(table));
  SizeColumns();
  FGrid->SetFrozenColumns(frozen);
  FGrid->scrollToTop();
  FGrid->horizontalScrollBar()->setValue(0);

  FLblTitle->setText(heading);
  // Numbers built from results older than the inputs say so.
  FNeedCalBar->setVisible(hasTable && FProject.NeedCal());
  FErrorBar->setText(Q(error));
  FErrorBar->setVisible(!error.empty());
  FRemark->setPlainText(note);
  FRemark->setVisible(!note.isEmpty());
  LayoutHeading();
  LayoutRemark();

  if (!error.empty()) Common::MsgBox(error, mtInfo);
}

void TFrmReport::SizeColumns() {
  const TReportTable& t = FModel->Table();
  const QFontMetrics fm = FGrid->fontMetrics();
  const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));
  for (size_t c = 0; c < t.Columns.size(); ++c) {
    const TReportColumn& col = t.Columns[c];
    // The layout's width in characters, wide enough for the title and
    // every cell, so no label is cut.
    int w = col.Width * charWidth + 8;
    w = std::max(w, fm.horizontalAdvance(Q(col.Caption)) + 16);
    for (size_t r = 0; r < t.Rows.size(); ++r) w = std::max(w, fm.horizontalAdvance(Q(t.DisplayText(r, c))) + 12);
    FGrid->setColumnWidth(static_cast<int>(c), w);
  }
}

void TFrmReport::LayoutHeading() {
  const int available = std::max(0, width());
  const int columns = FGrid->ColumnsWidth();
  const int w = columns > 0 ? std::min(columns + 12, available) : available;
  FLblTitle->setGeometry(0, 0, w, kTopPanelHeight);
}

void TFrmReport::LayoutRemark() {
  if (FRemark->isHidden()) return;
  // As high as the note's lines wrapped in the memo's width, but never
  // more than 40 % of the view.
  const int margin = static_cast<int>(FRemark->document()->documentMargin());
  const int textWidth = std::max(100, width() - 2 * FRemark->frameWidth() - 2 * margin -
                                          FRemark->verticalScrollBar()->sizeHint().width());
  const QFontMetrics fm = FRemark->fontMetrics();
  const QRect r = fm.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, FRemark->toPlainText());
  const int wanted = r.height() + 2 * margin + 2 * FRemark->frameWidth() + 4;
  const int cap = std::max(fm.lineSpacing() * 2, height() * 2 / 5);
  FRemark->setFixedHeight(std::clamp(wanted, fm.lineSpacing() + 2 * margin, cap));
}

void TFrmReport::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutHeading();
  LayoutRemark();
}

}  // namespace ravo::gui
