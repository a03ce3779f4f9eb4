// Showing the current instance's last error (VIEWMOLBAERROR): 1 when a box was shown,
// 0 when there was nothing to show.
#pragma once

#include <cstdint>

namespace molbawin {

std::int16_t view_error(void* owner_window);

}  // namespace molbawin
