// Exported error calls.
#include "errors.h"
#include "molbawin.h"
#include "view_error.h"

using namespace molbawin;

extern "C" {

// Exposes the current instance's error state; the message call runs under guard_code, while the
// two number getters forward directly.
int16_t VIEWMOLBAERROR(void* owner_window) {
  return guard_code([&] { return view_error(owner_window); });
}

int16_t ERRMOLBA(void) { return current_error_code(); }

int16_t SIOMOLBA(void) { return current_sysiocod(); }
}
