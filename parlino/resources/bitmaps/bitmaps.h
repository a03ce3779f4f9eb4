// The add-in's bitmaps by number (the lookup window's pictures keep their own numbers), the
// toolbar faces ENGLAND, GERMANY and REGISTER (16 x 15) and the search cursor.
#pragma once

namespace parlino::resources {

inline constexpr int kEnglandBitmap = 200;
inline constexpr int kGermanyBitmap = 201;
inline constexpr int kRegisterBitmap = 202;
inline constexpr int kSearchCursor = 300;

void RegisterBitmaps();

}  // namespace parlino::resources
