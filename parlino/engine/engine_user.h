// How the engine reaches its user. The engine never draws: it reports through this
// interface and leaves the rest of what the window shows in its own state.
#pragma once

#include <string_view>

#include "parlino/engine/messages.h"

namespace parlino::engine {

class EngineUser {
 public:
  virtual ~EngineUser() = default;
  // The add-in's message box: text and help topic (999: Help disabled).
  virtual void ShowNotice(const Message& message) = 0;
  // The add-in's question box: true for Yes.
  virtual bool AskYesNo(const Message& message) = 0;
  // The system's stop box, owned by the host window.
  virtual void ShowSystemStop(std::string_view caption, std::string_view text) = 0;
  // The dictionary directory dialog: true when the user stored a directory and chose OK.
  virtual bool AskDictionaryDirectory() = 0;
};

}  // namespace parlino::engine
