// The library's message boxes (error display, internal errors): OK button only, shown
// through the platform's message-box service.
#pragma once

#include <string>

namespace molbawin {

enum class BoxIcon { none, error };

// A null caption means the platform's default caption; a null owner, no owner window.
void show_molba_box(void* owner, const char* caption, const std::string& text, BoxIcon icon);

}  // namespace molbawin
