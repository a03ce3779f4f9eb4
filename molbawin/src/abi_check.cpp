// Exported integrity check.
#include <algorithm>
#include <cstring>
#include <string>

#include "check.h"
#include "check_varrec.h"
#include "errors.h"
#include "file_number.h"
#include "molbawin.h"

using namespace molbawin;

// Runs the integrity checks on one file and hands back the first problem's number with a readable
// report. The text lives outside the guarded body, so whatever was written before an early return
// still reaches the caller. Without a current instance the call returns at once and leaves the
// report buffer untouched.
extern "C" int16_t LOCCHKFIL(int16_t filno, char* report, uint32_t report_size) {
  if (current_instance() == nullptr) return MOLBA_ERR_NO_INSTANCE;
  std::string text;
  const std::int16_t result = guard_code([&]() -> std::int16_t {
    clear_error();
    FileControlBlock* file = resolve_file(filno);
    if (file == nullptr) return current().error_code;
    if (file->is_fixed()) {
      text = "fixed-length data file: nothing to check\n";
      return set_error(MOLBA_ERR_WRONG_FILE_TYPE);
    }
    // Variable-length files pass through here too, since their number also reaches a free-space
    // index.
    std::int16_t first = check_index(*file, text);
    if (file->is_variable()) {
      const std::int16_t blocks = check_variable_file(*file, text);
      // The index result takes precedence, but block problems are still added to the text.
      if (first == MOLBA_OK) first = blocks;
    }
    if (first == MOLBA_OK) text += "no problems found\n";
    return set_error(first);
  });
  if (report != nullptr && report_size > 0) {
    // One byte is kept for the terminator: a report_size of 10 copies at most 9 characters.
    const std::size_t length = std::min<std::size_t>(text.size(), report_size - 1);
    std::memcpy(report, text.data(), length);
    report[length] = '\0';
  }
  return result;
}
