/*
 * Reports to one handler when the watched document is about to close or Writer ends. A single
 * listener is registered with the desktop, the document and its frame, and turns their callbacks
 * into events. watch_document() moves it from one document to the next; the destructor silences it
 * before removing it, so late callbacks reach no handler.
 */
#include "wordhost/writer/close_watch.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/util/XCloseBroadcaster.hpp>
#include <com/sun/star/util/XCloseListener.hpp>
#include <cppuhelper/implbase2.hxx>

#include <condition_variable>
#include <mutex>

namespace wordhost::writer {

namespace uno = css::uno;

// Reference-counted, as Writer may hold it longer than the CloseWatch lives.
struct CloseWatch::Listener : public cppu::WeakImplHelper2<css::util::XCloseListener, css::frame::XTerminateListener> {
  explicit Listener(Handler on_event) : handler(std::move(on_event)) {}

  // The handler runs outside the lock: it may take long, or close the document itself (and
  // so announce again on this thread).
  void announce(Event event) {
    Handler running;
    {
      std::lock_guard lock(mutex);
      if (!handler) return;
      // The copy keeps the running handler alive when silence() clears the member meanwhile.
      running = handler;
      ++in_flight;
    }
    // A count and not a flag, because a handler that closes the document can bring a nested
    // announcement on the same thread.
    ++announcing_on_this_thread;
    running(event);
    --announcing_on_this_thread;
    std::lock_guard lock(mutex);
    if (--in_flight == 0) settled.notify_all();
  }
  // No handler starts afterwards; those running end first, unless this thread runs one.
  void silence() {
    std::unique_lock lock(mutex);
    handler = nullptr;
    // This thread's own call is part of in_flight, so waiting for zero here would never end.
    if (announcing_on_this_thread > 0) return;
    settled.wait(lock, [this] { return in_flight == 0; });
  }

  // Announced at the query, while the document is still there to be used.
  void SAL_CALL queryClosing(const css::lang::EventObject&, sal_Bool) override { announce(Event::document_closing); }
  void SAL_CALL notifyClosing(const css::lang::EventObject&) override {}
  // Only a question so far: another listener can still veto, and writer_terminated follows when
  // Writer really ends.
  void SAL_CALL queryTermination(const css::lang::EventObject&) override { announce(Event::writer_terminating); }
  void SAL_CALL notifyTermination(const css::lang::EventObject&) override { announce(Event::writer_terminated); }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

  static thread_local int announcing_on_this_thread;
  std::mutex mutex;
  std::condition_variable settled;
  int in_flight = 0;
  Handler handler;
};

thread_local int CloseWatch::Listener::announcing_on_this_thread = 0;

CloseWatch::CloseWatch(const WriterSession& session, Handler handler)
    : session_(session), listener_(new Listener(std::move(handler))) {
  try {
    const WriterBridge::Watch watch(session_.bridge());
    session_.bridge().desktop()->addTerminateListener(listener_.get());
  } catch (const uno::Exception&) {
    // Writer is gone: the host notices that on its own.
  }
}

CloseWatch::~CloseWatch() {
  listener_->silence();
  // With the session gone there is nobody to unregister from, and no call is tried.
  if (!session_.alive()) return;
  try {
    const WriterBridge::Watch watch(session_.bridge());
    unwatch_document();
    session_.bridge().desktop()->removeTerminateListener(listener_.get());
  } catch (const uno::Exception&) {
    // Gone meanwhile.
  }
}

void CloseWatch::watch_document(const uno::Reference<css::frame::XModel>& document) {
  // The listener is already registered there; adding it again would bring each event twice.
  if (document == document_) return;
  try {
    const WriterBridge::Watch watch(session_.bridge());
    unwatch_document();
    // An empty reference just ends the watching of the previous document.
    if (!document.is()) return;
    uno::Reference<css::util::XCloseBroadcaster>(document, uno::UNO_QUERY_THROW)->addCloseListener(listener_.get());
    // Stored only after the registration succeeded, so a later call with the same document tries
    // again after a failure.
    document_ = document;
    const uno::Reference<css::frame::XController> controller = document->getCurrentController();
    frame_ = controller.is() ? controller->getFrame() : nullptr;
    // This query yields an empty reference instead of throwing, so a document without a frame is
    // watched alone.
    uno::Reference<css::util::XCloseBroadcaster> frame(frame_, uno::UNO_QUERY);
    if (frame.is()) frame->addCloseListener(listener_.get());
  } catch (const uno::Exception&) {
    // The document closed meanwhile, or Writer is gone.
  }
}

void CloseWatch::unwatch_document() {
  const uno::Reference<css::util::XCloseBroadcaster> document(document_, uno::UNO_QUERY);
  const uno::Reference<css::util::XCloseBroadcaster> frame(frame_, uno::UNO_QUERY);
  // Cleared before the calls, so a removal that throws leaves no old document behind to be taken
  // for a watched one.
  document_.clear();
  frame_.clear();
  try {
    if (document.is()) document->removeCloseListener(listener_.get());
    if (frame.is()) frame->removeCloseListener(listener_.get());
  } catch (const uno::Exception&) {
    // Closed already.
  }
}

}  // namespace wordhost::writer
