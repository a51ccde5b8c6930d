/*
 * Maps keys to names by index, and names back to keys by binary search of the sorted generated
 * list.
 */
#include "uParamKey.h"

#include "uParamKeyNames.h"

namespace ravo {

std::string_view TParamKey::Name() const { return kParamKeyNames[Index]; }

std::size_t ParamKeyCount() { return std::size(kParamKeyNames); }

bool FindParamKey(std::string_view name, TParamKey& key) {
  const auto* first = std::begin(kParamKeyNames);
  const auto* last = std::end(kParamKeyNames);
  const auto* it = std::lower_bound(first, last, name);
  // Only an exact match counts; otherwise key is left unchanged.
  if (it == last || *it != name) return false;
  key = TParamKey{static_cast<std::uint16_t>(it - first)};
  return true;
}

}  // namespace ravo
