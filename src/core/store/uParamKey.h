// Parameters addressed by compile-time keys.  The build writes the names of
// every parameter of the template catalogues, sorted, into
// uParamKeyNames.inc; `"建设投资"_p` looks the name up while compiling and
// yields its index.  A name no catalogue has is not a constant expression, so
// a misspelt parameter in a routine fails to compile instead of stopping a
// run.  The parameter model maps each key to its object once, when the
// project is loaded, so that addressing a parameter by key costs one array
// access.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace ravo {

#include "uParamKeyNames.inc"

inline constexpr std::size_t kParamKeyCount = std::size(kParamKeyNames);

static_assert(std::is_sorted(std::begin(kParamKeyNames), std::end(kParamKeyNames)),
              "the generated parameter names must be sorted");

/// The index of a parameter name in kParamKeyNames.
struct TParamKey {
  std::uint16_t Index;
  constexpr std::string_view Name() const { return kParamKeyNames[Index]; }
  friend constexpr bool operator==(TParamKey, TParamKey) = default;
};

/// The key of `name`; during constant evaluation a name no catalogue has is
/// an error ("unknown parameter" in the compiler's message).
consteval TParamKey ParamKey(std::string_view name) {
  const auto* first = std::begin(kParamKeyNames);
  const auto* last = std::end(kParamKeyNames);
  const auto* it = std::lower_bound(first, last, name);
  if (it == last || *it != name) throw "unknown parameter: not a name of the template catalogues";
  return TParamKey{static_cast<std::uint16_t>(it - first)};
}

/// The key of `name` at run time (names built from parts, such as a
/// joint-venture party's rows); false when no catalogue has it.
inline bool FindParamKey(std::string_view name, TParamKey& key) {
  const auto* first = std::begin(kParamKeyNames);
  const auto* last = std::end(kParamKeyNames);
  const auto* it = std::lower_bound(first, last, name);
  if (it == last || *it != name) return false;
  key = TParamKey{static_cast<std::uint16_t>(it - first)};
  return true;
}

inline namespace param_literals {
/// `"建设投资"_p`: the key of a parameter, checked while compiling.
consteval TParamKey operator""_p(const char* name, std::size_t size) { return ParamKey({name, size}); }
}  // namespace param_literals

}  // namespace ravo
