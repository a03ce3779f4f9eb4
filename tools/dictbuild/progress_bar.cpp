/*
 * Draws a percentage bar per phase: Begin closes any open phase, Update redraws on change, End
 * completes the line.
 */
#include "tools/dictbuild/progress_bar.h"

namespace parlino::dictbuild {
namespace {

constexpr int kWidth = 40;

}  // namespace

void ProgressBar::Begin(std::string_view phase, std::uint64_t total) {
  End();
  phase_ = phase;
  total_ = total;
  // No percentage equals -1, so the Update(0) below draws at once.
  shown_ = -1;
  active_ = true;
  Update(0);
}

void ProgressBar::Update(std::uint64_t done) {
  if (!active_) return;
  // An empty phase counts as complete, which also avoids dividing by zero.
  const int percent = total_ == 0 ? 100 : static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
  if (percent != shown_) Draw(percent);
}

void ProgressBar::End() {
  if (!active_) return;
  if (shown_ != 100) Draw(100);
  if (enabled_) std::fputc('\n', out_);
  active_ = false;
}

void ProgressBar::Draw(int percent) {
  shown_ = percent;
  if (!enabled_) return;
  // 25 percent fills 10 of the 40 cells.
  const int filled = percent * kWidth / 100;
  std::fprintf(out_, "\r%-14s [%.*s%*s] %3d%%", phase_.c_str(), filled, "########################################",
               kWidth - filled, "", percent);
  std::fflush(out_);
}

}  // namespace parlino::dictbuild
