// The key filter of the input edits and the number reading they share.
#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <functional>

#include "store/uTypes.h"

class QLineEdit;

namespace ravo::gui {

/// What an edit lets the user type.  kfNone lets every character through
/// (edits of display names).
enum class TKeyFilter { kfDigits, kfSignedDecimal, kfNone };
using enum TKeyFilter;

/// Decides whether the typed character `key` may go into an edit whose
/// current text is `text`.  The clipboard characters (3 copy, 22 paste,
/// 24 cut) always pass.  A refused character is replaced by the null
/// character and the result is false.
///   kfDigits:        '0'..'9' and backspace;
///   kfSignedDecimal: digits and backspace, plus '.' while the text holds no
///                    '.', plus '-' while it holds no '-' (the minus may be
///                    typed anywhere; "12-" is caught on commit).
/// Everything else, Enter included, is refused.
bool FilterKey(QChar& key, TKeyFilter mode, const QString& text);

/// The edit text as a number: an optional sign, digits with at most one
/// decimal point, an optional exponent, blanks around allowed.  Empty text,
/// letters, hex, "inf" and "nan" are not numbers.
bool TryStrToFloat(const QString& text, Extended& value);

/// The general float format of the edits: up to 15 significant digits, no
/// digit grouping ("0.6", "50000", "1e-07").
QString FloatText(Extended v);

/// Puts the key filter on an edit: every key press with text goes through
/// FilterKey with `mode`; Enter first runs `onEnter` (the commit) and is
/// then swallowed.  Copy, cut and paste (Ctrl+C/X/V, Shift+Insert …) and
/// keys without text (arrows, Tab, Delete) pass.  The filter is a child of
/// the edit and lives as long as it.
class TEditKeyFilter : public QObject {
  Q_OBJECT
public:
  TEditKeyFilter(QLineEdit* edit, TKeyFilter mode, std::function<void()> onEnter = {});
  TKeyFilter Mode() const { return FMode; }
  void SetMode(TKeyFilter mode) { FMode = mode; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit* FEdit;
  TKeyFilter FMode;
  std::function<void()> FOnEnter;
};

}  // namespace ravo::gui
