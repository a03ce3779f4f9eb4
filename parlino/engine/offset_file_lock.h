// The update lock of an offset file. Programs sharing a data set serialise every
// read-modify-write of the offset file, and the choice of a new keyword's record number,
// through one byte lock on it: two programs adding keywords at the same moment get
// different record numbers, and a save never works on a record another program is
// rewriting.
#pragma once

#include "platform/kernel/file_services.h"

namespace parlino::engine {

// Holds the lock for one operation; another program's hold is waited out for a short while.
class OffsetFileLock {
 public:
  explicit OffsetFileLock(platform::FileHandle file);
  ~OffsetFileLock();
  OffsetFileLock(const OffsetFileLock&) = delete;
  OffsetFileLock& operator=(const OffsetFileLock&) = delete;
  bool held() const { return held_; }

 private:
  platform::FileHandle file_;
  bool held_ = false;
};

}  // namespace parlino::engine
