#include "uParamReloadUpdate.h"

namespace ravo::gui {

TParamReloadUpdate::TParamReloadUpdate(std::vector<std::string> frames, bool reloadOnFirst)
    : FFrames(std::move(frames)), FReloadOnFirst(reloadOnFirst) {}

void TParamReloadUpdate::Execute() {
  TParamUpdate::Execute();
  // The first execution comes from the control that already shows the new
  // value; a redo comes from elsewhere.
  if (FExecuted || FReloadOnFirst) ReloadFrames();
  FExecuted = true;
}

void TParamReloadUpdate::UnExecute() {
  TParamUpdate::UnExecute();
  ReloadFrames();
}

void TParamReloadUpdate::ReloadFrames() const {
  for (const std::string& f : FFrames) Notify(f.c_str(), kReload);
}

TParamValueReloadUpdate::TParamValueReloadUpdate(std::string frame) : FFrame(std::move(frame)) {}

void TParamValueReloadUpdate::Execute() {
  TParamValueUpdate::Execute();
  if (FExecuted) Notify(FFrame.c_str(), kReload);
  FExecuted = true;
}

void TParamValueReloadUpdate::UnExecute() {
  TParamValueUpdate::UnExecute();
  Notify(FFrame.c_str(), kReload);
}

}  // namespace ravo::gui
