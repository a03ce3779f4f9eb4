// Far pointers of the host call interface. A far pointer is 32 bits: a selector in the high
// word names a buffer (a "segment") that its owner registered with its size, and the low word
// is an offset into it, as on a protected-mode 16-bit system. The owner keeps the registration
// for the duration of a call; whoever receives a far pointer resolves it here, and a resolved
// range never reaches past the end of the registered buffer, or writes into one registered
// read-only. The table lives in this shared library, so an executable and the libraries it
// loads share one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

using FarPointer = std::uint32_t;
inline constexpr FarPointer kNullFarPointer = 0;
// A segment spans at most 64 KiB, so every offset into it fits the low word.
inline constexpr std::size_t kMaxSegmentSize = 0x10000;

enum class FarAccess { read_only, read_write };

// One registration; ends with the object. Move-only.
class FarSegment {
 public:
  FarSegment() = default;
  // Registers size bytes at data. Fails (valid() false) when size exceeds kMaxSegmentSize,
  // data is null or every selector is in use.
  FarSegment(const void* data, std::size_t size);  // read-only
  FarSegment(void* data, std::size_t size, FarAccess access);
  ~FarSegment();
  FarSegment(FarSegment&& other) noexcept;
  FarSegment& operator=(FarSegment&& other) noexcept;
  FarSegment(const FarSegment&) = delete;
  FarSegment& operator=(const FarSegment&) = delete;

  bool valid() const { return selector_ != 0; }
  // The far pointer to byte `offset`; kNullFarPointer when invalid or offset >= size.
  FarPointer at(std::size_t offset = 0) const;

 private:
  void release();
  std::uint16_t selector_ = 0;
  std::size_t size_ = 0;
};

// The `length` bytes from `pointer`, or an empty span (data() == nullptr) when the pointer is
// null or stale, names no registered segment, or the range does not lie within its segment.
std::span<const std::uint8_t> resolve_far_read(FarPointer pointer, std::size_t length);
// The same for writing; also empty for a read-only segment.
std::span<std::uint8_t> resolve_far_write(FarPointer pointer, std::size_t length);
// Everything from `pointer` to the end of its segment (for NUL-terminated strings).
std::span<const std::uint8_t> resolve_far_rest(FarPointer pointer);
// The NUL-terminated string at pointer; nullopt when the pointer does not resolve or its
// segment ends before the NUL.
std::optional<std::string> read_far_string(FarPointer pointer);
// Writes text into the `size` bytes at pointer, NUL-terminated when shorter than them; false
// (nothing written) when they do not resolve writable or text is longer.
bool write_far_string(FarPointer pointer, std::size_t size, std::string_view text);
// How many segments are registered now (tests check that calls leave none behind).
std::size_t registered_far_segments();

}  // namespace platform
