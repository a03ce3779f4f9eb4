// A zero-filled movable block, locked for as long as its owner holds it and freed with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel/movable_memory.h"

namespace platform {

class MovableBlock {
 public:
  MovableBlock() = default;
  ~MovableBlock() { release(); }
  MovableBlock(const MovableBlock&) = delete;
  MovableBlock& operator=(const MovableBlock&) = delete;

  // False when memory is out or the block cannot be locked; the block is then empty.
  bool allocate(std::size_t size) {
    release();
    handle_ = allocate_movable(size);
    if (handle_ == kNoMemory) return false;
    data_ = static_cast<std::uint8_t*>(lock_movable(handle_));
    if (data_ == nullptr) release();
    return data_ != nullptr;
  }
  void release() {
    if (handle_ == kNoMemory) return;
    if (data_ != nullptr) unlock_movable(handle_);
    free_movable(handle_);
    handle_ = kNoMemory;
    data_ = nullptr;
  }
  std::uint8_t* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  MovableHandle handle_ = kNoMemory;
  std::uint8_t* data_ = nullptr;
};

}  // namespace platform
