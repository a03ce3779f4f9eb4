// Writer's frame and document events, heard from our process: a watched document closing
// (its frame or its model) and Writer terminating are announced to the host before Writer goes
// on, so the host closes what it shows over them first. Writer drops a listener whose process
// died (its call fails), so our death leaves Writer and its documents alone.
#pragma once

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <functional>
#include <memory>

#include "wordhost/writer/writer_session.h"

namespace wordhost::writer {

class CloseWatch {
 public:
  enum class Event {
    document_closing,    // the watched document's frame or model is about to close
    writer_terminating,  // Writer asks whether it may quit
    writer_terminated,   // Writer quits now
  };
  // Called on one of the bridge's threads (or the caller's, when our own call closes the
  // document), while Writer waits for the answer.
  using Handler = std::function<void(Event)>;

  CloseWatch(const WriterSession& session, Handler handler);
  // Takes the listeners back from a Writer still there; no handler runs afterwards.
  ~CloseWatch();
  CloseWatch(const CloseWatch&) = delete;
  CloseWatch& operator=(const CloseWatch&) = delete;

  // Watches this document (and its frame) instead of the one watched before.
  void watch_document(const css::uno::Reference<css::frame::XModel>& document);

 private:
  struct Listener;
  void unwatch_document();
  const WriterSession& session_;
  css::uno::Reference<Listener> listener_;
  css::uno::Reference<css::frame::XModel> document_;
  css::uno::Reference<css::frame::XFrame> frame_;
};

}  // namespace wordhost::writer
