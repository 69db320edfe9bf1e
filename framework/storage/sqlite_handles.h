// Non-copyable owners of SQLite's C handles; their destructors never throw.
#pragma once

#include <sqlite3.h>

#include <utility>

namespace ybc {

class SQLiteConnection {
 public:
  SQLiteConnection() = default;
  SQLiteConnection(const SQLiteConnection&) = delete;
  SQLiteConnection& operator=(const SQLiteConnection&) = delete;
  ~SQLiteConnection() { sqlite3_close_v2(FHandle); }

  // Opens the file (UTF-8 path); the handle is kept even when the open failed, as SQLite asks.
  int Open(const char* path, int flags) {
    sqlite3_close_v2(std::exchange(FHandle, nullptr));
    return sqlite3_open_v2(path, &FHandle, flags, nullptr);
  }
  sqlite3* Get() const { return FHandle; }

 private:
  sqlite3* FHandle = nullptr;
};

class SQLiteStatement {
 public:
  SQLiteStatement() = default;
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;
  ~SQLiteStatement() { sqlite3_finalize(FHandle); }

  // Prepares the first statement of the UTF-8 text; the rest of the text is ignored.
  int Prepare(sqlite3* connection, const char* sql, int bytes) {
    sqlite3_finalize(std::exchange(FHandle, nullptr));
    return sqlite3_prepare_v2(connection, sql, bytes, &FHandle, nullptr);
  }
  sqlite3_stmt* Get() const { return FHandle; }

 private:
  sqlite3_stmt* FHandle = nullptr;
};

}  // namespace ybc
