/*
 * Registers, under the name SETUPACC, a table with one entry: F3 as a virtual key, sent as command
 * 3.
 */
#include "platform/ui/accelerators.h"
#include "platform/ui/messages.h"
#include "setup/dialogs/setup_resources.h"

namespace setup::dialogs {

void register_setup_accelerators() {
  static constexpr platform::ui::Accelerator kSetupAcc[] = {
      {platform::ui::kFVirtKey, platform::ui::kVkF3, kF3Command},
  };
  platform::ui::register_accelerator_table(kSetupAccelerators, kSetupAcc);
}

}  // namespace setup::dialogs
