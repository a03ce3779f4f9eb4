// Exported instance calls: registry, current instance, initialisation.
#include "errors.h"
#include "instance.h"
#include "molbawin.h"

using namespace molbawin;

extern "C" {

// Manages the instances that the other exported calls work on. They can be registered, switched
// and unregistered by name, or allocated and made current through a pointer. LOCINTREE is a short
// form of LOCINTREEX, which passes the sizes on to the initialisation.
int16_t REGMOLBA(const char* name) {
  return guard_code([&] { return register_instance(name); });
}

int16_t SWTMOLBA(const char* name) {
  return guard_code([&] { return switch_instance(name); });
}

int16_t UNRMOLBA(const char* name) {
  return guard_code([&] { return unregister_instance(name); });
}

const char* WCHMOLBA(void) {
  const IsamInstance* instance = current_instance();
  // The name is handed out without a copy, so clients must not free it.
  return instance != nullptr ? instance->name : nullptr;
}

const char* NXTMOLBA(void) { return next_instance(); }

void* GETMOLBAGV(void) { return current_instance(); }

// The pointer is cast without a lookup by name, so it must come from GETMOLBAGV or INITMOLBAGV.
void* SETMOLBAGV(void* instance) {
  make_current(static_cast<IsamInstance*>(instance));
  return instance;
}

void* INITMOLBAGV(void) { return allocate_instance(); }

int16_t LOCINTREEX(int16_t bufs, int16_t fils, int16_t sect, int16_t dbufs, int16_t profile, int16_t, int16_t, int16_t,
                   int16_t, int16_t, int16_t) {
  return guard_code([&] { return initialise_instance(bufs, fils, sect, dbufs, profile); });
}

int16_t LOCINTREE(int16_t bufs, int16_t fils, int16_t sect) {
  // The bufs value also serves as dbufs: LOCINTREE(10, 5, 4) acts as LOCINTREEX(10, 5, 4, 10, 33)
  // with zeros for the rest.
  return LOCINTREEX(bufs, fils, sect, bufs, 33, 0, 0, 0, 0, 0, 0);
}

int16_t WEP(int16_t) { return 1; }
}
