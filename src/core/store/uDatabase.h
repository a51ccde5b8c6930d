// Thin RAII layer over the SQLCipher C API: a connection, prepared
// statements with bound values, and a transaction that rolls back unless
// committed.  Every SQLite failure becomes an EDatabaseError carrying
// SQLite's own message; nothing here ever splices a value into SQL text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "uProjectKey.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ravo {

class EDatabaseError : public std::runtime_error {
public:
  EDatabaseError(int code, const std::string& what) : std::runtime_error(what), FCode(code) {}
  int Code() const { return FCode; }

private:
  int FCode;
};

class TDatabase;

/// One prepared statement; finalised by its destructor.
class TStatement {
public:
  TStatement(TDatabase& db, std::string_view sql);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Parameters are 1-based, as in SQLite.
  TStatement& Bind(int index, std::nullptr_t);
  TStatement& Bind(int index, int value);
  TStatement& Bind(int index, long long value);
  TStatement& Bind(int index, double value);
  TStatement& Bind(int index, long double value);
  TStatement& Bind(int index, std::string_view text);
  TStatement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
  TStatement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
  template <class... A>
  TStatement& BindAll(const A&... args) {
    int i = 0;
    (Bind(++i, args), ...);
    return *this;
  }

  /// Runs one step; true when a row is available.
  bool Step();
  /// Runs the statement to its end (for statements without rows).
  void Run();
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int col) const;
  /// Index of a column by name, ignoring ASCII case; -1 when absent.
  int ColumnIndex(std::string_view name) const;
  bool IsNull(int col) const;
  /// The stored value is an integer or a float (not text or a blob).
  bool IsNumeric(int col) const;
  long long GetInt(int col) const;
  double GetDouble(int col) const;
  std::string GetText(int col) const;

private:
  TDatabase& FDb;
  sqlite3_stmt* FStmt = nullptr;
};

/// One connection to an encrypted project or template file.
class TDatabase {
public:
  /// omReadOnly: an existing file that cannot be written (a read-only file
  /// or folder): opened read-only as immutable, so that no log file is made
  /// beside it and nothing is ever written.
  enum class TOpenMode { omOpenExisting, omCreate, omReadOnly };

  /// Opens `path` with the database key `key` and checks at once that the
  /// key fits (SQLCipher itself accepts any key until the first read).
  /// Throws EDatabaseError for a missing, foreign, damaged or plain file.
  TDatabase(const std::string& path, const std::string& key, TOpenMode mode = TOpenMode::omOpenExisting);
  /// Opens a protected file with its own key: the database after the
  /// file's header.  With omCreate the header must already be written.
  TDatabase(const std::string& path, const TProjectKey& key, TOpenMode mode = TOpenMode::omOpenExisting);
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  const std::string& FileName() const { return FFileName; }
  sqlite3* Handle() const { return FDb; }
  bool ReadOnly() const { return FReadOnly; }
  /// SQLite's data_version: changes when another connection commits.
  long long DataVersion();

  /// Runs one or more statements without parameters.
  void Exec(const std::string& sql);
  /// Prepares, binds and runs one statement without rows; returns the number of changed rows.
  template <class... A>
  int Execute(std::string_view sql, const A&... args) {
    TStatement st(*this, sql);
    st.BindAll(args...);
    st.Run();
    return Changes();
  }
  int Changes() const;
  bool TableExists(const std::string& name);

  /// Copies the whole database into `target` (created or overwritten),
  /// encrypted with `key`, through SQLite's online backup.  A copy of a
  /// protected database is protected the same way (its header and file
  /// key), whatever `key` says: no copy of it is ever readable with the
  /// program key.
  void BackupTo(const std::string& target, const std::string& key);
  /// The same into a protected file: the header of `key`, then the
  /// database encrypted with its file key.
  void BackupTo(const std::string& target, const TProjectKey& key);
  /// A copy keyed with the program key `key` even of a protected database
  /// (only for removing the protection with the password given).
  void BackupUnprotectedTo(const std::string& target, const std::string& key);
  /// Whether the connection reads a protected file.
  bool IsProtected() const { return FKey.has_value(); }

  /// Closes the connection (folding a write-ahead log into the file); only
  /// Swap may follow.
  void Close();
  /// Exchanges the connections of two objects (the holders of this object
  /// keep it while it is connected to another file or key).
  void Swap(TDatabase& other) noexcept;

  [[noreturn]] void Fail(int rc, const std::string& context) const;

private:
  void Open(const std::string& path, const char* vfs, const std::string& rawKey, TOpenMode mode);
  void CopyInto(TDatabase& dest);

  sqlite3* FDb = nullptr;
  std::string FFileName;
  bool FReadOnly = false;
  std::optional<TProjectKey> FKey;  // the key of a protected file
};

/// BEGIN IMMEDIATE ... COMMIT; rolls back in the destructor unless committed.
/// Opened inside another transaction it joins that one.
class TTransaction {
public:
  explicit TTransaction(TDatabase& db);
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;
  void Commit();
  /// Rolls back now (errors ignored: SQLite may have rolled back itself);
  /// nothing for a joined transaction, whose owner decides.
  void Rollback();
  /// Whether this transaction joined one already open.
  bool Joined() const { return FJoined; }

private:
  TDatabase& FDb;
  bool FDone = false;
  bool FJoined = false;
};

/// Lowers the connection's synchronous level to NORMAL for its lifetime
/// (outside any transaction; inside one it does nothing).
class TRelaxedSync {
public:
  explicit TRelaxedSync(TDatabase& db);
  ~TRelaxedSync();
  TRelaxedSync(const TRelaxedSync&) = delete;
  TRelaxedSync& operator=(const TRelaxedSync&) = delete;

private:
  TDatabase& FDb;
  long long FOld = -1;
};

/// The raw 256-bit key (as SQLCipher's "x'...'" literal) derived from the
/// configured database key.  Derived once per key and process: the
/// passphrase KDF would otherwise cost ~60 ms on every open.
std::string DeriveRawKey(const std::string& key);

/// What went wrong, in words for the user: a full disk, a read-only file or
/// folder, a file another program holds, a file that cannot be opened or
/// read; SQLite's own message for anything else.
std::string DescribeFileError(const std::exception& e);
/// The SQLite primary result code of `e` (0 when it is no database error).
int DatabaseErrorCode(const std::exception& e);

}  // namespace ravo
