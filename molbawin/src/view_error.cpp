// VIEWMOLBAERROR: the last error of the current instance in a message box.
#include <cstdio>
#include <string>

#include "errors.h"
#include "messages.h"
#include "molba_box.h"
#include "view_error.h"

namespace molbawin {

std::int16_t view_error(void* owner_window) {
  const IsamInstance* instance = current_instance();
  if (instance == nullptr) return 0;
  const int number = instance->error_code != 0   ? instance->error_code
                     : instance->isam_error != 0 ? instance->isam_error
                                                 : instance->sysiocod;
  if (number == 0) return 0;
  char line[64];
  if (number == instance->isam_error) {
    std::snprintf(line, sizeof line, "Error #%d in file #%d\n", number, instance->isam_error_file);
  } else {
    std::snprintf(line, sizeof line, "Error #%d\n", number);
  }
  std::string text = line;
  // A number taken from sysiocod is the platform's, not one of the library's texts.
  const bool library_number = instance->error_code != 0 || instance->isam_error != 0;
  if (const char* message = library_number ? message_text(number) : nullptr) text += message;
  show_molba_box(owner_window, library_number ? "Molba Error" : "Molba System Error", text, BoxIcon::none);
  return 1;
}

}  // namespace molbawin
