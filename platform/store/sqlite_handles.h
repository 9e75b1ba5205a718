#pragma once
// Owning wrappers for an SQLite connection and a prepared statement, for the store only.
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Connection {
 public:
  Connection() = default;
  // Always returns a connection object; test it with operator bool and read lastError().
  static Connection open(const std::string& file, int flags) {
    Connection c;
    const int rc = sqlite3_open_v2(file.c_str(), &c.db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      c.openError_ = c.db_ ? sqlite3_errmsg(c.db_) : sqlite3_errstr(rc);
      sqlite3_close(c.db_);
      c.db_ = nullptr;
    } else {
      sqlite3_extended_result_codes(c.db_, 1);
    }
    return c;
  }
  ~Connection() { sqlite3_close(db_); }
  Connection(Connection&& o) noexcept
      : db_(std::exchange(o.db_, nullptr)), openError_(std::move(o.openError_)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      sqlite3_close(db_);
      db_ = std::exchange(o.db_, nullptr);
      openError_ = std::move(o.openError_);
    }
    return *this;
  }

  explicit operator bool() const { return db_ != nullptr; }
  sqlite3* get() const { return db_; }
  std::string lastError() const { return db_ ? sqlite3_errmsg(db_) : openError_; }

 private:
  sqlite3* db_ = nullptr;
  std::string openError_;
};

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(Statement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)) {}
  Statement& operator=(Statement&& o) noexcept {
    if (this != &o) {
      sqlite3_finalize(stmt_);
      stmt_ = std::exchange(o.stmt_, nullptr);
    }
    return *this;
  }

  explicit operator bool() const { return stmt_ != nullptr; }
  void bindText(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
  }
  void bindInt(int index, int value) { sqlite3_bind_int(stmt_, index, value); }
  int step() { return sqlite3_step(stmt_); }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // Steps once and resets, for statements that return no rows.
  int run() {
    const int rc = step();
    reset();
    return rc;
  }
  std::string columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs SQL that binds nothing; on failure stores SQLite's message in *error.
inline bool exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

}  // namespace engine
