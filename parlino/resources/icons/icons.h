// The add-in's icons: 112 (question) and 113 (notice), the icons of the message dialogs.
#pragma once

namespace parlino::resources {

void RegisterIcons();

}  // namespace parlino::resources
