// The message table: the library's text for an error number, exactly as stored (leading
// and trailing spaces included), or null for numbers without a text.
#pragma once

namespace molbawin {

const char* message_text(int number);

}  // namespace molbawin
