// The entry codec against zlib (levels 1, 6, 9) and LZ4 (default, HC) on the same 31000-byte
// blocks of entry text, each block on its own. Prints MB/s of text for compressing and
// expanding (each codec's fastest pass over all blocks, the codecs taking turns), the
// compression ratio, and our speed over each peer's from the same run.
//
// usage: bench_codec [--blocks N] [--rounds R]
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

// Text is cut into whole blocks of this size, and the same number is the output capacity given to
// CompressBlock and ExpandBlock. Stream buffers are allocated at twice the size, because zlib and
// LZ4 can make a block slightly longer when it does not compress.
constexpr std::size_t kBlockSize = 31000;
constexpr std::int32_t kWorkSize = parlino::codec::kWorkAreaSize;

// FreeDict's entry text (dictzip is gzip), or generated dictionary-like text without it.
Bytes LoadText(std::size_t wanted) {
  Bytes text;
  for (const char* path : {"/usr/share/dictd/freedict-eng-deu.dict.dz", "/usr/share/dictd/freedict-deu-eng.dict.dz"}) {
    gzFile in = gzopen(path, "rb");
    // A missing package is skipped, so one installed file alone still gives real text, though at
    // most half of what was wanted.
    if (in == nullptr) continue;
    // Skip the database header entries at the start.
    Bytes chunk(wanted / 2 + 200000);
    // Each file supplies half of the text plus the part that is dropped. For 64 blocks, wanted is
    // 1984000, so up to 1192000 bytes are read per file, 992000 are kept, and the two files
    // together fill exactly 64 blocks.
    const int got = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()));
    gzclose(in);
    // gzread returns -1 on an error, so this one comparison drops failed reads as well as files
    // too short to have anything after the skipped part.
    if (got > 200000) text.insert(text.end(), chunk.begin() + 200000, chunk.begin() + got);
  }
  if (!text.empty()) {
    std::printf("text: FreeDict eng-deu and deu-eng entries\n");
    return text;
  }
  std::printf("text: generated (FreeDict packages not installed)\n");
  const char* words[] = {"house",  "Haus",  "garden", "Garten",    "to run", "laufen", "<n>",
                         "<masc>", "<fem>", "[med.]", "Synonyms:", "/haʊs/", "Note:",  "{see}"};
  // The fixed start value makes the generated text the same on every run, so ratios can be
  // compared between runs.
  std::uint32_t state = 12345;
  while (text.size() < wanted) {
    // The unsigned product wraps modulo 2^32, which the generator relies on. Word and separator
    // are picked from shifted-down bits, since the lowest bits of such a generator repeat after
    // very short periods.
    state = state * 1103515245u + 12345u;
    const std::string_view word = words[(state >> 16) % std::size(words)];
    text.insert(text.end(), word.begin(), word.end());
    // About one word in seven ends a line. The last word may carry the text past the wanted size,
    // which does no harm because main cuts whole blocks only.
    text.push_back((state >> 8) % 7 == 0 ? '\n' : ' ');
  }
  return text;
}

// The functions write into dest without resizing it, so its size is the capacity the caller offers
// and the return value is the only record of how much of it is valid.
struct Codec {
  std::string name;
  // Each returns the bytes produced, 0 on failure.
  std::function<std::size_t(const Bytes& src, Bytes& dest)> compress;
  // The stream lies at the front of a larger buffer, so its length has to be passed beside src;
  // src.size() would take in the unused tail.
  std::function<std::size_t(const Bytes& src, std::size_t srcLen, Bytes& dest)> expand;
};

// Both functions share one work area through the shared_ptr, and so do copies of the Codec. It is
// allocated once, outside the timed passes, and the two functions must not run at the same time.
Codec Ours(int type) {
  auto work = std::make_shared<Bytes>(kWorkSize);
  return Codec{"parlino type " + std::to_string(type),
               [type, work](const Bytes& src, Bytes& dest) -> std::size_t {
                 // The capacity passed is kBlockSize and not dest.size(), so every dest handed in
                 // must hold at least that many bytes.
                 const std::int32_t r =
                     parlino::codec::CompressBlock(type, dest.data(), static_cast<std::int32_t>(kBlockSize), src.data(),
                                                   static_cast<std::int32_t>(src.size()), work->data(), kWorkSize);
                 // A result that does not shrink the block counts as failure: for a 31000-byte
                 // block, 30999 is accepted, while 31000 becomes 0 and makes Prepare stop the run.
                 return r > 0 && static_cast<std::size_t>(r) < src.size() ? static_cast<std::size_t>(r) : 0;
               },
               [work](const Bytes& src, std::size_t srcLen, Bytes& dest) -> std::size_t {
                 const std::int32_t r =
                     parlino::codec::ExpandBlock(dest.data(), static_cast<std::int32_t>(kBlockSize), src.data(),
                                                 static_cast<std::int32_t>(srcLen), work->data(), kWorkSize);
                 return r > 0 ? static_cast<std::size_t>(r) : 0;
               }};
}

Codec Zlib(int level) {
  return Codec{"zlib level " + std::to_string(level),
               [level](const Bytes& src, Bytes& dest) -> std::size_t {
                 // compress2 uses len both ways: it goes in as the room in dest and comes back as
                 // the stream's length, so it must be set afresh for each call.
                 uLongf len = dest.size();
                 return compress2(dest.data(), &len, src.data(), src.size(), level) == Z_OK ? len : 0;
               },
               [](const Bytes& src, std::size_t srcLen, Bytes& dest) -> std::size_t {
                 uLongf len = dest.size();
                 // In Prepare dest is exactly one block long, so a stream that would expand to
                 // more gives an error from uncompress and 0 here.
                 return uncompress(dest.data(), &len, src.data(), srcLen) == Z_OK ? len : 0;
               }};
}

// HC differs only in how hard the compressor searches. Both variants produce the same block
// format, so one expand function serves them.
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
                 // An LZ4 block does not record its expanded size. The call is bounded by
                 // dest.size(), returns a negative number for a malformed stream, and leaves it to
                 // the caller to compare the length.
                 const int r = LZ4_decompress_safe(reinterpret_cast<const char*>(src.data()),
                                                   reinterpret_cast<char*>(dest.data()), static_cast<int>(srcLen),
                                                   static_cast<int>(dest.size()));
                 return r > 0 ? static_cast<std::size_t>(r) : 0;
               }};
}

// One codec's streams of every block, and the fastest pass over all blocks seen so far.
struct Measured {
  // Each buffer is larger than its stream; only the first lengths[i] bytes of streams[i] belong to
  // block i.
  std::vector<Bytes> streams;
  std::vector<std::size_t> lengths;
  double ratio = 0;  // compressed bytes over text bytes
  // The start value is larger than any real pass, so the first round replaces it through std::min.
  double fastestCompress = 1e30;
  double fastestExpand = 1e30;
};

double Seconds(const std::function<void()>& pass) {
  const auto before = Clock::now();
  pass();
  return std::chrono::duration<double>(Clock::now() - before).count();
}

// Compresses every block once and checks that it expands back.
Measured Prepare(const Codec& codec, const std::vector<Bytes>& blocks) {
  Measured m;
  m.streams.assign(blocks.size(), Bytes(kBlockSize * 2));
  m.lengths.resize(blocks.size());
  std::size_t textBytes = 0;
  std::size_t streamBytes = 0;
  // Exactly one block long, which also satisfies the capacity that our ExpandBlock call assumes.
  Bytes check(kBlockSize);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    m.lengths[i] = codec.compress(blocks[i], m.streams[i]);
    // The order of the tests matters: an empty stream is not expanded, and memcmp runs only once
    // the expanded length is known to equal the block's.
    if (m.lengths[i] == 0 || codec.expand(m.streams[i], m.lengths[i], check) != blocks[i].size() ||
        std::memcmp(check.data(), blocks[i].data(), blocks[i].size()) != 0) {
      std::fprintf(stderr, "%s: block %zu did not round-trip\n", codec.name.c_str(), i);
      std::exit(1);
    }
    textBytes += blocks[i].size();
    streamBytes += m.lengths[i];
  }
  // The ratio comes from the summed bytes, not from averaged block ratios: 12400 stream bytes for
  // a 31000-byte block give 0.400, and smaller is better.
  m.ratio = static_cast<double>(streamBytes) / static_cast<double>(textBytes);
  return m;
}

// One timed pass of compressing and one of expanding all blocks.
void TimeRound(const Codec& codec, const std::vector<Bytes>& blocks, Measured& m) {
  // Allocated and zero-filled before the clock starts, so neither the allocation nor the first
  // touch of its pages is charged to a codec.
  Bytes scratch(kBlockSize * 2);
  m.fastestCompress = std::min(m.fastestCompress, Seconds([&] {
                                 // Results are ignored inside the timed loop because Prepare has
                                 // already checked the same blocks with the same functions.
                                 for (const Bytes& b : blocks) codec.compress(b, scratch);
                               }));
  // Expansion reads the streams kept by Prepare and not what was just compressed into scratch,
  // which holds only the last block's stream and is overwritten here.
  m.fastestExpand = std::min(m.fastestExpand, Seconds([&] {
                               for (std::size_t i = 0; i < blocks.size(); ++i)
                                 codec.expand(m.streams[i], m.lengths[i], scratch);
                             }));
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t blockCount = 64;
  int rounds = 7;
  // Options are read as name and value pairs. A last name without a value is ignored, and so is a
  // pair with an unknown name.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--blocks") == 0) blockCount = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
  }
  const Bytes text = LoadText(blockCount * kBlockSize);
  std::vector<Bytes> blocks;
  // A tail shorter than a block is dropped. The text may yield fewer blocks than asked for, so
  // everything below counts blocks.size() and not blockCount.
  for (std::size_t at = 0; at + kBlockSize <= text.size() && blocks.size() < blockCount; at += kBlockSize)
    blocks.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(at),
                        text.begin() + static_cast<std::ptrdiff_t>(at + kBlockSize));
  // A megabyte is 10^6 bytes here: 64 blocks are 1.984 MB, and a fastest pass of 0.01 s would be
  // reported as 198.4 MB/s.
  const double textMB = static_cast<double>(blocks.size() * kBlockSize) / 1e6;
  std::printf("%zu blocks of %zu bytes, each coded on its own; fastest of %d rounds\n\n", blocks.size(), kBlockSize,
              rounds);

  // The order is relied on below: the first kOurs entries are ours and the rest are peers, and the
  // goals line picks type 3, zlib 6 and zlib 9 by the indices 2, 4 and 5.
  const std::vector<Codec> codecs = {Ours(1), Ours(2), Ours(3), Zlib(1), Zlib(6), Zlib(9), Lz4(false), Lz4(true)};
  constexpr std::size_t kOurs = 3;
  std::vector<Measured> measured;
  // measured[i] belongs to codecs[i]. All codecs are prepared before any is timed, so a failed
  // round trip ends the run before figures are printed.
  for (const Codec& c : codecs) measured.push_back(Prepare(c, blocks));
  // Rounds interleave the codecs, so that a change of load on the machine meets them all.
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < codecs.size(); ++i) TimeRound(codecs[i], blocks, measured[i]);
  }
  auto compressRate = [&](std::size_t i) { return textMB / measured[i].fastestCompress; };
  auto expandRate = [&](std::size_t i) { return textMB / measured[i].fastestExpand; };

  std::printf("%-16s %14s %14s %8s\n", "codec", "compress MB/s", "expand MB/s", "ratio");
  for (std::size_t i = 0; i < codecs.size(); ++i) {
    std::printf("%-16s %14.1f %14.1f %8.3f\n", codecs[i].name.c_str(), compressRate(i), expandRate(i),
                measured[i].ratio);
  }
  std::printf("\nour speed / peer's speed (compress, expand)\n%-16s", "");
  for (std::size_t p = kOurs; p < codecs.size(); ++p) std::printf(" %16s", codecs[p].name.c_str());
  std::printf("\n");
  for (std::size_t i = 0; i < kOurs; ++i) {
    std::printf("%-16s", codecs[i].name.c_str());
    for (std::size_t p = kOurs; p < codecs.size(); ++p) {
      std::printf("    %5.2f / %5.2f", compressRate(i) / compressRate(p), expandRate(i) / expandRate(p));
    }
    std::printf("\n");
  }
  // The goals are met when the printed quotients reach 0.125 and 0.5. They are only shown; the
  // exit status does not depend on them.
  std::printf("\ngoals: type 3 expand >= 1/8 of zlib 6 (%.3f), type 3 compress >= 1/2 of zlib 9 (%.3f)\n",
              expandRate(2) / expandRate(4), compressRate(2) / compressRate(5));
  return 0;
}
