// Commands of the wage, ownership and other-income frames that have their
// frames show the stored values again after an undo or a redo, so that a
// control shows an undone value at once and not only at the next rebuild.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/uProjectInfo.h"

namespace ravo::gui {

/// The refresh operation these frames answer by loading every control and
/// table again from the parameters.
inline constexpr const char* kReload = "Reload";

/// A TParamUpdate that asks `frames` to reload after an undo and a redo,
/// and after its first execution too when `reloadOnFirst` (used where the
/// change shows in other controls than the one the user typed in).
class TParamReloadUpdate : public TParamUpdate {
public:
  TParamReloadUpdate(std::vector<std::string> frames, bool reloadOnFirst);
  void Execute() override;
  void UnExecute() override;

protected:
  void ReloadFrames() const;

private:
  std::vector<std::string> FFrames;
  bool FReloadOnFirst;
  bool FExecuted = false;
};

/// The same for a per-year cell.
class TParamValueReloadUpdate : public TParamValueUpdate {
public:
  explicit TParamValueReloadUpdate(std::string frame);
  void Execute() override;
  void UnExecute() override;

private:
  std::string FFrame;
  bool FExecuted = false;
};

/// Class values for one frame: `ReloadUpdate<kName>` where kName is a
/// namespace-scope `inline constexpr char[]` holding the frame class name.
template <const char* Frame, bool ReloadOnFirst = false>
std::shared_ptr<TParamUpdate> ReloadUpdate() {
  return std::make_shared<TParamReloadUpdate>(std::vector<std::string>{Frame}, ReloadOnFirst);
}
template <const char* Frame>
std::shared_ptr<TParamValueUpdate> ReloadValueUpdate() {
  return std::make_shared<TParamValueReloadUpdate>(Frame);
}

}  // namespace ravo::gui
