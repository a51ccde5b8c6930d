#include "uPublicFunction.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace ravo::gui {

namespace {
constexpr char16_t kCopy = 3, kPaste = 22, kCut = 24, kBackspace = 8;
}  // namespace

bool FilterKey(QChar& key, TKeyFilter mode, const QString& text) {
  const char16_t c = key.unicode();
  if (c == kCopy || c == kPaste || c == kCut) return true;
  bool ok = false;
  const bool digit = c >= u'0' && c <= u'9';
  switch (mode) {
    case kfNone: ok = true; break;
    case kfDigits: ok = digit || c == kBackspace; break;
    case kfSignedDecimal: {
      const bool hasMinus = text.contains(u'-');
      const bool hasPoint = text.contains(u'.');
      ok = digit || c == kBackspace || (c == u'.' && !hasPoint) || (c == u'-' && !hasMinus);
      break;
    }
  }
  if (!ok) key = QChar(0);
  return ok;
}

bool TryStrToFloat(const QString& text, Extended& value) {
  static const QRegularExpression number(
      QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
  if (!number.match(text).hasMatch()) return false;
  const QByteArray s = text.trimmed().toLatin1();
  char* end = nullptr;
  const long double v = std::strtold(s.constData(), &end);
  if (end == s.constData() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

QString FloatText(Extended v) {
  if (v == 0) return QStringLiteral("0");
  return QString::number(static_cast<double>(v), 'g', 15);
}

TEditKeyFilter::TEditKeyFilter(QLineEdit* edit, TKeyFilter mode, std::function<void()> onEnter)
    : QObject(edit), FEdit(edit), FMode(mode), FOnEnter(std::move(onEnter)) {
  edit->installEventFilter(this);
}

bool TEditKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FEdit) return false;
  const bool undoKey = [event] {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    return k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo);
  }();
  // Once the value is committed (Enter leaves the cursor in the box) the
  // project's undo and redo win over the box's own: the edit does not claim
  // the shortcut, so the main window's action gets it.
  if (event->type() == QEvent::ShortcutOverride) {
    if (!undoKey || FEdit->isModified()) return false;
    event->ignore();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  // The box's own undo of what is being typed, and select-all.
  if (undoKey || k->matches(QKeySequence::SelectAll)) return false;
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    if (FOnEnter) FOnEnter();
    return true;  // the Enter character itself never reaches the edit
  }
  if (k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut))
    return false;
  const QString t = k->text();
  if (t.isEmpty()) return false;  // navigation and modifier keys
  if (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
  QChar c = k->key() == Qt::Key_Backspace ? QChar(kBackspace) : t.front();
  return !FilterKey(c, FMode, FEdit->text());
}

}  // namespace ravo::gui
