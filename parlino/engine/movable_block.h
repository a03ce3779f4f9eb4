// One of the engine's buffers: a zero-filled movable block, locked while the engine holds
// it and freed with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel/movable_memory.h"

namespace parlino::engine {

class MovableBlock {
 public:
  MovableBlock() = default;
  ~MovableBlock() { Release(); }
  MovableBlock(const MovableBlock&) = delete;
  MovableBlock& operator=(const MovableBlock&) = delete;

  // False when memory is out or the block cannot be locked; the block is then empty.
  bool Allocate(std::size_t size) {
    Release();
    handle_ = platform::allocate_movable(size);
    if (handle_ == platform::kNoMemory) return false;
    data_ = static_cast<std::uint8_t*>(platform::lock_movable(handle_));
    if (data_ == nullptr) Release();
    return data_ != nullptr;
  }
  void Release() {
    if (handle_ == platform::kNoMemory) return;
    if (data_ != nullptr) platform::unlock_movable(handle_);
    platform::free_movable(handle_);
    handle_ = platform::kNoMemory;
    data_ = nullptr;
  }
  std::uint8_t* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  platform::MovableHandle handle_ = platform::kNoMemory;
  std::uint8_t* data_ = nullptr;
};

}  // namespace parlino::engine
