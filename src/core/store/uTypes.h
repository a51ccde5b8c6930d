// Shared domain types of the core.
#pragma once

#include <cstdint>
#include <string>

namespace ravo {

/// Every scalar and per-year value: an IEEE double, so that a project gives
/// the same figures with every compiler and on every system.
using Extended = double;

/// Ownership kind of a project.
enum class TProjectSort { psSole, psJoint, psPurchase };
using enum TProjectSort;

/// Kind of plant; ptUnType when the file does not say.
enum class TProjectType { ptUnType, ptWindPower, ptPv };
using enum TProjectType;

/// Module of a project the user is in.
enum class TModuleInfo { miBaseInfo, miReport, miSensitive, miChart };
using enum TModuleInfo;

}  // namespace ravo
