// The entry codec against zlib (levels 1, 6, 9) and LZ4 (default, HC) on the same 31000-byte
// blocks of entry text, each block on its own. Prints MB/s of text for compressing and
// expanding (from each codec's fastest pass over all blocks), the compression ratio, and
// our speed over each peer's from the same run.
//
// usage: bench_codec [--blocks N] [--seconds S]
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parlino/codec/codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBlockSize = 31000;
constexpr std::int32_t kWorkSize = 65500;

// FreeDict's entry text (dictzip is gzip), or generated dictionary-like text without it.
Bytes LoadText(std::size_t wanted) {
  Bytes text;
  for (const char* path : {"/usr/share/dictd/freedict-eng-deu.dict.dz",
                           "/usr/share/dictd/freedict-deu-eng.dict.dz"}) {
    gzFile in = gzopen(path, "rb");
    if (in == nullptr) continue;
    // Skip the database header entries at the start.
    Bytes chunk(wanted / 2 + 200000);
    const int got = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()));
    gzclose(in);
    if (got > 200000) text.insert(text.end(), chunk.begin() + 200000, chunk.begin() + got);
  }
  if (!text.empty()) {
    std::printf("text: FreeDict eng-deu and deu-eng entries\n");
    return text;
  }
  std::printf("text: generated (FreeDict packages not installed)\n");
  const char* words[] = {"house", "Haus", "garden", "Garten", "to run", "laufen", "<n>",
                         "<masc>", "<fem>", "[med.]", "Synonyms:", "/haʊs/", "Note:", "{see}"};
  std::uint32_t state = 12345;
  while (text.size() < wanted) {
    state = state * 1103515245u + 12345u;
    const std::string_view word = words[(state >> 16) % std::size(words)];
    text.insert(text.end(), word.begin(), word.end());
    text.push_back((state >> 8) % 7 == 0 ? '\n' : ' ');
  }
  return text;
}

struct Codec {
  std::string name;
  // Each returns the bytes produced, 0 on failure.
  std::function<std::size_t(const Bytes& src, Bytes& dest)> compress;
  std::function<std::size_t(const Bytes& src, std::size_t srcLen, Bytes& dest)> expand;
};

Codec Ours(int type) {
  auto work = std::make_shared<Bytes>(kWorkSize);
  return Codec{
      "parlino type " + std::to_string(type),
      [type, work](const Bytes& src, Bytes& dest) -> std::size_t {
        const std::int32_t r = parlino::codec::CompressBlock(
            type, dest.data(), static_cast<std::int32_t>(kBlockSize), src.data(),
            static_cast<std::int32_t>(src.size()), work->data(), kWorkSize);
        return r > 0 && static_cast<std::size_t>(r) < src.size() ? static_cast<std::size_t>(r) : 0;
      },
      [work](const Bytes& src, std::size_t srcLen, Bytes& dest) -> std::size_t {
        const std::int32_t r = parlino::codec::ExpandBlock(
            dest.data(), static_cast<std::int32_t>(kBlockSize), src.data(),
            static_cast<std::int32_t>(srcLen), work->data(), kWorkSize);
        return r > 0 ? static_cast<std::size_t>(r) : 0;
      }};
}

Codec Zlib(int level) {
  return Codec{"zlib level " + std::to_string(level),
               [level](const Bytes& src, Bytes& dest) -> std::size_t {
                 uLongf len = dest.size();
                 return compress2(dest.data(), &len, src.data(), src.size(), level) == Z_OK ? len : 0;
               },
               [](const Bytes& src, std::size_t srcLen, Bytes& dest) -> std::size_t {
                 uLongf len = dest.size();
                 return uncompress(dest.data(), &len, src.data(), srcLen) == Z_OK ? len : 0;
               }};
}

Codec Lz4(bool hc) {
  return Codec{hc ? "lz4 HC" : "lz4 default",
               [hc](const Bytes& src, Bytes& dest) -> std::size_t {
                 const char* in = reinterpret_cast<const char*>(src.data());
                 char* out = reinterpret_cast<char*>(dest.data());
                 const int n = static_cast<int>(src.size());
                 const int cap = static_cast<int>(dest.size());
                 const int r = hc ? LZ4_compress_HC(in, out, n, cap, LZ4HC_CLEVEL_DEFAULT)
                                  : LZ4_compress_default(in, out, n, cap);
                 return r > 0 ? static_cast<std::size_t>(r) : 0;
               },
               [](const Bytes& src, std::size_t srcLen, Bytes& dest) -> std::size_t {
                 const int r = LZ4_decompress_safe(reinterpret_cast<const char*>(src.data()),
                                                   reinterpret_cast<char*>(dest.data()),
                                                   static_cast<int>(srcLen),
                                                   static_cast<int>(dest.size()));
                 return r > 0 ? static_cast<std::size_t>(r) : 0;
               }};
}

struct Result {
  double compressMBs = 0;
  double expandMBs = 0;
  double ratio = 0;  // compressed bytes over text bytes
};

// Runs `pass` (all blocks once) repeatedly for about `seconds`; returns MB/s of text from
// the fastest pass, which other load on the machine disturbs least.
double Rate(const std::function<void()>& pass, std::size_t textBytes, double seconds) {
  const auto start = Clock::now();
  double fastest = 1e30;
  double elapsed = 0;
  do {
    const auto before = Clock::now();
    pass();
    const auto after = Clock::now();
    fastest = std::min(fastest, std::chrono::duration<double>(after - before).count());
    elapsed = std::chrono::duration<double>(after - start).count();
  } while (elapsed < seconds);
  return static_cast<double>(textBytes) / fastest / 1e6;
}

Result Measure(const Codec& codec, const std::vector<Bytes>& blocks, double seconds) {
  std::vector<Bytes> streams(blocks.size(), Bytes(kBlockSize * 2));
  std::vector<std::size_t> lengths(blocks.size());
  std::size_t textBytes = 0;
  std::size_t streamBytes = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    lengths[i] = codec.compress(blocks[i], streams[i]);
    if (lengths[i] == 0) {
      std::fprintf(stderr, "%s: block %zu did not compress\n", codec.name.c_str(), i);
      std::exit(1);
    }
    textBytes += blocks[i].size();
    streamBytes += lengths[i];
  }
  Bytes check(kBlockSize);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (codec.expand(streams[i], lengths[i], check) != blocks[i].size() ||
        std::memcmp(check.data(), blocks[i].data(), blocks[i].size()) != 0) {
      std::fprintf(stderr, "%s: block %zu did not round-trip\n", codec.name.c_str(), i);
      std::exit(1);
    }
  }
  Result r;
  r.ratio = static_cast<double>(streamBytes) / static_cast<double>(textBytes);
  Bytes scratch(kBlockSize * 2);
  r.compressMBs = Rate([&] { for (const Bytes& b : blocks) codec.compress(b, scratch); },
                       textBytes, seconds);
  r.expandMBs = Rate([&] {
    for (std::size_t i = 0; i < blocks.size(); ++i) codec.expand(streams[i], lengths[i], check);
  }, textBytes, seconds);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t blockCount = 64;
  double seconds = 0.5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--blocks") == 0) blockCount = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::strtod(argv[i + 1], nullptr);
  }
  const Bytes text = LoadText(blockCount * kBlockSize);
  std::vector<Bytes> blocks;
  for (std::size_t at = 0; at + kBlockSize <= text.size() && blocks.size() < blockCount; at += kBlockSize)
    blocks.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(at),
                        text.begin() + static_cast<std::ptrdiff_t>(at + kBlockSize));
  std::printf("%zu blocks of %zu bytes, each coded on its own\n\n", blocks.size(), kBlockSize);

  const std::vector<Codec> ours = {Ours(1), Ours(2), Ours(3)};
  const std::vector<Codec> peers = {Zlib(1), Zlib(6), Zlib(9), Lz4(false), Lz4(true)};
  std::vector<Result> ourResults;
  std::vector<Result> peerResults;
  std::printf("%-16s %14s %14s %8s\n", "codec", "compress MB/s", "expand MB/s", "ratio");
  auto row = [](const Codec& c, const Result& r) {
    std::printf("%-16s %14.1f %14.1f %8.3f\n", c.name.c_str(), r.compressMBs, r.expandMBs, r.ratio);
  };
  for (const Codec& c : ours) row(c, ourResults.emplace_back(Measure(c, blocks, seconds)));
  for (const Codec& c : peers) row(c, peerResults.emplace_back(Measure(c, blocks, seconds)));

  std::printf("\nour speed / peer's speed (compress, expand)\n%-16s", "");
  for (const Codec& p : peers) std::printf(" %16s", p.name.c_str());
  std::printf("\n");
  for (std::size_t i = 0; i < ours.size(); ++i) {
    std::printf("%-16s", ours[i].name.c_str());
    for (const Result& p : peerResults) {
      std::printf("    %5.2f / %5.2f", ourResults[i].compressMBs / p.compressMBs,
                  ourResults[i].expandMBs / p.expandMBs);
    }
    std::printf("\n");
  }
  std::printf("\ngoals: type 3 expand >= 1/8 of zlib 6 (%.3f), type 3 compress >= 1/2 of zlib 9 (%.3f)\n",
              ourResults[2].expandMBs / peerResults[1].expandMBs,
              ourResults[2].compressMBs / peerResults[2].compressMBs);
  return 0;
}
