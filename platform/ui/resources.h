// The program's resources: bitmaps, icons and cursors by number, each the bytes of an image
// file (BMP, XPM, PNG or ICO) that the program links in and registers at start.
#pragma once

#include <cstdint>
#include <span>

namespace platform::ui {

enum class ResourceType { bitmap, icon, cursor };

// The bytes must outlive the registration. Registering a number again replaces it.
void register_resource(ResourceType type, int id, std::span<const std::uint8_t> image);
std::span<const std::uint8_t> find_resource(ResourceType type, int id);

}  // namespace platform::ui
