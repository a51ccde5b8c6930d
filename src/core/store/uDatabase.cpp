/*
 * Implements the SQLite and SQLCipher wrappers, key derivation and user-facing error text. A
 * TDatabase opens a file with the default VFS, or with the protected VFS when the file has a
 * header. It then applies the key and forces a first read, so a wrong key fails inside the
 * constructor. TStatement, TTransaction and TRelaxedSync hold the connection by reference, so it
 * must outlive them. Their failures go through TDatabase::Fail, which throws EDatabaseError with
 * SQLite's message. Backups first create a keyed destination, then copy pages into it with the
 * online backup API.
 */
#include "uDatabase.h"
#include "uPlatform.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace ravo {

namespace {

// Folds only ASCII A–Z to lower case before comparing. Every other byte, including each byte of a
// UTF-8 sequence, must match exactly. Strings of different byte length are never equal.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Cipher settings pinned so that files stay readable whatever the library's
// defaults become.  `raw` is a raw key literal "x'…'".
void ApplyKey(sqlite3* db, const std::string& raw) {
  sqlite3_key(db, raw.data(), static_cast<int>(raw.size()));
  sqlite3_exec(db, "PRAGMA cipher_page_size = 4096; PRAGMA cipher_use_hmac = ON;", nullptr, nullptr, nullptr);
}

}  // namespace

// Results are cached per passphrase in a process-wide map under a mutex, so concurrent opens with
// the same key run PBKDF2 only once. Entries are never removed, so every derived key stays in
// memory for the life of the process.
std::string DeriveRawKey(const std::string& key) {
  static std::mutex mutex;
  static std::map<std::string, std::string> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // PBKDF2-HMAC-SHA256 uses a fixed salt (sizeof - 1 drops its terminating NUL) and 64000
  // iterations, giving 32 bytes. The result depends only on the passphrase, so files keyed with
  // the same passphrase get the same raw key.
  unsigned char out[32];
  static const char salt[] = "Ravo.project-file.v1";
  PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(salt),
                    static_cast<int>(sizeof(salt) - 1), 64000, EVP_sha256(), sizeof(out), out);
  // Each byte becomes two uppercase hex digits, high nibble first; for example, byte 0x3A appends
  // "3A". The literal is x' followed by 64 digits and a closing quote.
  static const char hex[] = "0123456789ABCDEF";
  std::string r = "x'";
  for (unsigned char c : out) {
    r += hex[c >> 4];
    r += hex[c & 15];
  }
  r += "'";
  cache.emplace(key, r);
  return r;
}

// Masks to the low 8 bits because Open turns on extended result codes. For example, 778
// (SQLITE_IOERR_WRITE) masks to 10 (SQLITE_IOERR). An exception that is not an EDatabaseError
// gives 0.
int DatabaseErrorCode(const std::exception& e) {
  const auto* d = dynamic_cast<const EDatabaseError*>(&e);
  return d ? (d->Code() & 0xff) : 0;
}

// Switching on the primary code gives every extended variant of a listed code the same message. A
// code that is not listed, including the 0 of a non-database exception, falls back to the
// exception's own text.
std::string DescribeFileError(const std::exception& e) {
  switch (DatabaseErrorCode(e)) {
    case SQLITE_FULL: return "磁盘已满";
    case SQLITE_READONLY: return "文件或所在文件夹是只读的";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "项目文件正被其他程序占用，请稍后再试";
    case SQLITE_CANTOPEN: return "无法打开文件";
    case SQLITE_IOERR: return "读写文件出错";
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return "文件已损坏";
    default: return e.what();
  }
}

// ---------------------------------------------------------------- TDatabase

TDatabase::TDatabase(const std::string& path, const std::string& key, TOpenMode mode) {
  // Opens with the derived key on the default VFS. FKey stays empty, so IsProtected is false and
  // BackupTo uses the passphrase path.
  Open(path, nullptr, DeriveRawKey(key), mode);
}

TDatabase::TDatabase(const std::string& path, const TProjectKey& key, TOpenMode mode) {
  // With omCreate the header must already be in the file, so a file shorter than
  // kProtectedHeaderSize is refused as SQLITE_CANTOPEN. This overload of file_size throws
  // filesystem_error when the path does not exist.
  if (mode == TOpenMode::omCreate && std::filesystem::file_size(PathFromUtf8(path)) < static_cast<std::uintmax_t>(kProtectedHeaderSize))
    throw EDatabaseError(SQLITE_CANTOPEN, "no header in " + path);
  // FKey is set only after Open succeeds. It later makes BackupTo write this file's header into
  // every copy.
  Open(path, ProtectedVfsName(), RawKeyLiteral(key.FileKey), mode);
  FKey = key;
}

// Builds the flags from the mode, opens the file, enables extended codes and a busy wait, applies
// the key, then reads the schema. On any failure it closes the handle, sets FDb to null and throws
// with SQLite's code.
void TDatabase::Open(const std::string& path, const char* vfs, const std::string& rawKey, TOpenMode mode) {
  FFileName = path;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  if (mode == TOpenMode::omCreate) flags |= SQLITE_OPEN_CREATE;
  // Only omCreate may make a new file. For the other modes, a path that is not a regular file is
  // refused with SQLITE_CANTOPEN before SQLite is called.
  if (mode != TOpenMode::omCreate && !std::filesystem::is_regular_file(PathFromUtf8(path)))
    throw EDatabaseError(SQLITE_CANTOPEN, "file not found: " + path);
  std::string name = path;
  // Read-only opens use a URI so that immutable=1 can be set. The flags are replaced rather than
  // extended, and URI-significant characters are percent-escaped; for example, a%b?.ravo becomes
  // file:a%25b%3f.ravo?immutable=1.
  if (mode == TOpenMode::omReadOnly) {
    FReadOnly = true;
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX;
    name = "file:";
    for (char c : path) {
      if (c == '%') name += "%25";
      else if (c == '?') name += "%3f";
      else if (c == '#') name += "%23";
      else name += c;
    }
    name += "?immutable=1";
  }
  // sqlite3_open_v2 may return a handle even when it fails, so the handle is closed before
  // throwing. A null handle means allocation failed, which is why the message then reads "out of
  // memory".
  int rc = sqlite3_open_v2(name.c_str(), &FDb, flags, vfs);
  if (rc != SQLITE_OK) {
    std::string msg = FDb ? sqlite3_errmsg(FDb) : "out of memory";
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    throw EDatabaseError(rc, "cannot open " + path + ": " + msg);
  }
  // With extended codes, Code() holds extended values, which DatabaseErrorCode masks back down.
  // The busy timeout lets a statement wait up to 2000 ms for another connection's lock before it
  // fails with SQLITE_BUSY.
  sqlite3_extended_result_codes(FDb, 1);
  sqlite3_busy_timeout(FDb, 2000);
  ApplyKey(FDb, rawKey);
  // A wrong key or a damaged header only shows at the first read.
  rc = sqlite3_exec(FDb, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  // The code of this read is kept in the exception, so DescribeFileError can tell a damaged or
  // foreign file (NOTADB, CORRUPT) from an I/O error.
  if (rc != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(FDb);
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    throw EDatabaseError(rc, "cannot read " + path + ": " + msg);
  }
}

void TDatabase::Close() {
  if (FDb) {
    // sqlite3_close, unlike close_v2, returns SQLITE_BUSY while a statement on the connection is
    // still unfinalised. Fail then throws, the reset below is skipped, and FDb keeps its handle.
    const int rc = sqlite3_close(FDb);
    if (rc != SQLITE_OK) Fail(rc, "close " + FFileName);
  }
  FDb = nullptr;
}

void TDatabase::Swap(TDatabase& other) noexcept {
  // All four fields are exchanged together, so each object's path, key and read-only flag still
  // describe its own handle.
  std::swap(FDb, other.FDb);
  std::swap(FFileName, other.FFileName);
  std::swap(FKey, other.FKey);
  std::swap(FReadOnly, other.FReadOnly);
}

TDatabase::~TDatabase() {
  // close_v2 does not fail for open statements; it defers the close until they are finalised.
  if (FDb) sqlite3_close_v2(FDb);
}

void TDatabase::Fail(int rc, const std::string& context) const {
  // Always throws. The text is the context plus the connection's latest error message, which only
  // fits when Fail is called right after the failing call on this connection.
  throw EDatabaseError(rc, context + ": " + (FDb ? sqlite3_errmsg(FDb) : "no connection"));
}

void TDatabase::Exec(const std::string& sql) {
  char* err = nullptr;
  // sqlite3_exec stops at the first failing statement of the string. Earlier statements stay
  // applied unless an enclosing transaction rolls them back.
  int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // Falls back to the generic text for the code when exec gave no message. The message buffer is
    // freed before throwing.
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw EDatabaseError(rc, msg);
  }
}

int TDatabase::Changes() const { return sqlite3_changes(FDb); }

long long TDatabase::DataVersion() {
  TStatement st(*this, "PRAGMA data_version");
  return st.Step() ? st.GetInt(0) : 0;
}

bool TDatabase::TableExists(const std::string& name) {
  // Matches the name case-insensitively and only against tables in the main schema's
  // sqlite_master, so views and temporary tables do not count.
  TStatement st(*this, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
  st.Bind(1, name);
  return st.Step();
}

void TDatabase::CopyInto(TDatabase& dest) {
  // Copies every page in one step (-1). finish is always called, so the destination is released
  // even on failure, and the step's code decides success. Errors are reported through the
  // destination's connection.
  sqlite3_backup* b = sqlite3_backup_init(dest.FDb, "main", FDb, "main");
  if (!b) dest.Fail(sqlite3_errcode(dest.FDb), "backup to " + dest.FFileName);
  int rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) dest.Fail(rc, "backup to " + dest.FFileName);
}

void TDatabase::BackupTo(const std::string& target, const std::string& key) {
  // A protected source ignores `key` and copies under its own TProjectKey, so this path never
  // produces an unprotected copy of it.
  if (FKey) return BackupTo(target, *FKey);
  BackupUnprotectedTo(target, key);
}

void TDatabase::BackupUnprotectedTo(const std::string& target, const std::string& key) {
  std::error_code ec;
  // Removes any old target first so that omCreate starts from an empty file. A failed remove is
  // ignored here; it shows up when the target is opened or copied into.
  std::filesystem::remove(PathFromUtf8(target), ec);
  // The destination must be keyed before the copy, or the backup writes a
  // plain file.
  TDatabase dest(target, key, TOpenMode::omCreate);
  CopyInto(dest);
}

// Writes the header bytes as a fresh file and closes the stream at the end of the inner scope. It
// then opens the file as protected with omCreate, which requires the header to be there, and the
// backup fills the database after it.
void TDatabase::BackupTo(const std::string& target, const TProjectKey& key) {
  std::error_code ec;
  std::filesystem::remove(PathFromUtf8(target), ec);
  {
    std::ofstream out(PathFromUtf8(target), std::ios::binary | std::ios::trunc);
    const std::string header = key.Header.ToBytes();
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    // A failed flush means the header may not have reached the file. It is reported as
    // SQLITE_CANTOPEN, so the user sees the cannot-open text.
    if (!out.flush()) throw EDatabaseError(SQLITE_CANTOPEN, "cannot write " + target);
  }
  TDatabase dest(target, key, TOpenMode::omCreate);
  CopyInto(dest);
}

// ------------------------------------------------------------- TRelaxedSync

TRelaxedSync::TRelaxedSync(TDatabase& db) : FDb(db) {
  if (!sqlite3_get_autocommit(db.Handle())) return;
  TStatement st(db, "PRAGMA synchronous");
  if (!st.Step()) return;
  FOld = st.GetInt(0);
  // The levels are 0 OFF, 1 NORMAL, 2 FULL and 3 EXTRA. Only FULL or EXTRA is lowered and later
  // restored; OFF and NORMAL are left as they are.
  if (FOld > 1) db.Exec("PRAGMA synchronous=NORMAL");
}

TRelaxedSync::~TRelaxedSync() {
  // Uses sqlite3_exec and ignores its result, so the destructor never throws.
  if (FOld > 1) sqlite3_exec(FDb.Handle(), ("PRAGMA synchronous=" + std::to_string(FOld)).c_str(), nullptr, nullptr, nullptr);
}

// --------------------------------------------------------------- TStatement

TStatement::TStatement(TDatabase& db, std::string_view sql) : FDb(db) {
  // The SQL length is passed explicitly, so the view need not be NUL-terminated. On failure, Fail
  // throws and the statement never exists.
  int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &FStmt, nullptr);
  if (rc != SQLITE_OK) db.Fail(rc, "prepare \"" + std::string(sql) + "\"");
}

TStatement::~TStatement() { sqlite3_finalize(FStmt); }

// Each Bind checks the returned code (for example SQLITE_RANGE for a parameter index that does not
// exist) and throws through the connection's Fail.
#define RAVO_CHECK_BIND(expr)                        \
  do {                                               \
    int rc_ = (expr);                                \
    if (rc_ != SQLITE_OK) FDb.Fail(rc_, "bind");     \
  } while (0)

TStatement& TStatement::Bind(int index, std::nullptr_t) {
  RAVO_CHECK_BIND(sqlite3_bind_null(FStmt, index));
  return *this;
}
TStatement& TStatement::Bind(int index, int value) {
  RAVO_CHECK_BIND(sqlite3_bind_int(FStmt, index, value));
  return *this;
}
TStatement& TStatement::Bind(int index, long long value) {
  RAVO_CHECK_BIND(sqlite3_bind_int64(FStmt, index, value));
  return *this;
}
TStatement& TStatement::Bind(int index, double value) {
  RAVO_CHECK_BIND(sqlite3_bind_double(FStmt, index, value));
  return *this;
}
TStatement& TStatement::Bind(int index, long double value) {
  // The value is narrowed to double, SQLite's only floating type, so any extra long double
  // precision is lost.
  RAVO_CHECK_BIND(sqlite3_bind_double(FStmt, index, static_cast<double>(value)));
  return *this;
}
TStatement& TStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away right after
  // Bind returns.
  RAVO_CHECK_BIND(sqlite3_bind_text(FStmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  return *this;
}
#undef RAVO_CHECK_BIND

bool TStatement::Step() {
  int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any code other than ROW or DONE throws through the noreturn Fail, so control never reaches the
  // end of the function.
  FDb.Fail(rc, "step");
}

void TStatement::Run() {
  // Steps through and discards any rows; it is used for statements run only for their effect.
  while (Step()) {
  }
}

void TStatement::Reset() {
  // Reset keeps the compiled statement, and clear_bindings sets every parameter back to NULL. A
  // reused statement therefore never inherits a value from its previous run.
  sqlite3_reset(FStmt);
  sqlite3_clear_bindings(FStmt);
}

int TStatement::ColumnCount() const { return sqlite3_column_count(FStmt); }
std::string TStatement::ColumnName(int col) const {
  const char* n = sqlite3_column_name(FStmt, col);
  return n ? n : "";
}
int TStatement::ColumnIndex(std::string_view name) const {
  // A linear scan; when several columns share a name, the first one wins.
  for (int i = 0, n = ColumnCount(); i < n; ++i)
    if (EqualsIgnoreCase(sqlite3_column_name(FStmt, i), name)) return i;
  return -1;
}
bool TStatement::IsNull(int col) const { return sqlite3_column_type(FStmt, col) == SQLITE_NULL; }
// Checks the stored type of the value in the current row, not the column's declared type. A number
// stored as text therefore reads as not numeric.
bool TStatement::IsNumeric(int col) const {
  const int t = sqlite3_column_type(FStmt, col);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}
long long TStatement::GetInt(int col) const { return sqlite3_column_int64(FStmt, col); }
double TStatement::GetDouble(int col) const { return sqlite3_column_double(FStmt, col); }
std::string TStatement::GetText(int col) const {
  const unsigned char* t = sqlite3_column_text(FStmt, col);
  // The length comes from column_bytes, read after the text, so embedded NULs are kept. A NULL
  // value gives an empty string, the same as empty text.
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(FStmt, col)) : std::string();
}

// ------------------------------------------------------------- TTransaction

TTransaction::TTransaction(TDatabase& db) : FDb(db) {
  // Inside an open transaction this one joins it: the outer one commits.
  if (!sqlite3_get_autocommit(FDb.Handle())) {
    // A joined transaction counts as done, so neither the destructor nor Rollback issues a
    // ROLLBACK. Commit returns at once, leaving the outcome to the outer owner.
    FJoined = true;
    FDone = true;
    return;
  }
  // BEGIN IMMEDIATE takes the write lock now, so a lock conflict fails here, after the busy
  // timeout, rather than at the first write.
  FDb.Exec("BEGIN IMMEDIATE");
}

TTransaction::~TTransaction() {
  // The error is ignored so that the destructor cannot throw during stack unwinding.
  if (!FDone) sqlite3_exec(FDb.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TTransaction::Rollback() {
  if (FDone) return;
  sqlite3_exec(FDb.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  FDone = true;
}

void TTransaction::Commit() {
  if (FJoined) return;
  // If COMMIT fails, Exec throws before FDone is set, so the destructor still issues a ROLLBACK.
  FDb.Exec("COMMIT");
  FDone = true;
}

}  // namespace ravo
