/*
 * Keeps the named instances in a singly linked ring, with one shared pointer marking the current
 * one. Registering links a new instance in after the current one, and switching or stepping moves
 * only the pointer. Unregistering writes back held data, unlinks the instance and then frees it,
 * in that order.
 */
#include "instance.h"

#include <cstring>

#include "errors.h"
#include "write_back.h"

namespace molbawin {

namespace {

IsamInstance*& g_current = detail::current_instance_pointer;

bool has_name(const IsamInstance& instance, const char* name) { return std::strcmp(instance.name, name) == 0; }

const char* or_empty(const char* name) { return name != nullptr ? name : ""; }

void free_instance(IsamInstance* instance) {
  release_instance_resources(*instance);
  delete instance;
}

}  // namespace

void make_current(IsamInstance* instance) { g_current = instance; }

void detail::no_current_instance() { throw InternalError(MOLBA_ERR_NOT_INITIALISED); }

IsamInstance* allocate_instance() {
  auto* instance = new (std::nothrow) IsamInstance{};
  if (instance != nullptr) g_current = instance;
  return instance;
}

// The walk starts at the current instance and ends on coming back to it. A miss leaves the current
// instance unchanged.
std::int16_t switch_instance(const char* name) {
  name = or_empty(name);
  if (g_current == nullptr) return MOLBA_ERR_NO_INSTANCE;
  IsamInstance* instance = g_current;
  do {
    if (has_name(*instance, name)) {
      g_current = instance;
      return MOLBA_OK;
    }
    instance = instance->next;
  } while (instance != g_current);
  return MOLBA_ERR_NOT_REGISTERED;
}

std::int16_t register_instance(const char* name) {
  name = or_empty(name);
  IsamInstance* previous = g_current;
  // The lookup moves the current pointer on a match, so a refused duplicate must put it back.
  if (previous != nullptr && switch_instance(name) == MOLBA_OK) {
    g_current = previous;
    return MOLBA_ERR_REGISTERED;
  }
  IsamInstance* instance = allocate_instance();
  if (instance == nullptr) {
    g_current = previous;
    return MOLBA_ERR_USER_ALLOCATION;
  }
  // At most 31 characters are copied into the zeroed array, so the name stays NUL-terminated.
  std::strncpy(instance->name, name, kInstanceNameSize - 1);
  if (previous == nullptr) {
    instance->next = instance;
  } else {
    instance->next = previous->next;
    previous->next = instance;
  }
  g_current = instance;
  return MOLBA_OK;
}

std::int16_t unregister_instance(const char* name) {
  name = or_empty(name);
  if (g_current == nullptr) return MOLBA_ERR_NO_INSTANCE;
  // The current instance is examined last: with A, B, C and A current, the order is B, C, A.
  // Removing A then makes its predecessor C current.
  IsamInstance* predecessor = g_current;
  for (;;) {
    IsamInstance* candidate = predecessor->next;
    if (has_name(*candidate, name)) {
      // What its files hold back is written before the instance goes.
      end_write_back_of_instance(*candidate);
      if (candidate == predecessor) {
        if (candidate != g_current) internal_error(7300);
        g_current = nullptr;
      } else {
        predecessor->next = candidate->next;
        if (candidate == g_current) g_current = predecessor;
      }
      free_instance(candidate);
      return MOLBA_OK;
    }
    if (candidate == g_current) return MOLBA_ERR_NOT_REGISTERED;
    predecessor = candidate;
  }
}

const char* next_instance() {
  if (g_current == nullptr) return nullptr;
  g_current = g_current->next;
  return g_current->name;
}

}  // namespace molbawin
