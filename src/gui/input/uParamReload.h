// Commands of the input frames that have their frame show the stored
// values again after an undo or a redo.  Without them an edit
// (or a mode button, or a grid cell) would keep showing the value that was
// just undone, and leaving that edit later would silently record it again.
#pragma once

#include "store/uProjectInfo.h"

namespace ravo::gui {

/// The refresh operation these commands ask of their frames.
inline constexpr char kReloadOperation[] = "Reload";

/// `Base` (TParamUpdate, TParamValueUpdate or one of their subclasses) that
/// asks each frame in `Frames` to reload its controls after an undo and
/// after a redo.  The first execution asks nothing: the control the user
/// just changed already shows the new value.
template <class Base, const char*... Frames>
class TParamReload : public Base {
public:
  void Execute() override {
    Base::Execute();
    if (FExecuted) Reload();
    FExecuted = true;
  }
  void UnExecute() override {
    Base::UnExecute();
    Reload();
  }

private:
  void Reload() const { (this->Notify(Frames, kReloadOperation), ...); }
  bool FExecuted = false;
};

}  // namespace ravo::gui
