#include "uNumberEdit.h"

#include <QFocusEvent>
#include <QLineEdit>

#include "shell/uGuiServices.h"
#include "uFrameBase.h"

namespace ravo::gui {

TNumberEdit::TNumberEdit(TFrameBase& frame, QLineEdit* edit, TNumberBinding binding)
    : QObject(edit), FFrame(frame), FEdit(edit), FParamID(frame.Param(binding.Param).ID()),
      FBinding(std::move(binding)) {
  edit->setProperty("Tag", FParamID);
  if (FBinding.MaxLength > 0) edit->setMaxLength(FBinding.MaxLength);
  new TEditKeyFilter(edit, FBinding.Filter, [this] { Commit(); });
  edit->installEventFilter(this);
  Load();
}

void TNumberEdit::Load() {
  if (const TParameter* p = FFrame.PM().GetParamByID(FParamID)) {
    FEdit->setText(FloatText(p->Value()));
    FEdit->setCursorPosition(0);
  }
}

bool TNumberEdit::Commit() {
  if (FCommitting || FFrame.Destroying()) return false;
  FCommitting = true;
  struct TReset {
    bool& f;
    ~TReset() { f = false; }
  } reset{FCommitting};
  bool result = false;
  Guarded([&] {
    Extended v = 0;
    if (!TryStrToFloat(FEdit->text(), v)) v = 0;
    if (FBinding.Check && !FBinding.Check(v)) return;
    FFrame.PM().SaveParam(FBinding.Class, FParamID, v);
    result = true;
    // What is shown is what was stored ("abc" became 0).
    Load();
  });
  return result;
}

bool TNumberEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // As the bound edits of every frame: the window losing the focus (a
    // message box) or a pop-up menu does not leave the edit.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Commit();
  }
  return false;
}

}  // namespace ravo::gui
