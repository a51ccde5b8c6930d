/*
 * Protects a project file with a password: a random file key is wrapped under a PBKDF2-derived
 * key, and optionally also for a recovery X25519 pair, and these wraps sit in a fixed header
 * before the SQLite database. NewProjectKey builds the key and header, TProtectedHeader turns the
 * header into bytes and back, and UnlockProjectKey gets the file key back from a header and a
 * password. It tries the password wrap first and then the recovery slot. An offset VFS, registered
 * once by ProtectedVfsName, lets SQLite open the database part that follows the header.
 * TPasswordThrottle keeps per-file failure counts in an ini file, so each wrong password lengthens
 * the wait before the next try.
 */
#include "uProjectKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "uIniFile.h"
#include "uPubFunc.h"
#include "uPlatform.h"

namespace ravo {

namespace {
// Round count set by UseTestKeyIterations; 0 means none is set, so the built-in constants apply.
// It is atomic so that any thread reads a whole value.
std::atomic<int> gTestKeyIterations{0};
}  // namespace

// PBKDF2 rounds for new keys: the test count when one is set, else kKeyIterations.
int KeyIterations() {
  const int rounds = gTestKeyIterations.load();
  return rounds > 0 ? rounds : kKeyIterations;
}

// Lowest round count a stored header or recovery record may carry; a test count lowers this floor
// too, so headers made with it still read back.
int MinKeyIterations() {
  const int rounds = gTestKeyIterations.load();
  return rounds > 0 ? rounds : kMinKeyIterations;
}

// A zero or negative count clears the test setting.
void UseTestKeyIterations(int rounds) { gTestKeyIterations = rounds > 0 ? rounds : 0; }

namespace {

// ------------------------------------------------------------------ helpers

constexpr char kMagic[8] = {'R', 'a', 'v', 'o', 'K', 'e', 'y', '\0'};
// Start of the text form of a recovery record; FromText refuses any text that does not begin with
// it.
constexpr char kRecoveryPrefix[] = "x25519-pbkdf2-sha256$";

// Lowercase hex, two characters per byte, high nibble first: the byte 0xA7 gives "a7".
std::string ToHex(const unsigned char* p, size_t n) {
  static const char hex[] = "0123456789abcdef";
  std::string r;
  r.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    r += hex[p[i] >> 4];
    r += hex[p[i] & 15];
  }
  return r;
}

// Parses exactly 2·N hex digits of either case into `out`; a wrong length or any other character
// returns false, and `out` may then hold the bytes already decoded.
template <size_t N>
bool FromHex(const std::string& s, std::array<unsigned char, N>& out) {
  if (s.size() != 2 * N) return false;
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < N; ++i) {
    const int h = nib(s[2 * i]), l = nib(s[2 * i + 1]);
    if (h < 0 || l < 0) return false;
    out[i] = static_cast<unsigned char>(h * 16 + l);
  }
  return true;
}

template <size_t N>
void Random(std::array<unsigned char, N>& out) {
  // Throws rather than return unfilled bytes when the random source fails.
  if (RAND_bytes(out.data(), static_cast<int>(N)) != 1) throw std::runtime_error("no random source");
}

// PBKDF2-HMAC-SHA256 of the password and salt with `iterations` rounds, filling the whole key; an
// OpenSSL failure throws.
TKeyBytes DeriveKey(const std::string& password, const TSalt& salt, std::uint32_t iterations) {
  TKeyBytes key;
  if (!PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                         static_cast<int>(iterations), EVP_sha256(), static_cast<int>(key.size()), key.data()))
    throw std::runtime_error("PBKDF2 failed");
  return key;
}

// Owns one cipher context for a single Wrap or Unwrap; Ctx is null when allocation failed, which
// both callers check before use.
struct TCipherCtx {
  EVP_CIPHER_CTX* Ctx = EVP_CIPHER_CTX_new();
  ~TCipherCtx() { EVP_CIPHER_CTX_free(Ctx); }
};

// AES-256-GCM of a 32-byte key; `purpose` is bound as associated data, so a
// wrap made for one slot does not open another.
TWrappedKey Wrap(const TKeyBytes& kek, const TKeyBytes& plain, const char* purpose) {
  // Result layout: a 12-byte random nonce, 32 bytes of ciphertext at 12 and a 16-byte tag at 44,
  // 60 bytes in all, the size of each wrap slot in the header.
  TWrappedKey out{};
  std::array<unsigned char, 12> nonce;
  // A fresh nonce per wrap, so wrapping under the same kek twice does not repeat a nonce.
  Random(nonce);
  std::memcpy(out.data(), nonce.data(), 12);
  TCipherCtx c;
  int len = 0;
  // The purpose string, without its terminator, goes in as associated data before the plaintext;
  // any failing step, or ciphertext other than 32 bytes, throws. GCM's final step writes no bytes,
  // so the tag then fills offset 44.
  if (!c.Ctx || EVP_EncryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, kek.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(c.Ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(purpose),
                        static_cast<int>(std::strlen(purpose))) != 1 ||
      EVP_EncryptUpdate(c.Ctx, out.data() + 12, &len, plain.data(), 32) != 1 || len != 32 ||
      EVP_EncryptFinal_ex(c.Ctx, out.data() + 44, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + 44) != 1)
    throw std::runtime_error("AES-GCM failed");
  return out;
}

// Reverses Wrap, taking the nonce from the first 12 bytes and the tag from 44. A wrong kek, a
// different purpose or any changed byte fails the tag check in the final step and yields nullopt.
std::optional<TKeyBytes> Unwrap(const TKeyBytes& kek, const TWrappedKey& wrapped, const char* purpose) {
  TKeyBytes plain;
  TCipherCtx c;
  int len = 0;
  std::array<unsigned char, 16> tag;
  std::memcpy(tag.data(), wrapped.data() + 44, 16);
  if (!c.Ctx || EVP_DecryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, kek.data(), wrapped.data()) != 1 ||
      EVP_DecryptUpdate(c.Ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(purpose),
                        static_cast<int>(std::strlen(purpose))) != 1 ||
      EVP_DecryptUpdate(c.Ctx, plain.data(), &len, wrapped.data() + 12, 32) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(c.Ctx, plain.data() + len, &len) != 1) {
    // Wipes whatever plaintext the update step produced before the tag was refused.
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

using TPkey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Null pointer when OpenSSL refuses the bytes; PublicOf then throws.
TPkey PrivateKey(const TKeyBytes& priv) {
  return TPkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, priv.data(), priv.size()), &EVP_PKEY_free);
}

// Raw 32-byte public key of an X25519 key; a null key or a short result throws.
TKeyBytes PublicOf(EVP_PKEY* key) {
  TKeyBytes pub;
  size_t n = pub.size();
  if (!key || EVP_PKEY_get_raw_public_key(key, pub.data(), &n) != 1 || n != pub.size())
    throw std::runtime_error("X25519 public key");
  return pub;
}

// The key that wraps the file key for the recovery pair: SHA-256 over the
// X25519 secret and both public keys.
std::optional<TKeyBytes> SharedWrapKey(const TKeyBytes& ownPrivate, const TKeyBytes& peerPublic,
                                       const TKeyBytes& ephemeralPublic, const TKeyBytes& recoveryPublic) {
  TPkey own = PrivateKey(ownPrivate);
  TPkey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerPublic.data(), peerPublic.size()),
             &EVP_PKEY_free);
  // Null keys, a failed derivation or a short secret yield nullopt rather than a throw.
  if (!own || !peer) return std::nullopt;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(own.get(), nullptr),
                                                                   &EVP_PKEY_CTX_free);
  std::array<unsigned char, 32> secret;
  size_t n = secret.size();
  if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1 ||
      EVP_PKEY_derive(ctx.get(), secret.data(), &n) != 1 || n != secret.size())
    return std::nullopt;
  // The hash input is secret, ephemeral public key and recovery public key, 96 bytes. Both callers
  // pass those two public keys in the same order, so the sender and the recovery side hash the
  // same bytes.
  std::vector<unsigned char> input(secret.begin(), secret.end());
  input.insert(input.end(), ephemeralPublic.begin(), ephemeralPublic.end());
  input.insert(input.end(), recoveryPublic.begin(), recoveryPublic.end());
  TKeyBytes out;
  unsigned int len = 0;
  const bool ok = EVP_Digest(input.data(), input.size(), out.data(), &len, EVP_sha256(), nullptr) == 1;
  // The raw secret and the hash input are wiped whether or not the digest succeeded.
  OPENSSL_cleanse(secret.data(), secret.size());
  OPENSSL_cleanse(input.data(), input.size());
  if (!ok || len != out.size()) return std::nullopt;
  return out;
}

// Associated-data labels: a wrap opens only with the label it was made with, so the password wrap,
// the recovery wrap and the sealed private key cannot stand in for one another.
const char kUserPurpose[] = "ravo file key: password";
const char kRecoveryPurpose[] = "ravo file key: recovery";
const char kSealPurpose[] = "ravo recovery private key";

// Little-endian store into a buffer of at least at+4 bytes: 0x01020304 becomes the bytes 04 03 02
// 01.
void PutU32(std::string& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Reads those four bytes back, the most significant one (at+3) first.
std::uint32_t GetU32(const std::string& b, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
template <size_t N>
void PutBytes(std::string& b, size_t at, const std::array<unsigned char, N>& a) {
  std::memcpy(b.data() + at, a.data(), N);
}
template <size_t N>
void GetBytes(const std::string& b, size_t at, std::array<unsigned char, N>& a) {
  std::memcpy(a.data(), b.data() + at, N);
}

// The lower bound follows any test setting; the fixed upper bound kMaxKeyIterations refuses
// headers that ask for more rounds.
bool IterationsInBounds(std::uint32_t n) {
  return n >= static_cast<std::uint32_t>(MinKeyIterations()) && n <= kMaxKeyIterations;
}

// Header layout (little-endian numbers), the rest of the header zero:
//   0 magic (8)            8 scheme version      12 header size
//  16 PBKDF2 rounds        20 salt (16)          36 password wrap (60)
//  96 recovery present    100 recovery rounds   104 recovery salt (16)
// 120 sealed private (60) 180 recovery public (32)
// 212 ephemeral public (32) 244 recovery wrap (60)
constexpr size_t kUsedHeaderBytes = 304;

}  // namespace

// ----------------------------------------------------------- TRecoveryRecord

std::string TRecoveryRecord::ToText() const {
  // Text form: the prefix, the decimal rounds, then the hex of the salt, the sealed private key
  // and the public key, joined by '$'.
  return kRecoveryPrefix + std::to_string(Iterations) + "$" + ToHex(Salt.data(), Salt.size()) + "$" +
         ToHex(SealedPrivate.data(), SealedPrivate.size()) + "$" + ToHex(Public.data(), Public.size());
}

std::optional<TRecoveryRecord> TRecoveryRecord::FromText(const std::string& text) {
  const std::string prefix = kRecoveryPrefix;
  // A text shorter than the prefix compares unequal here and is refused.
  if (text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = prefix.size();
  // Splits the rest at every '$'; the last piece runs to the end, so a trailing '$' adds an empty
  // fifth part and fails the count check.
  while (true) {
    const size_t end = text.find('$', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Needs exactly four parts and a round count of 1 to 9 decimal digits, so stoul stays within 32
  // bits (at most 999,999,999).
  if (parts.size() != 4 || parts[0].empty() || parts[0].size() > 9 ||
      parts[0].find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  TRecoveryRecord r;
  r.Iterations = static_cast<std::uint32_t>(std::stoul(parts[0]));
  // Each hex field must match its array size exactly, and the rounds must lie within bounds.
  if (!IterationsInBounds(r.Iterations) || !FromHex(parts[1], r.Salt) || !FromHex(parts[2], r.SealedPrivate) ||
      !FromHex(parts[3], r.Public))
    return std::nullopt;
  return r;
}

// Makes a fresh X25519 pair. The private key is sealed under a key derived from `password` with a
// new salt, and the public key is kept in the clear for NewProjectKey to agree a key with.
TRecoveryRecord TRecoveryRecord::Make(const std::string& password) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr),
                                                                   &EVP_PKEY_CTX_free);
  EVP_PKEY* raw = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
    throw std::runtime_error("X25519 key generation failed");
  TPkey pair(raw, &EVP_PKEY_free);
  TKeyBytes priv;
  size_t n = priv.size();
  if (EVP_PKEY_get_raw_private_key(pair.get(), priv.data(), &n) != 1 || n != priv.size())
    throw std::runtime_error("X25519 private key");
  TRecoveryRecord r;
  Random(r.Salt);
  TKeyBytes kek = DeriveKey(password, r.Salt, r.Iterations);
  r.SealedPrivate = Wrap(kek, priv, kSealPurpose);
  r.Public = PublicOf(pair.get());
  // The private key and the kek are wiped; only the sealed form leaves the function.
  OPENSSL_cleanse(priv.data(), priv.size());
  OPENSSL_cleanse(kek.data(), kek.size());
  return r;
}

// Gives the recovery private key for the right password and nullopt for a wrong one.
std::optional<TKeyBytes> TRecoveryRecord::Unseal(const std::string& password) const {
  TKeyBytes kek = DeriveKey(password, Salt, Iterations);
  auto priv = Unwrap(kek, SealedPrivate, kSealPurpose);
  OPENSSL_cleanse(kek.data(), kek.size());
  // A private key that does not give the recorded public key is a damaged record.
  if (priv && PublicOf(PrivateKey(*priv).get()) != Public) return std::nullopt;
  return priv;
}

// ---------------------------------------------------------- TProtectedHeader

std::string TProtectedHeader::ToBytes() const {
  // Starts from kProtectedHeaderSize zero bytes, so unused space stays zero, and so do the
  // recovery fields of a header without recovery.
  std::string b(kProtectedHeaderSize, '\0');
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  PutU32(b, 8, Version);
  PutU32(b, 12, kProtectedHeaderSize);
  PutU32(b, 16, Iterations);
  PutBytes(b, 20, Salt);
  PutBytes(b, 36, UserWrap);
  PutU32(b, 96, HasRecovery ? 1 : 0);
  if (HasRecovery) {
    PutU32(b, 100, Recovery.Iterations);
    PutBytes(b, 104, Recovery.Salt);
    PutBytes(b, 120, Recovery.SealedPrivate);
    PutBytes(b, 180, Recovery.Public);
    PutBytes(b, 212, EphemeralPublic);
    PutBytes(b, 244, RecoveryWrap);
  }
  return b;
}

std::optional<TProtectedHeader> TProtectedHeader::FromBytes(const std::string& b) {
  // Needs at least the 304 used bytes and the magic before any field is read.
  if (b.size() < kUsedHeaderBytes || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  TProtectedHeader h;
  h.Version = GetU32(b, 8);
  h.Iterations = GetU32(b, 16);
  const std::uint32_t recovery = GetU32(b, 96);
  // Refuses another scheme version, a stored header size other than kProtectedHeaderSize, rounds
  // out of bounds and a recovery flag other than 0 or 1.
  if (h.Version != kSchemeVersion || GetU32(b, 12) != kProtectedHeaderSize || !IterationsInBounds(h.Iterations) ||
      recovery > 1)
    return std::nullopt;
  GetBytes(b, 20, h.Salt);
  GetBytes(b, 36, h.UserWrap);
  h.HasRecovery = recovery == 1;
  if (h.HasRecovery) {
    h.Recovery.Iterations = GetU32(b, 100);
    // The recovery rounds are bounds-checked like the password rounds.
    if (!IterationsInBounds(h.Recovery.Iterations)) return std::nullopt;
    GetBytes(b, 104, h.Recovery.Salt);
    GetBytes(b, 120, h.Recovery.SealedPrivate);
    GetBytes(b, 180, h.Recovery.Public);
    GetBytes(b, 212, h.EphemeralPublic);
    GetBytes(b, 244, h.RecoveryWrap);
  }
  return h;
}

namespace {

// The first kProtectedHeaderSize bytes of the file (fewer for a short file);
// nullopt when it cannot be read.
std::optional<std::string> ReadHead(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string b(kProtectedHeaderSize, '\0');
  in.read(b.data(), kProtectedHeaderSize);
  // Shrinks to what was read, so a short file gives a short string rather than trailing zeros.
  b.resize(static_cast<size_t>(in.gcount()));
  return b;
}

}  // namespace

// Classifies by the first bytes. An unreadable file or one without the magic counts as the
// program-key format, the magic with a header FromBytes refuses counts as unknown, and a valid
// header counts as protected.
TFileKeying FileKeying(const std::string& path) {
  const auto head = ReadHead(path);
  if (!head || head->size() < sizeof kMagic || std::memcmp(head->data(), kMagic, sizeof kMagic) != 0)
    return TFileKeying::fkProgramKey;
  return TProtectedHeader::FromBytes(*head) ? TFileKeying::fkProtected : TFileKeying::fkUnknown;
}

std::optional<TProtectedHeader> ReadProtectedHeader(const std::string& path) {
  const auto head = ReadHead(path);
  // Unlike FileKeying, this refuses a head shorter than the full header size.
  if (!head || head->size() < static_cast<size_t>(kProtectedHeaderSize)) return std::nullopt;
  return TProtectedHeader::FromBytes(*head);
}

// Makes a random file key and salt and wraps the file key under the password-derived key. A
// recovery text that FromText refuses adds no recovery slot.
TProjectKey NewProjectKey(const std::string& password, const std::string& recoveryRecord) {
  TProjectKey k;
  Random(k.FileKey);
  TProtectedHeader& h = k.Header;
  Random(h.Salt);
  TKeyBytes kek = DeriveKey(password, h.Salt, h.Iterations);
  h.UserWrap = Wrap(kek, k.FileKey, kUserPurpose);
  OPENSSL_cleanse(kek.data(), kek.size());
  if (auto record = TRecoveryRecord::FromText(recoveryRecord)) {
    // A one-time X25519 pair per file: the recovery private key and this
    // file's public share give the same secret as its private share and the
    // recovery public key.
    TKeyBytes ephemeral;
    Random(ephemeral);
    TPkey pair = PrivateKey(ephemeral);
    h.EphemeralPublic = PublicOf(pair.get());
    // This side pairs the ephemeral private key with the recovery public key; UnlockProjectKey
    // pairs the recovery private key with the ephemeral public key and hashes the same two public
    // keys.
    auto wrapKey = SharedWrapKey(ephemeral, record->Public, h.EphemeralPublic, record->Public);
    OPENSSL_cleanse(ephemeral.data(), ephemeral.size());
    if (!wrapKey) throw std::runtime_error("X25519 key agreement failed");
    h.HasRecovery = true;
    h.Recovery = *record;
    h.RecoveryWrap = Wrap(*wrapKey, k.FileKey, kRecoveryPurpose);
    OPENSSL_cleanse(wrapKey->data(), wrapKey->size());
  }
  return k;
}

// Tries the password wrap first. When that fails and the header has a recovery slot, the same text
// is tried as the recovery password: it unseals the recovery private key, which with the stored
// ephemeral public key gives the key of the recovery wrap.
std::optional<TProjectKey> UnlockProjectKey(const TProtectedHeader& header, const std::string& password) {
  TKeyBytes kek = DeriveKey(password, header.Salt, header.Iterations);
  auto fileKey = Unwrap(kek, header.UserWrap, kUserPurpose);
  OPENSSL_cleanse(kek.data(), kek.size());
  if (!fileKey && header.HasRecovery) {
    if (auto priv = header.Recovery.Unseal(password)) {
      auto wrapKey = SharedWrapKey(*priv, header.EphemeralPublic, header.EphemeralPublic, header.Recovery.Public);
      OPENSSL_cleanse(priv->data(), priv->size());
      if (wrapKey) {
        fileKey = Unwrap(*wrapKey, header.RecoveryWrap, kRecoveryPurpose);
        OPENSSL_cleanse(wrapKey->data(), wrapKey->size());
      }
    }
  }
  if (!fileKey) return std::nullopt;
  // The result carries the header as given, together with the file key.
  return TProjectKey{*fileKey, header};
}

// SQLite blob literal of the key: x' then 64 hex digits for 32 bytes, then a closing quote.
std::string RawKeyLiteral(const TKeyBytes& key) { return "x'" + ToHex(key.data(), key.size()) + "'"; }

// -------------------------------------------------------------- offset VFS
//
// The main database file of a protected project starts after its header:
// reads, writes, truncation and size are shifted by the header size.  Every
// other file (log, shared memory, journal) and every lock passes through to
// the default VFS unchanged.  Memory-mapped reads are not offered (version 2
// methods), so SQLite never maps the file from its first byte.

namespace {

// Per-file object: the sqlite3_file that SQLite sees, a pointer to the default VFS's file object
// placed right after this struct in the same buffer, and the shift applied to offsets.
struct TOffsetFile {
  sqlite3_file Base;
  sqlite3_file* Real;
  sqlite3_int64 Offset;
};

sqlite3_file* RealOf(sqlite3_file* f) { return reinterpret_cast<TOffsetFile*>(f)->Real; }
sqlite3_int64 OffsetOf(sqlite3_file* f) { return reinterpret_cast<TOffsetFile*>(f)->Offset; }

// Real pMethods stays null when the real open failed, and closing then has nothing to release.
int OffClose(sqlite3_file* f) {
  sqlite3_file* r = RealOf(f);
  return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
// A read at offset 0 of the database reads the real file at kProtectedHeaderSize; other files have
// Offset 0 and read unchanged.
int OffRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 ofs) {
  sqlite3_file* r = RealOf(f);
  return r->pMethods->xRead(r, buf, amt, ofs + OffsetOf(f));
}
int OffWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 ofs) {
  sqlite3_file* r = RealOf(f);
  return r->pMethods->xWrite(r, buf, amt, ofs + OffsetOf(f));
}
// Truncating to `size` keeps the header, because the real file then ends at size + Offset.
int OffTruncate(sqlite3_file* f, sqlite3_int64 size) {
  sqlite3_file* r = RealOf(f);
  return r->pMethods->xTruncate(r, size + OffsetOf(f));
}
int OffSync(sqlite3_file* f, int flags) {
  sqlite3_file* r = RealOf(f);
  return r->pMethods->xSync(r, flags);
}
// Reports the size without the header. A real file no longer than the header reports 0, so SQLite
// sees an empty database.
int OffFileSize(sqlite3_file* f, sqlite3_int64* size) {
  sqlite3_file* r = RealOf(f);
  const int rc = r->pMethods->xFileSize(r, size);
  if (rc == SQLITE_OK) *size = *size > OffsetOf(f) ? *size - OffsetOf(f) : 0;
  return rc;
}
int OffLock(sqlite3_file* f, int level) { return RealOf(f)->pMethods->xLock(RealOf(f), level); }
int OffUnlock(sqlite3_file* f, int level) { return RealOf(f)->pMethods->xUnlock(RealOf(f), level); }
int OffCheckReserved(sqlite3_file* f, int* out) { return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out); }
// Only size hints and memory-map requests are changed; every other control passes through.
int OffFileControl(sqlite3_file* f, int op, void* arg) {
  sqlite3_file* r = RealOf(f);
  if (op == SQLITE_FCNTL_SIZE_HINT) {
    // The hint names a database size, so the header size is added to reach the real file size.
    sqlite3_int64 hint = *static_cast<sqlite3_int64*>(arg) + OffsetOf(f);
    return r->pMethods->xFileControl(r, op, &hint);
  }
  // Answers a memory-map size of 0 without asking the real file, so SQLite does not map.
  if (op == SQLITE_FCNTL_MMAP_SIZE) {
    *static_cast<sqlite3_int64*>(arg) = 0;
    return SQLITE_OK;
  }
  return r->pMethods->xFileControl(r, op, arg);
}
int OffSectorSize(sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); }
int OffDeviceCharacteristics(sqlite3_file* f) {
  return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}
int OffShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** pp) {
  return RealOf(f)->pMethods->xShmMap(RealOf(f), page, size, extend, pp);
}
int OffShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
void OffShmBarrier(sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); }
int OffShmUnmap(sqlite3_file* f, int deleteFlag) { return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag); }

// Version 2 method table: the two version-3 fetch entries are null and never called.
const sqlite3_io_methods kOffsetMethods = {
    2,         OffClose,      OffRead,         OffWrite,   OffTruncate, OffSync,        OffFileSize,
    OffLock,   OffUnlock,     OffCheckReserved, OffFileControl, OffSectorSize, OffDeviceCharacteristics,
    OffShmMap, OffShmLock,    OffShmBarrier,   OffShmUnmap, nullptr,     nullptr};

// Copy of the default VFS with its own xOpen, filled once by ProtectedVfsName.
sqlite3_vfs gOffsetVfs;

// SQLite hands over a buffer of szOsFile bytes, and the real file object is built in the bytes
// after TOffsetFile.
int OffOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* of = reinterpret_cast<TOffsetFile*>(file);
  auto* root = static_cast<sqlite3_vfs*>(vfs->pAppData);
  of->Real = reinterpret_cast<sqlite3_file*>(of + 1);
  of->Real->pMethods = nullptr;
  // Only the main database is shifted; journal, WAL and the other files keep their own offset 0.
  of->Offset = (flags & SQLITE_OPEN_MAIN_DB) ? kProtectedHeaderSize : 0;
  const int rc = root->xOpen(root, name, of->Real, flags, outFlags);
  // Methods are set when the real open succeeded or left methods behind, so SQLite's later xClose
  // reaches the real file. Otherwise SQLite sees no methods and does not call close.
  of->Base.pMethods = rc == SQLITE_OK || of->Real->pMethods ? &kOffsetMethods : nullptr;
  return rc;
}

}  // namespace

// Registers the offset VFS on the first call and returns its name for opening with it. It copies
// the default VFS, so every method except xOpen is the default's, widens szOsFile to hold both
// objects, and registers without making it the default. If registration throws, call_once leaves
// the flag unset and a later call tries again.
const char* ProtectedVfsName() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_vfs* root = sqlite3_vfs_find(nullptr);
    gOffsetVfs = *root;
    gOffsetVfs.pNext = nullptr;
    gOffsetVfs.zName = "ravo-protected";
    gOffsetVfs.pAppData = root;
    gOffsetVfs.szOsFile = static_cast<int>(sizeof(TOffsetFile)) + root->szOsFile;
    gOffsetVfs.xOpen = OffOpen;
    if (sqlite3_vfs_register(&gOffsetVfs, 0) != SQLITE_OK) throw std::runtime_error("cannot register the VFS");
  });
  return gOffsetVfs.zName;
}

// --------------------------------------------------------- TPasswordThrottle

namespace {

// One entry per file: the key comes from ThrottleKey and the value is "count,milliseconds of the
// last failure".
constexpr char kThrottleSection[] = "PasswordRetry";
// Failures older than this are forgotten both when read and when the section is rewritten.
constexpr auto kForgetAfter = std::chrono::minutes(15);

std::string ThrottleFile() { return Common::GetTempPath() + "PasswordRetry.ini"; }

// Key of a file name: SHA-256 of the normalised absolute path, or of the path as given when
// absolute fails, cut to its first 12 bytes as 24 hex digits, so two spellings of one path share
// one count.
std::string ThrottleKey(const std::string& fileName) {
  std::error_code ec;
  auto p = std::filesystem::absolute(PathFromUtf8(fileName), ec);
  const std::string path = Utf8FromPath((ec ? PathFromUtf8(fileName) : p).lexically_normal());
  unsigned char digest[32];
  unsigned int len = 0;
  EVP_Digest(path.data(), path.size(), digest, &len, EVP_sha256(), nullptr);
  return ToHex(digest, 12);
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct TFailures {
  int Count = 0;
  long long LastMs = 0;
};

// Reads the count and the time of the last failure. An unreadable or malformed value, a negative
// count, a time in the future or one older than kForgetAfter gives a zero record.
TFailures ReadFailures(const std::string& fileName) {
  TFailures f;
  try {
    const std::string v = TIniFile(ThrottleFile()).ReadString(kThrottleSection, ThrottleKey(fileName), "");
    const size_t comma = v.find(',');
    if (comma == std::string::npos) return f;
    f.Count = std::stoi(v.substr(0, comma));
    f.LastMs = std::stoll(v.substr(comma + 1));
  } catch (...) {
    return {};
  }
  const long long age = NowMs() - f.LastMs;
  if (f.Count < 0 || age < 0 || age > std::chrono::milliseconds(kForgetAfter).count()) return {};
  return f;
}

}  // namespace

// 500 ms after the first failure, doubling for each further one up to 30 s: 1 gives 500, 2 gives
// 1000, 6 gives 16000, and 7 gives 32000, capped to 30000. Zero or fewer failures wait nothing.
std::chrono::milliseconds TPasswordThrottle::DelayAfter(int failures) {
  if (failures <= 0) return std::chrono::milliseconds(0);
  long long ms = 500;
  for (int i = 1; i < failures && ms < 30000; ++i) ms *= 2;
  return std::chrono::milliseconds(std::min(ms, 30000LL));
}

std::chrono::milliseconds TPasswordThrottle::Remaining(const std::string& fileName) {
  const TFailures f = ReadFailures(fileName);
  // The delay owed minus the time since the last failure: 3 failures (2000 ms) 500 ms ago leave
  // 1500 ms. A zero record has delay 0 and a negative result, which is clamped to 0.
  const long long owed = DelayAfter(f.Count).count() - (NowMs() - f.LastMs);
  return std::chrono::milliseconds(std::max(0LL, owed));
}

// Blocks the calling thread for whatever Remaining reports.
void TPasswordThrottle::Wait(const std::string& fileName) { std::this_thread::sleep_for(Remaining(fileName)); }

// Raises this file's count by one and stamps it with the current time, rewriting the section with
// the other files' entries that are still fresh. A record ReadFailures rejected, such as an
// expired one, restarts the count at 1.
void TPasswordThrottle::RecordFailure(const std::string& fileName) {
  const TFailures f = ReadFailures(fileName);
  try {
    std::error_code ec;
    std::filesystem::create_directories(PathFromUtf8(Common::GetTempPath()), ec);
    TIniFile ini(ThrottleFile());
    // Records older than the time they are kept are dropped on the way.
    TIniFile::TValues kept;
    const long long now = NowMs(), keep = std::chrono::milliseconds(kForgetAfter).count();
    for (const auto& [key, value] : ini.ReadSectionValues(kThrottleSection)) {
      const size_t comma = value.find(',');
      long long last = 0;
      try {
        // A value without a comma, or with a time that does not parse, counts as time 0, which has
        // long expired, so that entry is dropped.
        last = comma == std::string::npos ? 0 : std::stoll(value.substr(comma + 1));
      } catch (...) {
      }
      if (key != ThrottleKey(fileName) && now - last <= keep && now >= last) kept.emplace_back(key, value);
    }
    kept.emplace_back(ThrottleKey(fileName), std::to_string(f.Count + 1) + "," + std::to_string(now));
    // Erasing and then writing the kept list removes expired entries and this file's old entry.
    ini.EraseSection(kThrottleSection);
    ini.WriteSectionValues(kThrottleSection, kept);
  } catch (...) {
    // Without a writable Temp folder the wait cannot grow across runs.
  }
}

// A correct password removes the file's entry, so the next failure starts again from 500 ms;
// errors while writing are ignored.
void TPasswordThrottle::RecordSuccess(const std::string& fileName) {
  try {
    TIniFile ini(ThrottleFile());
    if (ini.ValueExists(kThrottleSection, ThrottleKey(fileName))) ini.DeleteKey(kThrottleSection, ThrottleKey(fileName));
  } catch (...) {
  }
}

}  // namespace ravo
