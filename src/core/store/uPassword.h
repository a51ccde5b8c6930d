// Project and master passwords are kept as salted PBKDF2-SHA256 hashes:
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#pragma once

#include <string>

namespace ravo {

/// A new salted hash of `password`.
std::string HashPassword(const std::string& password, int iterations = 100000);
/// Whether `password` matches `stored`, a hash made by HashPassword.
/// A stored text that is not such a hash never matches.
bool VerifyPassword(const std::string& password, const std::string& stored);

}  // namespace ravo
