/*
 * Runs one block through the codec: standard input is read whole into memory, compressed or
 * expanded there, and the result written to standard output. Arguments are parsed before any input
 * is read, and nothing is written until the codec has succeeded, so a refused stream leaves the
 * output empty. Messages go to standard error and the kind of failure into the exit code.
 */
#include "codec_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "argument_parser.h"
#include "command.h"
#include "parlino/codec/codec.h"

namespace parlino::cli {

namespace {

// The codec's limit as a size_t, to compare with buffer sizes without mixing signed and unsigned.
constexpr auto kMaxInput = static_cast<std::size_t>(codec::kMaxBlockBytes);
constexpr std::int32_t kWorkSize = codec::kWorkAreaSize;

const char kUsage[] =
    "usage: parlino codec compress --type 1|2|3\n"
    "       parlino codec expand [--cap N]\n"
    "Reads all of standard input (at most 65000 bytes) and writes to standard output.\n"
    "compress writes the stream; exit 3 and no output when the input does not shrink.\n"
    "expand writes at most N bytes (default 65000); exit 4 when the stream is refused.\n";

// Reads standard input; nullopt when it is longer than the codec accepts.
std::optional<std::vector<std::uint8_t>> ReadInput(bool& readFailed) {
  // The extra byte is how too long an input is noticed without reading it all: 65000 bytes leave
  // one place free, 65001 fill the buffer and give nullopt.
  std::vector<std::uint8_t> input(kMaxInput + 1);
  std::size_t size = 0;
  while (size < input.size()) {
    const std::size_t got = std::fread(input.data() + size, 1, input.size() - size, stdin);
    // fread returns 0 both at the end of input and on an error; ferror after the loop tells which
    // it was.
    if (got == 0) break;
    size += got;
  }
  // Set on both ways out, so the caller can test it before looking at the result.
  readFailed = std::ferror(stdin) != 0;
  if (size > kMaxInput) return std::nullopt;
  input.resize(size);
  return input;
}

int WriteOutput(const std::uint8_t* bytes, std::size_t count) {
  // The flush belongs to the check: a short output may sit in the stdio buffer, and a full disk
  // would show only when it is written out.
  if (std::fwrite(bytes, 1, count, stdout) != count || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "parlino codec: cannot write standard output: %s\n", std::strerror(errno));
    return kExitFailure;
  }
  return kExitOk;
}

int Compress(int type, const std::vector<std::uint8_t>& input) {
  const auto srcLen = static_cast<std::int32_t>(input.size());
  // The buffer is larger than the capacity passed to the codec by kCompressOverrun; sizing it to
  // the capacity alone would take that margin away.
  std::vector<std::uint8_t> stream(kMaxInput + codec::kCompressOverrun);
  std::vector<std::uint8_t> work(kWorkSize);
  // With the capacity at the input's size or above, a stream closed early is never shorter
  // than the input, so a result below srcLen is always the complete stream.
  const std::int32_t result =
      codec::CompressBlock(type, stream.data(), kMaxInput, input.data(), srcLen, work.data(), kWorkSize);
  if (result < 0) {
    std::fprintf(stderr, "parlino codec: CompressBlock returned %d\n", result);
    return kExitFailure;
  }
  // A result equal to the input's length means nothing was gained, so the stream is dropped and
  // the exit code alone says so.
  if (result == srcLen) {
    std::fprintf(stderr, "parlino codec: the input does not shrink (%d bytes)\n", srcLen);
    return kExitNotShrunk;
  }
  return WriteOutput(stream.data(), static_cast<std::size_t>(result));
}

// Expects a negative result; every code other than -1, -2 and -3 falls to the default text.
const char* ExpandFailure(std::int32_t result) {
  switch (result) {
    case -1:
      return "damaged stream";
    case -2:
      return "unknown stream mode";
    case -3:
      return "stream or capacity too long";
    default:
      return "work area too small";
  }
}

int Expand(std::int32_t cap, const std::vector<std::uint8_t>& input) {
  // Capacities the codec refuses need no buffer; it rejects them before writing.
  const std::size_t room = cap > 0 && cap <= static_cast<std::int32_t>(kMaxInput) ? static_cast<std::size_t>(cap) : 0;
  std::vector<std::uint8_t> text(room);
  std::vector<std::uint8_t> work(kWorkSize);
  const std::int32_t result = codec::ExpandBlock(text.data(), cap, input.data(),
                                                 static_cast<std::int32_t>(input.size()), work.data(), kWorkSize);
  if (result < 0) {
    std::fprintf(stderr, "parlino codec: ExpandBlock returned %d (%s)\n", result, ExpandFailure(result));
    return kExitExpandFailed;
  }
  return WriteOutput(text.data(), static_cast<std::size_t>(result));
}

}  // namespace

int RunCodecCommand(std::span<char* const> args) {
  CLI::App app{"", "parlino codec"};
  PrepareParser(app);
  std::int32_t type = 0;
  std::int32_t cap = static_cast<std::int32_t>(kMaxInput);
  CLI::App* compress = app.add_subcommand("compress");
  PrepareParser(*compress);
  compress->add_option("--type", type)->required()->check(CLI::Range(1, 3).description(""));
  CLI::App* expand = app.add_subcommand("expand");
  PrepareParser(*expand);
  expand->add_option("--cap", cap);
  // Exactly one subcommand must be given, which is why the last line can take "not compress" to
  // mean expand.
  app.require_subcommand(1, 1);
  if (const auto done = ParseArguments(app, args, kUsage, [] { std::fputs(kUsage, stdout); })) return *done;

  bool readFailed = false;
  const std::optional<std::vector<std::uint8_t>> input = ReadInput(readFailed);
  // Tested before the length, so a failed read is reported as such and not as too long an input.
  if (readFailed) {
    std::fprintf(stderr, "parlino codec: cannot read standard input\n");
    return kExitFailure;
  }
  if (!input) {
    std::fprintf(stderr, "parlino codec: the input is longer than 65000 bytes\n");
    return kExitUsage;
  }
  return compress->parsed() ? Compress(type, *input) : Expand(cap, *input);
}

}  // namespace parlino::cli
