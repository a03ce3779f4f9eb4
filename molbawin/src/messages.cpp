/*
 * Finds the fixed text of an error number by binary search in a constant table that
 * MOLBA_MESSAGE_LIST expands at compile time.
 */
#include "messages.h"

#include <algorithm>
#include <iterator>

#include "molbawin.h"

namespace molbawin {

namespace {

struct Message {
  int number;
  const char* text;
};

#define MOLBA_MESSAGE_ENTRY(name, number, text) {name, text},
// Sorted by number, as the list in molbawin.h is.
constexpr Message kMessages[] = {MOLBA_MESSAGE_LIST(MOLBA_MESSAGE_ENTRY)};
#undef MOLBA_MESSAGE_ENTRY

// message_text's binary search needs ascending numbers. Equal numbers would pass this check, and
// the first of them listed would be found.
static_assert(std::is_sorted(std::begin(kMessages), std::end(kMessages),
                             [](const Message& a, const Message& b) { return a.number < b.number; }));

}  // namespace

const char* message_text(int number) {
  const auto* found = std::lower_bound(std::begin(kMessages), std::end(kMessages), number,
                                       [](const Message& message, int wanted) { return message.number < wanted; });
  return found != std::end(kMessages) && found->number == number ? found->text : nullptr;
}

}  // namespace molbawin
