#include "wordhost/writer/writer_bridge.h"

#include <signal.h>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <cppuhelper/implbase1.hxx>

#include "wordhost/writer/uno_runtime.h"
#include "wordhost/writer/uno_text.h"

namespace wordhost::writer {
namespace {

namespace uno = css::uno;

class BridgeEndListener : public cppu::WeakImplHelper1<css::lang::XEventListener> {
 public:
  explicit BridgeEndListener(std::shared_ptr<std::atomic<bool>> alive) : alive_(std::move(alive)) {}
  void SAL_CALL disposing(const css::lang::EventObject&) override { *alive_ = false; }

 private:
  std::shared_ptr<std::atomic<bool>> alive_;
};

// The bridge's threads write to Writer's pipe; when Writer quits or dies under such a write
// (an answer to its close listeners while it shuts down), the write must fail with EPIPE and
// end the bridge, not end our process by SIGPIPE. A disposition someone else chose stays.
void ignore_broken_pipes() {
  struct sigaction current {};
  if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

std::string pipe_address(const std::string& pipe_name) { return "pipe,name=" + pipe_name; }

std::unique_ptr<WriterBridge> WriterBridge::connect(const std::string& pipe_name, std::string& error,
                                                    std::chrono::milliseconds patience) {
  ignore_broken_pipes();
  try {
    const uno::Reference<uno::XComponentContext> local = local_uno_context();
    const rtl::OUString address = from_utf8(pipe_address(pipe_name));
    uno::Reference<css::connection::XConnection> connection =
        css::connection::Connector::create(local)->connect(address);
    uno::Reference<css::bridge::XBridge> bridge = css::bridge::BridgeFactory::create(local)->createBridge(
        rtl::OUString(), rtl::OUString("urp"), connection, nullptr);
    std::unique_ptr<WriterBridge> result(new WriterBridge());
    result->bridge_.set(bridge, uno::UNO_QUERY_THROW);
    result->bridge_->addEventListener(new BridgeEndListener(result->alive_));
    result->patience_ = patience;
    result->watchdog_ = std::make_unique<CallWatchdog>([bridge_component = result->bridge_, alive = result->alive_] {
      *alive = false;
      try {
        bridge_component->dispose();
      } catch (const uno::Exception&) {
        // Gone already.
      }
    });
    const Watch watch(*result);
    result->context_.set(bridge->getInstance(rtl::OUString("StarOffice.ComponentContext")), uno::UNO_QUERY_THROW);
    result->desktop_ = css::frame::Desktop::create(result->context_);
    return result;
  } catch (const uno::Exception& failure) {
    error = failure.Message.toUtf8().getStr();
    if (error.empty()) error = "no connection to Writer";
    return nullptr;
  }
}

WriterBridge::~WriterBridge() {
  try {
    if (bridge_.is()) bridge_->dispose();
  } catch (const uno::Exception&) {
    // The bridge is gone already.
  }
}

}  // namespace wordhost::writer
