/*
 * Implements the desktop side of the core's user interfaces. MsgBox maps each message kind to a
 * modal QMessageBox with Chinese buttons and converts the clicked button back to the core's result
 * code. The view-refresh log keeps a bounded window of announced parameter changes. The colour
 * helpers translate between the settings' 0x00BBGGRR numbers and QColor.
 */
#include "uGuiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPalette>
#include <QPushButton>
#include <map>

#include "store/uDatabase.h"

namespace ravo::gui {

namespace {

// One button of a message kind: its caption, the role Qt gives it and the result code MsgBox
// returns when it is clicked.
struct TButtonDescription {
  const char* Text;
  QMessageBox::ButtonRole Role;
  int Result;
};

}  // namespace

std::string ErrorText(const std::exception& e) {
  // A database error is described in words and ends with "！"; any other exception shows its own
  // what() text.
  return DatabaseErrorCode(e) ? DescribeFileError(e) + "！" : std::string(e.what());
}

int TQtMessageSink::MsgBox(const std::string& text, TMsgType type) {
  // This kind has no box here and returns mrNone without showing anything.
  if (type == mtAbortRetryIgnore) return mrNone;
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromUtf8(Common::MsgCaption(type)));
  box.setText(Q(text));
  // A short message made a box too narrow for its own title ("提…").
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(280, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());

  std::vector<TButtonDescription> buttons;
  // The default button is the one whose result equals the kind's default result; the escape result
  // starts as mrOk for the single-button kinds.
  int defaultResult = Common::MsgDefaultResult(type);
  int escapeResult = mrOk;
  switch (type) {
    case mtInfo: box.setIcon(QMessageBox::Information); buttons = {{"确定", QMessageBox::AcceptRole, mrOk}}; break;
    case mtWarning: box.setIcon(QMessageBox::Warning); buttons = {{"确定", QMessageBox::AcceptRole, mrOk}}; break;
    case mtError: box.setIcon(QMessageBox::Critical); buttons = {{"确定", QMessageBox::AcceptRole, mrOk}}; break;
    case mtQuery:
      box.setIcon(QMessageBox::Question);
      buttons = {{"是", QMessageBox::YesRole, mrYes}, {"否", QMessageBox::NoRole, mrNo}};
      escapeResult = mrNo;
      break;
    case mtQueryCancel:
      box.setIcon(QMessageBox::Question);
      buttons = {{"是", QMessageBox::YesRole, mrYes},
                 {"否", QMessageBox::NoRole, mrNo},
                 {"取消", QMessageBox::RejectRole, mrCancel}};
      escapeResult = mrCancel;
      break;
    case mtRetryCancel:
      box.setIcon(QMessageBox::Question);
      buttons = {{"取消", QMessageBox::RejectRole, mrCancel}, {"重试", QMessageBox::AcceptRole, mrRetry}};
      escapeResult = mrCancel;
      break;
    case mtAbortRetryIgnore: return mrNone;
  }

  std::map<QAbstractButton*, int> results;
  for (const auto& b : buttons) {
    QPushButton* pb = box.addButton(QString::fromUtf8(b.Text), b.Role);
    results[pb] = b.Result;
    if (b.Result == defaultResult) box.setDefaultButton(pb);
    if (b.Result == escapeResult) box.setEscapeButton(pb);
  }
  // A box closed by Esc or the title bar without a mapped click falls back to the escape result,
  // e.g. mrNo for a yes/no query.
  box.exec();
  auto it = results.find(box.clickedButton());
  return it == results.end() ? escapeResult : it->second;
}

void TViewRefreshLog::OnParamsChanged(const TParamsChanged& change) {
  // At most kKeep entries are held: the 65th change drops the oldest before it is appended.
  if (FItems.size() >= kKeep) FItems.erase(FItems.begin());
  FItems.push_back(change);
}

QColor ToQColor(TColor c) {
  // The two named system colours are checked before the general negative case, which falls back to
  // the window colour.
  if (c == clBtnFace) return QApplication::palette().color(QPalette::Button);
  if (c == clMenuHighlight) return QApplication::palette().color(QPalette::Highlight);
  if (c < 0) return QApplication::palette().color(QPalette::Window);
  // Byte 0 is red, byte 1 green, byte 2 blue: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
  const auto u = static_cast<std::uint32_t>(c);
  return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF));
}

TColor FromQColor(const QColor& c) {
  // This is the inverse of ToQColor for plain colours: red 0x99, green 0x66, blue 0x33 give
  // 0x00336699. The result is never negative, so it never names a system colour.
  return static_cast<TColor>(static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
                             (static_cast<std::uint32_t>(c.blue()) << 16));
}

}  // namespace ravo::gui
