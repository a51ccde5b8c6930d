// Parameters addressed by compile-time keys.  A key is the index of a
// parameter name in the sorted list of every name of the template
// catalogues, which the build generates (see uParamKeyNames.h, where
// `"建设投资"_p` is looked up while compiling).  The parameter model maps each
// key to its object once, when the project is loaded, so that addressing a
// parameter by key costs one array access.
//
// This header holds only the key type, so that the files that merely pass
// keys along (the parameter model and everything that includes it) do not
// depend on the generated list: a new parameter in a catalogue recompiles
// the routines that can name it, not the whole program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ravo {

/// The index of a parameter name in the generated list of names.
struct TParamKey {
  std::uint16_t Index;
  /// The parameter name of the key.
  std::string_view Name() const;
  friend constexpr bool operator==(TParamKey, TParamKey) = default;
};

/// How many names the catalogues have: every key's Index is below it.
std::size_t ParamKeyCount();

/// The key of `name` at run time (names put together from parts, such as a
/// joint-venture party's rows); false when no catalogue has it.
bool FindParamKey(std::string_view name, TParamKey& key);

}  // namespace ravo
