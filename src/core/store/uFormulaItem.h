// What the parameter model needs of the formula registry: look up the entry
// registered under a parameter name and bind it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ravo {

class TParameter;

/// A bound calculation routine: no arguments, no result.
using TInnerCal = std::function<void()>;

/// One registry entry: the parameter name, its routine and the parameter
/// bound to it at load (the later row when two rows share a name).
struct TFormulaItem {
  std::string FName;
  TInnerCal FInnerCal;
  TParameter* FParam = nullptr;
  /// Position in the registry: a run calls the routines in this order.
  int FRunIndex = 0;
};

class IFormulaRegistry {
public:
  virtual ~IFormulaRegistry() = default;
  /// The entry registered under `name`, or nullptr.
  virtual TFormulaItem* GetCal(std::string_view name) = 0;
};

}  // namespace ravo
