// Keys as the engine hands them to the ISAM library and takes them back. All text is cp1252.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace parlino::engine {

inline constexpr std::size_t kKeyBufferSize = 1024;
// Found keys are cut to this many characters for display and for TopKey / BottomKey.
inline constexpr std::size_t kShownKeyLength = 50;
// ShowEntry looks a row up by at most this many characters of its text.
inline constexpr std::size_t kLookupKeyLength = 40;

using KeyBuffer = std::array<char, kKeyBufferSize>;

// The text followed by spaces over the whole buffer (last byte NUL): every key length the
// index may have sees the text padded with spaces, as the library compares whole keys.
KeyBuffer MakeKeyBuffer(std::string_view text);

// A found key as the list shows it: cut at kShownKeyLength characters (or a NUL), trailing
// spaces removed.
std::string TrimFoundKey(const KeyBuffer& found);

}  // namespace parlino::engine
