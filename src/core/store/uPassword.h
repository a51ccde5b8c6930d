// Password hashes: salted PBKDF2-SHA256, kept as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".  Project files of
// earlier versions hold their password this way.
#pragma once

#include <string>

namespace ravo {

/// A new salted hash of `password`.
std::string HashPassword(const std::string& password, int iterations = 600000);
/// Whether `password` matches `stored`, a hash made by HashPassword.
/// A stored text that is not such a hash never matches, nor does one whose
/// iteration count is above kMaxHashIterations (a crafted count would make
/// every attempt hang).
inline constexpr int kMaxHashIterations = 4000000;
bool VerifyPassword(const std::string& password, const std::string& stored);

}  // namespace ravo
