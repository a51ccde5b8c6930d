// Every parameter's scalar, per-year values and stop flag, taken at one
// moment and put back bit for bit: the analyses recalculate a project many
// times with changed inputs and start each recalculation from the snapshot.
#pragma once

#include <algorithm>
#include <vector>

#include "uProjectInfo.h"

namespace ravo {

class TParamSnapshot {
public:
  explicit TParamSnapshot(const TParamManager& pm) {
    FItems.reserve(pm.Params().size());
    for (TParameter* p : pm.Params()) {
      TItem it{p, p->Value(), {}, p->IsStopCalc()};
      it.Years.reserve(p->ValueList().size());
      for (const TParamValue& v : p->ValueList()) it.Years.push_back(v.Value());
      FItems.push_back(std::move(it));
    }
  }

  void Restore() const {
    for (const TItem& it : FItems) {
      it.P->SetValue(it.Value);
      it.P->SetStopCalc(it.StopCalc);
      // A run never resizes a list; should one differ, the common years go back.
      const int n = std::min(static_cast<int>(it.Years.size()), it.P->ValueCount());
      for (int i = 0; i < n; ++i) it.P->SetParamValues(i, it.Years[static_cast<size_t>(i)]);
    }
  }

private:
  struct TItem {
    TParameter* P;
    Extended Value;
    std::vector<Extended> Years;
    bool StopCalc;
  };
  std::vector<TItem> FItems;
};

}  // namespace ravo
