// The launch seeds the progress store with one flush per write (340 of them on a fresh
// install); the whole run must stay within 30 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_store.h"

namespace {

void BM_StoreWriteFlush340(benchmark::State& state) {
  char pattern[] = "/tmp/bench-store-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temp dir");
    return;
  }
  const std::filesystem::path dir = pattern;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = engine::SqliteStore::open(dir / ("progress-" + std::to_string(run++) + ".db"));
    state.ResumeTiming();
    for (int i = 0; i < 340; ++i) {
      store->setString("StarRating_CapitalLetter_" + std::to_string(i), "0");
      store->flush();
    }
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreWriteFlush340)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
