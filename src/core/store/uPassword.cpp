/*
 * Makes and checks salted PBKDF2-SHA256 hashes stored as text with a hex salt and hash.
 * HashPassword draws a 16-byte salt and derives 32 bytes; VerifyPassword parses the stored text,
 * refuses anything malformed or with too high a count, re-derives with the stored salt and hash
 * length, and compares.
 */
#include "uPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace ravo {

namespace {

// Each byte becomes two lowercase hex digits, high nibble first: 0x3f gives "3f".
std::string ToHex(const unsigned char* p, size_t n) {
  static const char hex[] = "0123456789abcdef";
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    r += hex[p[i] >> 4];
    r += hex[p[i] & 15];
  }
  return r;
}

// Accepts either case; an odd length or any non-hex character returns false, with out possibly
// part filled.
bool FromHex(const std::string& s, std::vector<unsigned char>& out) {
  if (s.size() % 2) return false;
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    int h = nib(s[i]), l = nib(s[i + 1]);
    if (h < 0 || l < 0) return false;
    out.push_back(static_cast<unsigned char>(h * 16 + l));
  }
  return true;
}

// Throws rather than returning a short or empty key, so a failed derivation never reaches a
// comparison.
std::vector<unsigned char> Derive(const std::string& pw, const std::vector<unsigned char>& salt, int iterations,
                                  size_t len) {
  std::vector<unsigned char> out(len);
  if (!PKCS5_PBKDF2_HMAC(pw.data(), static_cast<int>(pw.size()), salt.data(), static_cast<int>(salt.size()),
                         iterations, EVP_sha256(), static_cast<int>(len), out.data()))
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

}  // namespace

std::string HashPassword(const std::string& password, int iterations) {
  std::vector<unsigned char> salt(16);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) throw std::runtime_error("no random source");
  auto hash = Derive(password, salt, iterations, 32);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
         ToHex(hash.data(), hash.size());
}

bool VerifyPassword(const std::string& password, const std::string& stored) {
  const std::string prefix = "pbkdf2-sha256$";
  if (stored.compare(0, prefix.size(), prefix) != 0) return false;
  // a, b and c bound the fields: the count is [a,b), the salt lies between b and c, the hash
  // follows c; a missing second '$' leaves c at npos.
  size_t a = prefix.size(), b = stored.find('$', a), c = b == std::string::npos ? b : stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  const std::string count = stored.substr(a, b - a);
  // At most nine digits keeps the value within int, so stoi cannot throw here.
  if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos) return false;
  const int iterations = std::stoi(count);
  if (iterations > kMaxHashIterations) return false;
  std::vector<unsigned char> salt, hash;
  if (iterations < 1 || !FromHex(stored.substr(b + 1, c - b - 1), salt) || !FromHex(stored.substr(c + 1), hash) ||
      hash.empty())
    return false;
  auto got = Derive(password, salt, iterations, hash.size());
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  return CRYPTO_memcmp(got.data(), hash.data(), hash.size()) == 0;
}

}  // namespace ravo
