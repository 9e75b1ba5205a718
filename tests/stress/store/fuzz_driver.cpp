// Runs a fuzz target where libFuzzer is not linked in (the g++ builds): every corpus input
// once, then mutated inputs made from them by a seeded generator, so that a failing run is
// repeated exactly by its seed. A failure aborts the process, as under libFuzzer, and the
// input that failed is written to "crash-input" in the working folder.
//
//   store_file_fuzzer [--runs N] [--seconds T] [--seed S] CORPUS...   (files or folders)
// --seconds ends the mutated inputs early on the wall clock, for runs budgeted by time.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Called by the sanitizers' runtime before it ends the process, where there is one.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {
namespace fs = std::filesystem;
using Bytes = std::string;

constexpr size_t kMaxSize = 1 << 20;

Bytes readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A few stacked edits of the kinds that find faults in file checks: bit flips, boundary
// values, inserted, erased and repeated runs, truncation, and splices of two inputs. Half of
// the positions fall in the first bytes, where headers are.
Bytes mutate(Bytes b, const std::vector<Bytes>& corpus, std::mt19937_64& rng) {
  auto below = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
  auto position = [&]() { return rng() % 2 ? below(std::min<size_t>(b.size(), 160)) : below(b.size()); };
  static const uint32_t kBoundaries[] = {0, 1, 0x7f, 0x80, 0xff, 0x100, 0xffff, 0x10000, 0x7fffffff, 0xffffffff};
  const int edits = 1 + int(below(6));
  for (int e = 0; e < edits; ++e) {
    switch (below(8)) {
      case 0:
        if (!b.empty()) b[position()] ^= char(1u << below(8));
        break;
      case 1:
        if (!b.empty()) b[position()] = char(rng());
        break;
      case 2:
        if (b.size() >= 4) {
          const uint32_t v = kBoundaries[below(std::size(kBoundaries))];
          const size_t at = below(b.size() - 3);
          for (int i = 0; i < 4; ++i) b[at + i] = char(rng() % 2 ? v >> (8 * i) : v >> (8 * (3 - i)));
        }
        break;
      case 3:
        if (!b.empty()) {
          const size_t at = position();
          b.erase(at, 1 + below(std::min<size_t>(64, b.size() - at)));
        }
        break;
      case 4: {
        Bytes run(1 + below(32), '\0');
        for (char& c : run) c = char(rng());
        b.insert(position(), run);
        break;
      }
      case 5:
        if (!b.empty()) {
          const size_t at = position(), n = 1 + below(std::min<size_t>(512, b.size() - at));
          b.insert(below(b.size()), b.substr(at, n));
        }
        break;
      case 6:
        b.resize(below(b.size() + 1));
        break;
      case 7: {
        const Bytes& other = corpus[below(corpus.size())];
        const size_t cut = below(b.size() + 1), from = below(other.size() + 1);
        b = b.substr(0, cut) + other.substr(from);
        break;
      }
    }
  }
  if (b.size() > kMaxSize) b.resize(kMaxSize);
  return b;
}

const Bytes* current = nullptr;

void saveCurrentInput() {
  if (!current) return;
  const int fd = ::open("crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, current->data(), current->size());
  ::close(fd);
  const char note[] = "fuzz driver: the failing input is in crash-input\n";
  (void)!::write(2, note, sizeof note - 1);
}

void onFatalSignal(int sig) {
  saveCurrentInput();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void run(const Bytes& input) {
  current = &input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  double seconds = 0;
  uint64_t seed = std::random_device{}();
  std::vector<fs::path> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::atol(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else paths.emplace_back(a);
  }
  std::vector<Bytes> corpus;
  for (const auto& p : paths) {
    if (fs::is_directory(p)) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(p))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) corpus.push_back(readFile(f));
    } else if (fs::is_regular_file(p)) {
      corpus.push_back(readFile(p));
    } else {
      std::fprintf(stderr, "%s: no such corpus %s\n", argv[0], p.c_str());
      return 2;
    }
  }
  if (corpus.empty()) corpus.emplace_back();
  std::fprintf(stderr, "%s: %zu corpus inputs, %ld mutated, seed %llu\n", argv[0], corpus.size(), runs,
               static_cast<unsigned long long>(seed));

  for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, onFatalSignal);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(saveCurrentInput);
  for (const Bytes& input : corpus) run(input);
  std::mt19937_64 rng(seed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long done = 0;
  for (; done < runs; ++done) {
    if (seconds > 0 && std::chrono::steady_clock::now() >= deadline) break;
    const Bytes input = mutate(corpus[rng() % corpus.size()], corpus, rng);
    run(input);
  }
  std::printf("inputs: %zu, crashes: 0\n", corpus.size() + size_t(done));
  return 0;
}
