/*
 * Keeps one table, behind a mutex, that maps 16-bit selectors to registered buffers. A FarSegment
 * adds its buffer on construction and removes it on destruction, and at() builds far pointers from
 * its selector. The resolve functions look the selector up afresh on each call and hand out spans
 * cut to the segment; the string functions build on those.
 */
#include "platform/kernel/far_pointer.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

struct Segment {
  std::uint8_t* data;
  std::size_t size;
  FarAccess access;
};

// Selectors are handed out round-robin, so a stale far pointer names a free selector for as
// long as possible instead of somebody's new buffer.
class SegmentTable {
 public:
  // Searches from the selector after the last one given out and returns 0 when all 65535 are
  // taken.
  std::uint16_t add(const Segment& segment) {
    std::lock_guard lock(mutex_);
    for (std::uint32_t tries = 0; tries < 0xFFFF; ++tries) {
      // Wraps from 0xFFFF to 1, skipping 0, so no segment ever answers to kNullFarPointer.
      next_ = next_ == 0xFFFF ? 1 : static_cast<std::uint16_t>(next_ + 1);
      if (segments_.emplace(next_, segment).second) return next_;
    }
    return 0;
  }
  void remove(std::uint16_t selector) {
    std::lock_guard lock(mutex_);
    segments_.erase(selector);
  }
  // The segment's bytes from offset to its end, or nullptr.
  std::span<std::uint8_t> rest(FarPointer pointer, bool for_write) {
    // The lock covers the lookup only, not the use of the returned bytes; the owner must keep its
    // registration and buffer alive meanwhile.
    std::lock_guard lock(mutex_);
    auto found = segments_.find(static_cast<std::uint16_t>(pointer >> 16));
    if (found == segments_.end()) return {};
    const Segment& segment = found->second;
    std::size_t offset = pointer & 0xFFFF;
    // An offset equal to the size passes and gives an empty span whose data() is not null, unlike
    // a failed lookup.
    if (offset > segment.size) return {};
    if (for_write && segment.access != FarAccess::read_write) return {};
    return {segment.data + offset, segment.size - offset};
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return segments_.size();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint16_t, Segment> segments_;
  std::uint16_t next_ = 0;
};

SegmentTable& table() {
  static SegmentTable instance;
  return instance;
}

}  // namespace

// The const_cast only fits the shared constructor; read_only makes rest() refuse the segment to
// writers.
FarSegment::FarSegment(const void* data, std::size_t size)
    : FarSegment(const_cast<void*>(data), size, FarAccess::read_only) {}

FarSegment::FarSegment(void* data, std::size_t size, FarAccess access) {
  if (data == nullptr || size > kMaxSegmentSize) return;
  selector_ = table().add({static_cast<std::uint8_t*>(data), size, access});
  if (selector_ != 0) size_ = size;
}

FarSegment::~FarSegment() { release(); }

FarSegment::FarSegment(FarSegment&& other) noexcept
    : selector_(std::exchange(other.selector_, 0)), size_(std::exchange(other.size_, 0)) {}

FarSegment& FarSegment::operator=(FarSegment&& other) noexcept {
  if (this != &other) {
    // Gives up this object's own selector first; overwriting it would leave that segment
    // registered for good.
    release();
    selector_ = std::exchange(other.selector_, 0);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void FarSegment::release() {
  if (selector_ != 0) table().remove(selector_);
  selector_ = 0;
  size_ = 0;
}

FarPointer FarSegment::at(std::size_t offset) const {
  if (selector_ == 0 || offset >= size_) return kNullFarPointer;
  // For example, selector 3 and offset 0x10 give 0x00030010.
  return (FarPointer{selector_} << 16) | static_cast<FarPointer>(offset);
}

std::span<const std::uint8_t> resolve_far_read(FarPointer pointer, std::size_t length) {
  std::span<const std::uint8_t> whole = table().rest(pointer, false);
  // The test is on data(), since a valid zero-length range is empty too.
  if (whole.data() == nullptr || length > whole.size()) return {};
  return whole.first(length);
}

std::span<std::uint8_t> resolve_far_write(FarPointer pointer, std::size_t length) {
  std::span<std::uint8_t> whole = table().rest(pointer, true);
  if (whole.data() == nullptr || length > whole.size()) return {};
  return whole.first(length);
}

std::span<const std::uint8_t> resolve_far_rest(FarPointer pointer) { return table().rest(pointer, false); }

std::optional<std::string> read_far_string(FarPointer pointer) {
  std::span<const std::uint8_t> rest = resolve_far_rest(pointer);
  auto end = std::find(rest.begin(), rest.end(), 0);
  if (rest.data() == nullptr || end == rest.end()) return std::nullopt;
  return std::string(rest.begin(), end);
}

bool write_far_string(FarPointer pointer, std::size_t size, std::string_view text) {
  if (text.size() > size) return false;
  std::span<std::uint8_t> buffer = resolve_far_write(pointer, size);
  if (buffer.data() == nullptr) return false;
  std::copy(text.begin(), text.end(), buffer.begin());
  // Text of 5 bytes in a size of 8 gets its NUL at index 5; text of exactly 8 gets none.
  if (text.size() < buffer.size()) buffer[text.size()] = 0;
  return true;
}

std::size_t registered_far_segments() { return table().count(); }

}  // namespace platform
