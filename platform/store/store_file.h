#pragma once
// How the store decides what to do with the file at its path: sound, damaged (moved aside) or
// unavailable for now (busy past the timeout, an I/O error, no permission, not a regular file;
// left alone). For the store only.
#include <filesystem>
#include <string>

#include "platform/store/sqlite_handles.h"

namespace engine::store_file {

// How long a connection waits for another one's lock before giving up.
inline constexpr int kBusyTimeoutMs = 2000;

enum class Verdict { Sound, Damaged, Unavailable };

enum class Access {
  ReadWrite,  // creates the file when it is missing
  ReadOnly,
  Immutable,  // read-only, and nothing else can change it: no locks, no companion files
};

struct Inspection {
  Verdict verdict = Verdict::Unavailable;
  std::string why;  // empty when sound
  int sqliteCode = 0;  // SQLite's extended result code when SQLite found the problem
  Connection db;    // open when sound
};

// Checks the file without SQLite first (type, header), then through an SQLite connection
// opened with `access`, the busy timeout set before its first read.
Inspection inspect(const std::filesystem::path& path, Access access);

// The storage under the file failed (I/O error, disk full, a companion that cannot be made):
// the bytes may well be readable without writing anything.
bool isStorageFailure(int sqliteCode);

// Moves a regular file and its regular companions ("-wal", "-shm", "-journal") to the first
// free "<path>.corrupt-<n>". Returns the new main path, or empty when nothing was moved.
std::filesystem::path moveAside(const std::filesystem::path& path);

// An advisory lock on the store's folder, so that instances started together check and move
// aside one at a time. Waits a bounded time, then goes on without it.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace engine::store_file
