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
      TItem it{p, p->FValue, {}, p->FIsStopCalc};
      it.Years.reserve(p->FValueList.size());
      for (const TParamValue& v : p->FValueList) it.Years.push_back(v.FValue);
      FItems.push_back(std::move(it));
    }
  }

  void Restore() const {
    for (const TItem& it : FItems) {
      it.P->FValue = it.Value;
      it.P->FIsStopCalc = it.StopCalc;
      // A run never resizes a list; should one differ, the common years go back.
      const size_t n = std::min(it.Years.size(), it.P->FValueList.size());
      for (size_t i = 0; i < n; ++i) it.P->FValueList[i].FValue = it.Years[i];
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
