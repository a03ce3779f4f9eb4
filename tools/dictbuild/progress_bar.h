// A one-line progress bar on a terminal stream, redrawn only when its percentage moves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace parlino::dictbuild {

class ProgressBar {
 public:
  // A disabled bar draws nothing.
  ProgressBar(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}
  ~ProgressBar() { End(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Begin(std::string_view phase, std::uint64_t total);
  void Update(std::uint64_t done);
  // Completes the line of the current phase.
  void End();

 private:
  void Draw(int percent);

  std::FILE* out_;
  bool enabled_;
  bool active_ = false;
  std::string phase_;
  std::uint64_t total_ = 0;
  int shown_ = -1;
};

}  // namespace parlino::dictbuild
