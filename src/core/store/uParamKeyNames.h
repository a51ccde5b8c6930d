// The generated list of every parameter name of the template catalogues,
// sorted (uParamKeyNames.inc, written by cmake/GenerateParamKeys.cmake from
// the "Name" column of each Params.tsv), and the compile-time look-up in it:
// `"建设投资"_p` yields the key of that name, and a name no catalogue has is
// not a constant expression, so a misspelt parameter in a routine fails to
// compile instead of stopping a run.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

#include "uParamKey.h"

namespace ravo {

#include "uParamKeyNames.inc"

static_assert(std::is_sorted(std::begin(kParamKeyNames), std::end(kParamKeyNames)),
              "the generated parameter names must be sorted");
static_assert(std::size(kParamKeyNames) < 65536, "a key's index is 16 bits");

/// The key of `name`; during constant evaluation a name no catalogue has is
/// an error ("unknown parameter" in the compiler's message).
consteval TParamKey ParamKey(std::string_view name) {
  const auto* first = std::begin(kParamKeyNames);
  const auto* last = std::end(kParamKeyNames);
  const auto* it = std::lower_bound(first, last, name);
  if (it == last || *it != name) throw "unknown parameter: not a name of the template catalogues";
  return TParamKey{static_cast<std::uint16_t>(it - first)};
}

inline namespace param_literals {
/// `"建设投资"_p`: the key of a parameter, checked while compiling.
consteval TParamKey operator""_p(const char* name, std::size_t size) { return ParamKey({name, size}); }
}  // namespace param_literals

}  // namespace ravo
