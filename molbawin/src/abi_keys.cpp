// The exported key calls of indexes (and of the free-space index that a variable-length
// data file's number reaches). Each clears error_code, resolves the file number and hands
// over to the index layer; an internal error ends the call with its number in error_code
// and the call's failure result.
#include "molbawin.h"

#include "errors.h"
#include "estimate.h"
#include "file_number.h"
#include "key_ops.h"
#include "node_io.h"
#include "search.h"

namespace molbawin {
namespace {

// The open index of keyno for a key operation, or null with error_code set (also MOLBA_ERR_NULL_POINTER for
// a null key or result buffer).
FileControlBlock* key_file(std::int16_t keyno, std::initializer_list<const void*> buffers) {
  // Must come first: a position of 0 means "no key qualifies" only while error_code is 0, so a
  // number left from an earlier call would turn a plain miss into a failure.
  clear_error();
  FileControlBlock* file = resolve_file(keyno);
  if (file == nullptr) return nullptr;
  if (check_index_usable(*file) != MOLBA_OK) return nullptr;
  // Buffers are checked after the file, so a call with both a bad file number and a null buffer
  // reports the file error.
  for (const void* buffer : buffers) {
    if (buffer == nullptr) {
      set_error(MOLBA_ERR_NULL_POINTER);
      return nullptr;
    }
  }
  return file;
}

// The two overloads keep constness apart: search targets stay read-only, and only result buffers
// become writable.
const std::uint8_t* bytes(const void* p) { return static_cast<const std::uint8_t*>(p); }
std::uint8_t* bytes(void* p) { return static_cast<std::uint8_t*>(p); }

// Wraps the calls that return a position or count. Without a current instance there is no
// error_code to set, so the result is 0 and ERRMOLBA() gives 0 as well; a client can tell this
// case from a miss with GETMOLBAGV.
template <class Body>
std::uint32_t position_call(Body&& body) {
  if (current_instance() == nullptr) return 0;
  return guard_value<std::uint32_t>(0, body);
}

// Wraps the calls that return an error number. The instance is checked before the body runs,
// because the bodies read current().error_code, and the missing instance is reported through the
// return value alone.
template <class Body>
std::int16_t code_call(Body&& body) {
  if (current_instance() == nullptr) return MOLBA_ERR_NO_INSTANCE;
  return guard_code(body);
}

// Shared body of the four searches relative to a target, which differ only in the descent mode.
// Both target and found are required, even if the client wants just the position.
std::uint32_t find(std::int16_t keyno, const void* target, void* found, DescentMode mode) {
  return position_call([&]() -> std::uint32_t {
    FileControlBlock* index = key_file(keyno, {target, found});
    return index == nullptr ? 0 : find_key(*index, bytes(target), mode, bytes(found));
  });
}

// Shared body of the calls that need no target key. The operation is one of the functions
// first_key, last_key, next_key or previous_key, so only found has to be checked.
template <class Operation>
std::uint32_t walk(std::int16_t keyno, void* found, Operation operation) {
  return position_call([&]() -> std::uint32_t {
    FileControlBlock* index = key_file(keyno, {found});
    return index == nullptr ? 0 : operation(*index, bytes(found));
  });
}

}  // namespace
}  // namespace molbawin

using namespace molbawin;

extern "C" {

uint32_t LOCEQLKEY(int16_t keyno, const void* target) {
  return position_call([&]() -> std::uint32_t {
    FileControlBlock* index = key_file(keyno, {target});
    return index == nullptr ? 0 : equal_key(*index, bytes(target));
  });
}

uint32_t LOCGTEKEY(int16_t keyno, const void* target, void* found) {
  return find(keyno, target, found, DescentMode::greater_equal);
}
uint32_t LOCGTKEY(int16_t keyno, const void* target, void* found) {
  return find(keyno, target, found, DescentMode::greater);
}
uint32_t LOCLTEKEY(int16_t keyno, const void* target, void* found) {
  return find(keyno, target, found, DescentMode::less_equal);
}
uint32_t LOCLTKEY(int16_t keyno, const void* target, void* found) {
  return find(keyno, target, found, DescentMode::less);
}

uint32_t LOCFRSKEY(int16_t keyno, void* found) { return walk(keyno, found, first_key); }
uint32_t LOCLSTKEY(int16_t keyno, void* found) { return walk(keyno, found, last_key); }
uint32_t LOCNXTKEY(int16_t keyno, void* found) { return walk(keyno, found, next_key); }
uint32_t LOCPRVKEY(int16_t keyno, void* found) { return walk(keyno, found, previous_key); }

uint32_t LOCIDXENT(int16_t keyno) {
  return position_call([&]() -> std::uint32_t {
    // This call takes no buffers and does not go through key_file, so it clears the error itself
    // and skips check_index_usable.
    clear_error();
    FileControlBlock* index = resolve_file(keyno);
    return index == nullptr ? 0 : index_entries(*index);
  });
}

uint32_t LOCFRCKEY(int16_t keyno, void* found, int16_t percent) {
  return position_call([&]() -> std::uint32_t {
    FileControlBlock* index = key_file(keyno, {found});
    return index == nullptr ? 0 : fraction_key(*index, bytes(found), percent);
  });
}

uint32_t LOCESTKEY(int16_t keyno, const void* key1, const void* key2) {
  return position_call([&]() -> std::uint32_t {
    // Both keys must be given; a null one does not stand for an open end of the range but ends the
    // call with MOLBA_ERR_NULL_POINTER.
    FileControlBlock* index = key_file(keyno, {key1, key2});
    return index == nullptr ? 0 : estimate_keys(*index, bytes(key1), bytes(key2));
  });
}

int16_t LOCADDKEY(int16_t keyno, const void* target, uint32_t recbyt, int16_t mode) {
  return code_call([&]() -> std::int16_t {
    FileControlBlock* index = key_file(keyno, {target});
    // key_file has already stored the reason, so that number is returned and the result agrees
    // with ERRMOLBA().
    if (index == nullptr) return current().error_code;
    // The cast keeps the bits, so MOLBA_ADD_ASCENDING combined with MOLBA_ADD_REPLACE arrives as
    // 0x0041.
    return insert_key(*index, bytes(target), recbyt, static_cast<std::uint16_t>(mode));
  });
}

int16_t LOCDELCHK(int16_t keyno, const void* target, uint32_t recbyt) {
  return code_call([&]() -> std::int16_t {
    FileControlBlock* index = key_file(keyno, {target});
    if (index == nullptr) return current().error_code;
    return delete_key(*index, bytes(target), recbyt, 1);
  });
}

}  // extern "C"
