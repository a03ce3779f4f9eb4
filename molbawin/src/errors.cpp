#include "errors.h"

#include <cstdio>
#include <string>

#include "molba_box.h"

namespace molbawin {

void set_sysiocod(int platform_error) { current().sysiocod = static_cast<std::int16_t>(platform_error); }

std::int16_t current_error_code() {
  const IsamInstance* instance = current_instance();
  return instance != nullptr ? instance->error_code : 0;
}

std::int16_t current_sysiocod() {
  const IsamInstance* instance = current_instance();
  return instance != nullptr ? instance->sysiocod : 0;
}

int trace_error(std::string_view /*text*/, int number) { return number; }

// Both fatal paths end only the current call: InternalError reaches the exported entry
// point, which returns its number as the call's error. The process and every other program
// go on, so the user's work elsewhere survives and the other open files stay usable.
void internal_error(int number) {
  char text[64];
  std::snprintf(text, sizeof text, "Unexpected internal Molba(R) error #%d", number);
  show_molba_box(nullptr, nullptr, std::string("\n") + text, BoxIcon::none);
  trace_error(text, current_error_code());
  throw InternalError(static_cast<std::int16_t>(number));
}

void abandoned_insertion(std::int16_t file_number, std::uint32_t position) {
  const std::int16_t error_code = current_error_code();
  char text[96];
  std::snprintf(text, sizeof text, "\nmbcatend: M%d L%d F%d P%lxx  ErrorCode=%d", 0, 57, file_number,
                static_cast<unsigned long>(position), error_code);
  show_molba_box(nullptr, nullptr, text, BoxIcon::none);
  throw InternalError(error_code != 0 ? error_code : MOLBA_ERR_REPEATS_EXHAUSTED);
}

}  // namespace molbawin
