// Runs a fuzz target without libFuzzer: the checked-in corpus first, then a
// fixed number of random inputs (mutations of the corpus and plain noise),
// from a fixed seed so a failure repeats.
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

int main(int argc, char** argv) {
  long runs = argc > 1 ? std::atol(argv[1]) : 10000;
  std::vector<std::string> corpus;
  std::string dir = std::string(argc > 2 ? argv[2] : "");
  if (!dir.empty() && std::filesystem::is_directory(dir)) {
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in),
                          std::istreambuf_iterator<char>());
    }
  }
  for (auto& input : corpus)
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()),
                           input.size());
  std::mt19937 rng(12345);
  for (long i = 0; i < runs; ++i) {
    std::string input;
    if (!corpus.empty() && rng() % 2) {
      input = corpus[rng() % corpus.size()];
      int edits = 1 + rng() % 8;
      for (int e = 0; e < edits && !input.empty(); ++e) {
        size_t at = rng() % input.size();
        switch (rng() % 3) {
          case 0: input[at] = static_cast<char>(rng()); break;
          case 1: input.erase(at, 1 + rng() % 16); break;
          default: input.insert(at, 1, static_cast<char>(rng())); break;
        }
      }
    } else {
      size_t size = rng() % 512;
      // Bias towards printable text, line ends and the bytes parsers key on.
      static const char common[] = "\r\n\x1b[;0123456789 ,:/-ABCDEFYN\xff\x1a";
      for (size_t k = 0; k < size; ++k)
        input += rng() % 4 ? common[rng() % (sizeof common - 1)]
                           : static_cast<char>(rng());
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()),
                           input.size());
  }
  std::printf("%ld inputs passed\n", runs + static_cast<long>(corpus.size()));
  return 0;
}
