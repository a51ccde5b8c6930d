// An edit box bound to a number parameter whose commit takes a text that
// is no number as 0 and records it at once: the staff, wage and welfare
// edits of the acquisition wage frames and the acquisition parameters.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "store/uProjectInfo.h"
#include "uPublicFunction.h"

class QLineEdit;

namespace ravo::gui {

class TFrameBase;

/// How a number edit is bound.
struct TNumberBinding {
  std::string Param{};                               ///< parameter name
  TKeyFilter Filter = kfSignedDecimal;               ///< key filter
  int MaxLength = 0;                                 ///< maximum text length (0: none)
  TParamUpdateClass Class = UpdateClass<TParamUpdate>;  ///< command class of the commit
  /// Validations of the value (0 for a text that is no number); return
  /// false after FailKeeping / FailRestoring to record nothing.
  std::function<bool(Extended v)> Check = {};
};

class TNumberEdit : public QObject {
  Q_OBJECT
public:
  /// Binds the edit: Tag = the parameter's ID, key filter, maximum length,
  /// the parameter's value.  Throws EParamNotFound for an unknown name.
  TNumberEdit(TFrameBase& frame, QLineEdit* edit, TNumberBinding binding);
  QLineEdit* Edit() const { return FEdit; }
  int ParamID() const { return FParamID; }
  /// Shows the parameter's value in the general float format.
  void Load();
  /// Enter and leaving the edit: the text (0 when it is no number) is
  /// checked and recorded; false when a check failed.
  bool Commit();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TFrameBase& FFrame;
  QLineEdit* FEdit;
  int FParamID;
  TNumberBinding FBinding;
  bool FCommitting = false;
};

}  // namespace ravo::gui
