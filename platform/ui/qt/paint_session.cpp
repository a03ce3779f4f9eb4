/*
 * Keeps the paints in progress as a linked stack from the innermost outwards, so a paint begun
 * inside another leaves the outer one findable. Sessions own their device context and must end in
 * reverse order, since the destructor restores the head it saved.
 */
#include "platform/ui/qt/paint_session.h"

#include "platform/ui/qt/device_context.h"

namespace platform::ui::qt {
namespace {

PaintSession*& innermost() {
  static PaintSession* session = nullptr;
  return session;
}

}  // namespace

PaintSession::PaintSession(Window window, QPainter& painter)
    : window_(window), outer_(innermost()), context_(new DeviceContext(&painter)) {
  innermost() = this;
}

PaintSession::~PaintSession() {
  innermost() = outer_;
  delete context_;
}

DeviceContext* PaintSession::context_of(Window window) {
  for (PaintSession* session = innermost(); session != nullptr; session = session->outer_) {
    if (session->window_ == window) return session->context_;
  }
  return nullptr;
}

}  // namespace platform::ui::qt
