// The desktop's side of the core's interfaces to the user: message boxes,
// the view-refresh listener, and the conversion of the settings' colour
// numbers to Qt colours.
#pragma once

#include <QColor>
#include <QString>
#include <exception>
#include <string>
#include <vector>

#include "store/uInputRules.h"
#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"

class QMessageBox;

namespace ravo::gui {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

/// Common::MsgBox as a modal QMessageBox: the caption, icon, Chinese
/// buttons and default button of the message kind.
class TQtMessageSink : public IMessageSink {
public:
  int MsgBox(const std::string& text, TMsgType type) override;
};

/// The most recent parameter changes the projects announced (what the
/// input views followed), kept so that they can be inspected.
class TViewRefreshLog : public IViewRefreshListener {
public:
  static constexpr size_t kKeep = 64;
  void OnParamsChanged(const TParamsChanged& change) override;
  const std::vector<TParamsChanged>& Items() const { return FItems; }

private:
  std::vector<TParamsChanged> FItems;
};

/// Runs `f`; an exception that escapes it (a database error, an unwritable
/// settings file) ends the operation in an error box instead of unwinding
/// through Qt's event loop.
/// The text of an exception for the user: a database error in words (a full
/// disk, a busy or read-only file), anything else as it stands.
std::string ErrorText(const std::exception& e);

template <class F>
bool Guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const EInputRefused& e) {
    Common::MsgBox(e.what(), mtInfo);  // a value the input rules refuse: nothing was written
    return false;
  } catch (const std::exception& e) {
    Common::MsgBox(ErrorText(e), mtError);
    return false;
  }
}

/// Colour of a settings colour number: 0x00BBGGRR, or a negative system
/// colour (button face, menu highlight) taken from the application palette.
QColor ToQColor(TColor c);
/// Colour number of a Qt colour (always a plain 0x00BBGGRR number).
TColor FromQColor(const QColor& c);

}  // namespace ravo::gui
