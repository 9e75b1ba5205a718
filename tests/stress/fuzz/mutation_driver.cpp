// A seeded mutation loop for the fuzz targets, for builds without libFuzzer: every corpus file
// is run as it is, then `runs` mutants of them. The same seed gives the same inputs, so a
// failure is replayed by running the same command again.
//
//   fuzz_<target> [--runs N] [--seed S] DIR...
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

namespace {

using Input = std::vector<uint8_t>;

// Values that make lengths, counts and offsets go wrong.
constexpr uint8_t kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, 0x10, 0x40};

void mutate(Input& in, const std::vector<Input>& corpus, std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
  const int edits = 1 + int(rng() % 8);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 8) {
      case 0:
      case 1:
        if (!in.empty()) in[pick(in.size())] ^= uint8_t(1u << (rng() % 8));
        break;
      case 2:
        if (!in.empty()) in[pick(in.size())] = kInteresting[pick(sizeof kInteresting)];
        break;
      case 3:
        if (!in.empty()) in[pick(in.size())] = uint8_t(rng());
        break;
      case 4:  // cut short
        if (!in.empty()) in.resize(pick(in.size()));
        break;
      case 5: {  // insert a few bytes
        const size_t at = pick(in.size() + 1), n = 1 + pick(16);
        Input bytes(n);
        for (auto& b : bytes) b = uint8_t(rng());
        in.insert(in.begin() + long(at), bytes.begin(), bytes.end());
        break;
      }
      case 6:  // erase a run
        if (!in.empty()) {
          const size_t at = pick(in.size()), n = 1 + pick(std::min<size_t>(64, in.size() - at));
          in.erase(in.begin() + long(at), in.begin() + long(at + n));
        }
        break;
      case 7: {  // splice in part of another input
        const Input& other = corpus[pick(corpus.size())];
        if (other.empty()) break;
        const size_t from = pick(other.size()), n = 1 + pick(std::min<size_t>(256, other.size() - from));
        const size_t at = pick(in.size() + 1);
        in.insert(in.begin() + long(at), other.begin() + long(from), other.begin() + long(from + n));
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  uint64_t seed = 1;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::atol(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else folders.push_back(a);
  }
  std::mt19937_64 rng(seed);
  std::vector<Input> corpus;
  for (const auto& folder : folders) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (corpus.empty()) {
    std::fprintf(stderr, "%s: no corpus files\n", argv[0]);
    return 2;
  }
  for (const Input& in : corpus) LLVMFuzzerTestOneInput(in.data(), in.size());
  for (long r = 0; r < runs; ++r) {
    Input in = corpus[rng() % corpus.size()];
    mutate(in, corpus, rng);
    LLVMFuzzerTestOneInput(in.data(), in.size());
  }
  std::printf("%s: seed %ju, %zu corpus inputs and %ld mutants, no crash\n", argv[0], uintmax_t(seed), corpus.size(),
              runs);
  return 0;
}
