// Exported file calls.
#include "errors.h"
#include "file_operations.h"
#include "molbawin.h"
#include "os_file.h"
#include "record_locks.h"
#include "write_back.h"

using namespace molbawin;

extern "C" {

// Forwards the exported file calls to the file, lock and write-back layers. The bodies run inside
// guard_code or guard_value, so an internal error ends as a plain result for the client. The
// longer X variants drop their extra arguments and call the shorter form, so a change to the short
// form reaches both.
int16_t LOCOPNFIL(int16_t filno, const char* name, uint16_t mode) {
  return guard_code([&] { return open_file(filno, name, mode); });
}

int16_t LOCOPNFILX(int16_t filno, const char* name, uint16_t mode, int16_t, int16_t) {
  return LOCOPNFIL(filno, name, mode);
}

int16_t LOCCREDAT(int16_t datno, const char* name, uint16_t reclen, uint16_t extsize, uint16_t mode) {
  return guard_code([&] { return create_data_file(datno, name, reclen, extsize, mode); });
}

// The six unnamed arguments only complete the signature and have no effect.
int16_t LOCCREDATX(int16_t datno, const char* name, uint16_t reclen, uint16_t extsize, uint16_t mode, int16_t, int16_t,
                   int16_t, int16_t, int16_t, int16_t) {
  return LOCCREDAT(datno, name, reclen, extsize, mode);
}

int16_t LOCCREIDX(int16_t keyno, const char* name, int16_t keylen, int16_t keytyp, int16_t dupflag, int16_t nmembers,
                  uint16_t extsize, uint16_t mode) {
  return guard_code([&] { return create_index_file(keyno, name, keylen, keytyp, dupflag, nmembers, extsize, mode); });
}

int16_t LOCCREIDXX(int16_t keyno, const char* name, int16_t keylen, int16_t keytyp, int16_t dupflag, int16_t nmembers,
                   uint16_t extsize, uint16_t mode, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
  return LOCCREIDX(keyno, name, keylen, keytyp, dupflag, nmembers, extsize, mode);
}

// The second argument is ignored, so its value cannot change how the file is closed.
int16_t LOCCLSFIL(int16_t filno, int16_t) {
  return guard_code([&] { return close_file(filno); });
}

int16_t LOCDELFIL(int16_t filno) {
  return guard_code([&] { return delete_file(filno); });
}

int16_t LOCFLSFIL(int16_t filno) {
  return guard_code([&] { return flush_file(filno); });
}

int16_t LOCHLDFIL(int16_t filno) {
  return guard_code([&] { return hold_writes(filno); });
}

int16_t LOCENARES(int16_t filno) {
  return guard_code([&] { return enable_resources(filno); });
}

// Here mode is one of the MOLBA_LOCK_ values, not the mode bits given at open.
int16_t LOCLOKREC(int16_t filno, int16_t mode, uint32_t recbyt) {
  return guard_code([&] { return lock_record_request(filno, mode, recbyt); });
}

int16_t molba_virtual_close(void) {
  // The result is a yes/no flag, not an error number. Under guard_code an error number could be
  // mistaken for a handle given back, so a failure yields 0 instead.
  return guard_value<int16_t>(0, [] { return static_cast<int16_t>(virtual_close()); });
}
}
