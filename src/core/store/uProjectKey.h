// Keys of protected project files.  A protected file starts with a plain
// header of kProtectedHeaderSize bytes (magic, scheme version, KDF
// parameters, salts and the file key wrapped with the password key and,
// when a recovery password was set, for the recovery key pair); the SQLCipher
// database keyed with the raw random file key follows it and is read through
// a VFS that shifts only the main database file by the header.  An
// unprotected file has no header and is keyed with the program key.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ravo {

inline constexpr int kProtectedHeaderSize = 4096;
/// PBKDF2-HMAC-SHA256 rounds of a new password key or recovery record.
inline constexpr int kKeyIterations = 600000;
/// Accepted rounds of a stored header or record: fewer would be weak, more
/// would let a crafted file hang every attempt.
inline constexpr int kMinKeyIterations = 600000;
inline constexpr int kMaxKeyIterations = 4000000;

/// The rounds a new key gets and the fewest a stored header or record may
/// carry: kKeyIterations and kMinKeyIterations.  A test program that
/// derives keys by the hundred lowers both with UseTestKeyIterations; the
/// programs themselves never call it, so every file they write or accept
/// keeps the full rounds.
int KeyIterations();
int MinKeyIterations();
/// `rounds` > 0 for both figures above in this process; 0 restores them.
void UseTestKeyIterations(int rounds);

using TKeyBytes = std::array<unsigned char, 32>;
/// AES-256-GCM of 32 bytes: nonce (12), cipher text (32), tag (16).
using TWrappedKey = std::array<unsigned char, 60>;
using TSalt = std::array<unsigned char, 16>;

/// The recovery key pair as the settings keep it: the X25519 public key and
/// the private key sealed with a key derived from the recovery password.
/// No password or key in the clear; the sealed half also verifies the
/// password.
struct TRecoveryRecord {
  std::uint32_t Iterations = static_cast<std::uint32_t>(KeyIterations());
  TSalt Salt{};
  TWrappedKey SealedPrivate{};
  TKeyBytes Public{};

  /// "x25519-pbkdf2-sha256$<iterations>$<salt>$<sealed private>$<public>" (hex)
  std::string ToText() const;
  /// nullopt for text that is not such a record (rounds outside the bounds too).
  static std::optional<TRecoveryRecord> FromText(const std::string& text);
  /// A new key pair sealed with `password`.
  static TRecoveryRecord Make(const std::string& password);
  /// The private key when `password` is the recovery password.
  std::optional<TKeyBytes> Unseal(const std::string& password) const;
};

/// The plain header of a protected file.
struct TProtectedHeader {
  static constexpr std::uint32_t kSchemeVersion = 1;
  std::uint32_t Version = kSchemeVersion;
  std::uint32_t Iterations = static_cast<std::uint32_t>(KeyIterations());
  TSalt Salt{};
  TWrappedKey UserWrap{};  // file key under the password key
  bool HasRecovery = false;
  TRecoveryRecord Recovery;     // copied from the settings at protection time
  TKeyBytes EphemeralPublic{};  // X25519 share of this file
  TWrappedKey RecoveryWrap{};   // file key under the shared secret

  /// Exactly kProtectedHeaderSize bytes.
  std::string ToBytes() const;
  /// nullopt unless `bytes` is a header of a known scheme with sane values.
  static std::optional<TProtectedHeader> FromBytes(const std::string& bytes);
};

/// The key of an open protected file, held for the session only.
struct TProjectKey {
  TKeyBytes FileKey{};
  TProtectedHeader Header;
};

/// How a file is keyed, decided from its first bytes without any key.
enum class TFileKeying {
  fkProgramKey,  ///< no header: the program key of the settings
  fkProtected,   ///< a header of a known scheme
  fkUnknown      ///< a header of an unknown scheme or with values out of bounds
};
TFileKeying FileKeying(const std::string& path);
/// The header of a protected file; nullopt when it has none or it is unusable.
std::optional<TProtectedHeader> ReadProtectedHeader(const std::string& path);

/// A new random file key with its header: wrapped with `password` and, when
/// `recoveryRecord` holds a record, for the recovery key pair.
TProjectKey NewProjectKey(const std::string& password, const std::string& recoveryRecord);
/// The file key when `password` is the file's password or its recovery password.
std::optional<TProjectKey> UnlockProjectKey(const TProtectedHeader& header, const std::string& password);

/// SQLite VFS name under which the main database file is read after the
/// header (registered on first use).
const char* ProtectedVfsName();
/// "x'<64 hex>'": a raw SQLCipher key.
std::string RawKeyLiteral(const TKeyBytes& key);

/// The growing wait after wrong passwords of a file: nothing before the
/// first failure, then 0.5 s doubling to at most 30 s; forgotten after a
/// success or after 15 minutes without an attempt.  Kept in the program's
/// Temp folder, so it holds across runs of the command line too.
class TPasswordThrottle {
public:
  static std::chrono::milliseconds DelayAfter(int failures);
  /// The wait still owed before the next attempt at `fileName`.
  static std::chrono::milliseconds Remaining(const std::string& fileName);
  /// Sleeps out the remaining wait.
  static void Wait(const std::string& fileName);
  static void RecordFailure(const std::string& fileName);
  static void RecordSuccess(const std::string& fileName);
};

}  // namespace ravo
