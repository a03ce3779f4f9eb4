// The exported record calls of variable-length data files. An internal error ends the call
// with its number in error_code and the call's failure result.
#include "molbawin.h"

#include "errors.h"
#include "varrec.h"

using molbawin::current_instance;
using molbawin::guard_code;
using molbawin::guard_value;

extern "C" {

uint32_t LOCNEWVREC(int16_t datno, uint32_t varlen) {
  if (current_instance() == nullptr) return 0;
  return guard_value<std::uint32_t>(0, [&] { return molbawin::new_variable_record(datno, varlen); });
}

int16_t LOCWRTVREC(int16_t datno, uint32_t recbyt, const void* record, uint32_t varlen) {
  if (current_instance() == nullptr) return MOLBA_ERR_NO_INSTANCE;
  return guard_code([&] { return molbawin::write_variable_record(datno, recbyt, record, varlen); });
}

int16_t LOCRDVREC(int16_t datno, uint32_t recbyt, void* buffer, uint32_t bufsiz) {
  if (current_instance() == nullptr) return MOLBA_ERR_NO_INSTANCE;
  return guard_code([&] { return molbawin::read_variable_record(datno, recbyt, buffer, bufsiz); });
}

uint32_t LOCGTVLEN(int16_t datno, uint32_t recbyt) {
  if (current_instance() == nullptr) return 0;
  return guard_value<std::uint32_t>(0, [&] { return molbawin::variable_record_length(datno, recbyt); });
}

int16_t LOCRETVREC(int16_t datno, uint32_t recbyt) {
  if (current_instance() == nullptr) return MOLBA_ERR_NO_INSTANCE;
  return guard_code([&] { return molbawin::return_variable_record(datno, recbyt); });
}

}  // extern "C"
