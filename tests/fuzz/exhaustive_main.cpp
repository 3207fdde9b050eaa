// Runs a four-byte fuzz target on every input from 00000000 to FFFFFFFF (little-endian), on
// all cores: for format_single, every Single bit pattern. It takes minutes, so it is no
// test; run it by hand after changing the number text or the number parser:
//   cmake --build --preset fuzz --target zant_exhaustive_format_single
//   build/fuzz/tests/fuzz/zant_exhaustive_format_single [first-hex [last-hex]]
// A failed property aborts with its reason, as under libFuzzer.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  const std::uint64_t first = argc > 1 ? std::strtoull(argv[1], nullptr, 16) : 0;
  const std::uint64_t last = argc > 2 ? std::strtoull(argv[2], nullptr, 16) : 0xFFFFFFFFu;
  constexpr std::uint64_t kBlock = 1u << 20;
  std::atomic<std::uint64_t> next{first};
  std::atomic<std::uint64_t> blocks_done{0};
  const std::uint64_t blocks = (last - first) / kBlock + 1;

  const auto work = [&] {
    for (;;) {
      const std::uint64_t start = next.fetch_add(kBlock);
      if (start > last) return;
      const std::uint64_t end = std::min(start + kBlock - 1, last);
      for (std::uint64_t bits = start; bits <= end; ++bits) {
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        LLVMFuzzerTestOneInput(bytes, sizeof bytes);
      }
      const std::uint64_t done = ++blocks_done;
      if (done % 256 == 0) {
        std::fprintf(stderr, "%llu of %llu blocks\n", static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(blocks));
      }
    }
  };
  std::vector<std::thread> pool(std::max(1u, std::thread::hardware_concurrency()));
  for (auto& thread : pool) thread = std::thread(work);
  for (auto& thread : pool) thread.join();
  std::printf("%08llX to %08llX: every input holds\n", static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(last));
  return 0;
}
