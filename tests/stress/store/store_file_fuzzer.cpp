// Fuzz target for the store's checks of the file it finds at its path. An input is a store
// file and one companion:
//   byte 0      bit 0: the companion is the WAL ("-wal"), else the rollback journal;
//               bit 1: no store file at all (only the companion)
//   bytes 1-4   length of the store file, little-endian (clamped to what follows)
//   then        the store file's bytes, then the companion's (no companion when empty)
// Whatever the bytes, opening gives a working store, moves aside only the store's own files
// with their bytes kept, touches nothing else, and keeps a store it accepted (and wrote to)
// on the next open.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_store.h"

namespace {
namespace fs = std::filesystem;

struct Input {
  std::string store, companion;
  bool companionIsWal = false, storeAbsent = false;
};

Input decode(const uint8_t* data, size_t size) {
  Input in;
  if (size == 0) return in;
  in.companionIsWal = data[0] & 1;
  in.storeAbsent = data[0] & 2;
  uint32_t length = 0;
  for (size_t i = 1; i < 5 && i < size; ++i) length |= uint32_t(data[i]) << (8 * (i - 1));
  const size_t body = size > 5 ? 5 : size;
  const size_t storeSize = std::min<size_t>(length, size - body);
  in.store.assign(reinterpret_cast<const char*>(data + body), storeSize);
  in.companion.assign(reinterpret_cast<const char*>(data + body + storeSize), size - body - storeSize);
  return in;
}

std::vector<std::string> storeLog;  // the store's log lines for the current input

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "store fuzz: %s\n", what.c_str());
  for (const auto& line : storeLog) std::fprintf(stderr, "  log: %s\n", line.c_str());
  std::abort();
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// One folder for the whole run, emptied before each input; on a RAM disk where there is one.
const fs::path& workDir() {
  static const fs::path dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp && *tmp ? fs::path(tmp) : fs::path("/dev/shm");
    if (access(base.c_str(), W_OK) != 0) base = fs::temp_directory_path();
    std::string pattern = (base / "store-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot make a work folder below " + base.string());
    std::atexit([] { fs::remove_all(workDir()); });
    return fs::path(pattern);
  }();
  return dir;
}

const std::set<std::string> kAllowedNames = {
    "progress.db", "progress.db-wal", "progress.db-shm", "progress.db-journal",
    "progress.db.corrupt-1", "progress.db.corrupt-1-wal", "progress.db.corrupt-1-shm",
    "progress.db.corrupt-1-journal"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::setLogToStderr(false);
    return true;
  }();
  (void)quiet;
  const Input in = decode(data, size);
  const fs::path& dir = workDir();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const fs::path path = dir / "progress.db";
  const fs::path companion = dir / (in.companionIsWal ? "progress.db-wal" : "progress.db-journal");
  if (!in.storeAbsent) writeFile(path, in.store);
  if (!in.companion.empty()) writeFile(companion, in.companion);

  std::vector<std::string>& logs = storeLog;
  logs.clear();
  engine::setTraceSink([&](std::string_view kind, const engine::TraceFields& fields) {
    if (kind != "log") return;
    for (const auto& [name, value] : fields)
      if (name == "text") logs.push_back(std::get<std::string>(value));
  });
  auto saidMemory = [&] {
    for (const auto& line : logs)
      if (line.find("kept in memory") != std::string::npos) return true;
    return false;
  };

  {
    auto store = engine::SqliteStore::open(path);
    if (!store) fail("open gave no store");
    store->setString("fuzz", "written");
    store->flush();
    if (store->getString("fuzz") != "written") fail("a flushed write does not read back");
  }
  const bool inMemory = saidMemory();
  const fs::path aside = dir / "progress.db.corrupt-1";
  const bool movedAside = fs::exists(aside);

  for (const auto& entry : fs::directory_iterator(dir))
    if (!kAllowedNames.count(entry.path().filename().string()))
      fail("unexpected file " + entry.path().filename().string());
  if (movedAside) {
    if (in.storeAbsent) fail("moved aside a file that it made itself");
    // A valid companion may have been applied to the file first; its bytes then differ.
    if (in.companion.empty() && readFile(aside) != in.store) fail("the moved-aside bytes differ");
  }

  if (!inMemory) {
    logs.clear();
    auto again = engine::SqliteStore::open(path);
    if (!again) fail("reopen gave no store");
    if (fs::exists(dir / (movedAside ? "progress.db.corrupt-2" : "progress.db.corrupt-1")))
      fail("a store it accepted and wrote to was moved aside on the next open");
    if (saidMemory()) fail("a store it accepted and wrote to could not be used on the next open");
    if (again->getString("fuzz") != "written") fail("its own flushed write was lost on the next open");
  }
  engine::setTraceSink({});
  return 0;
}
