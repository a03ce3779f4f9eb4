/*
 * Holds setup's two icons as XPM text inside the program and registers them with the platform.
 * Each picture is one string made of joined literals, which bytes_of turns into a byte view
 * without copying. The registration has to run before a dialog that shows an icon is opened,
 * because the templates name the icons only by number.
 */
#include "setup/dialogs/setup_resources.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/resources.h"

namespace setup::dialogs {
namespace {

// An arrow pointing down into a box. The header "32 32 5 1" gives width, height, number of colours
// and characters per pixel, so five colour lines must follow and then 32 rows of 32 characters.
// Whoever adds a colour must raise the 5, and a row of another length breaks the picture. The
// colour None leaves the dialog's background visible.
constexpr char kInstallIcon[] =
    "/* XPM */\n"
    "static char * icon[] = {\n"
    "\"32 32 5 1\",\n"
    "\". c None\",\n"
    "\"o c #D9A55B\",\n"
    "\"d c #7A5220\",\n"
    "\"t c #F2E0B0\",\n"
    "\"g c #1E8C3A\",\n"
    "\"................................\",\n"
    "\".............gggggg.............\",\n"
    "\".............gggggg.............\",\n"
    "\".............gggggg.............\",\n"
    "\".............gggggg.............\",\n"
    "\".............gggggg.............\",\n"
    "\".............gggggg.............\",\n"
    "\".............gggggg.............\",\n"
    "\".............gggggg.............\",\n"
    "\".............gggggg.............\",\n"
    "\"........gggggggggggggggg........\",\n"
    "\".........gggggggggggggg.........\",\n"
    "\"..........gggggggggggg..........\",\n"
    "\"...........gggggggggg...........\",\n"
    "\"............gggggggg............\",\n"
    "\".............gggggg.............\",\n"
    "\"...dddddddddddggggddddddddddd...\",\n"
    "\"...dooooooooootggtooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...doooooooooottttooooooooood...\",\n"
    "\"...dddddddddddddddddddddddddd...\",\n"
    "\"................................\",\n"
    "\"................................\"\n"
    "};\n";

// A diskette in the same format: b is the case, s the metal shutter, w the label and k the lines
// written on it. The last row has no comma after it, since it ends the list.
constexpr char kDiskIcon[] =
    "/* XPM */\n"
    "static char * icon[] = {\n"
    "\"32 32 5 1\",\n"
    "\". c None\",\n"
    "\"b c #203A8C\",\n"
    "\"s c #B8B8C0\",\n"
    "\"w c #FFFFFF\",\n"
    "\"k c #7080A0\",\n"
    "\"................................\",\n"
    "\"................................\",\n"
    "\"..bbbbbbbssssssssssssssbbbbb....\",\n"
    "\"..bbbbbbbssssssssssssssbbbbbb...\",\n"
    "\"..bbbbbbbssssssssbbbsssbbbbbbb..\",\n"
    "\"..bbbbbbbssssssssbbbsssbbbbbbb..\",\n"
    "\"..bbbbbbbssssssssbbbsssbbbbbbb..\",\n"
    "\"..bbbbbbbssssssssbbbsssbbbbbbb..\",\n"
    "\"..bbbbbbbssssssssbbbsssbbbbbbb..\",\n"
    "\"..bbbbbbbssssssssbbbsssbbbbbbb..\",\n"
    "\"..bbbbbbbssssssssssssssbbbbbbb..\",\n"
    "\"..bbbbbbbssssssssssssssbbbbbbb..\",\n"
    "\"..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..\",\n"
    "\"..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..\",\n"
    "\"..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..\",\n"
    "\"..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwkkkkkkkkkkkkkkkkkkwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwkkkkkkkkkkkkkkkkkkwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwkkkkkkkkkkkkkkkkkkwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbwwwwwwwwwwwwwwwwwwwwwwbbb..\",\n"
    "\"..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..\",\n"
    "\"................................\",\n"
    "\"................................\"\n"
    "};\n";

// The view is made from a character array, so its length stops before the closing zero, which is
// not part of the image. The span points into that array and owns nothing; both icons are
// constants that last for the whole run.
std::span<const std::uint8_t> bytes_of(std::string_view image) {
  return {reinterpret_cast<const std::uint8_t*>(image.data()), image.size()};
}

}  // namespace

// The ids 100 and 101 must agree with the texts "100" and "101" of the icon controls in the
// welcome and disk prompt templates.
void register_setup_icons() {
  platform::ui::register_resource(platform::ui::ResourceType::icon, kInstallIconId, bytes_of(kInstallIcon));
  platform::ui::register_resource(platform::ui::ResourceType::icon, kDiskIconId, bytes_of(kDiskIcon));
}

}  // namespace setup::dialogs
