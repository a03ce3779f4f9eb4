// One UNO bridge to a Writer accepting on a named pipe: its component context and desktop.
// The bridge is an object of our process, so noticing its end registers nothing inside
// Writer (an object of ours registered there would take Writer down when we die).
#pragma once

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <atomic>
#include <memory>
#include <string>

namespace wordhost::writer {

class WriterBridge {
 public:
  // Nullptr (and error set) when nothing accepts on the pipe or the bridge fails.
  static std::unique_ptr<WriterBridge> connect(const std::string& pipe_name, std::string& error);
  ~WriterBridge();  // closes the bridge; Writer keeps running
  WriterBridge(const WriterBridge&) = delete;
  WriterBridge& operator=(const WriterBridge&) = delete;

  // False once the connection ended (Writer quit or died, or the pipe broke).
  bool alive() const { return *alive_; }
  const css::uno::Reference<css::uno::XComponentContext>& context() const { return context_; }
  const css::uno::Reference<css::frame::XDesktop2>& desktop() const { return desktop_; }

 private:
  WriterBridge() = default;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  css::uno::Reference<css::lang::XComponent> bridge_;
  css::uno::Reference<css::uno::XComponentContext> context_;
  css::uno::Reference<css::frame::XDesktop2> desktop_;
};

// The UNO address of a named pipe private to the user (the pipe's file carries the user's id
// and only the user may open it).
std::string pipe_address(const std::string& pipe_name);

}  // namespace wordhost::writer
