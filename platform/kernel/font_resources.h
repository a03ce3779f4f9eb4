// Scalable font resources and font registration, as Windows has them, mapped onto
// fontconfig so that an installed font really becomes usable.
//
// A scalable font resource file (".fot") names the TrueType file it stands for. Adding a
// font resource puts that TrueType file into the user's font directory, where fontconfig
// (and so every program of the user) finds it at its next look; the window platform also
// loads the fonts of the Windows settings file's "fonts" section at start.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Windows settings file and its section of registered fonts ("<face> (TrueType)" =
// a resource file name, relative to the system directory unless it has a directory).
inline constexpr std::string_view kWindowsSettingsFile = "win.ini";
inline constexpr std::string_view kFontsSection = "fonts";

// Writes a resource file naming the TrueType file (DOS-style paths). False when the
// TrueType file does not exist or the resource cannot be written.
bool create_scalable_font_resource(std::string_view resource_file, std::string_view truetype_file);

// The TrueType file a resource file names; empty when the file is no font resource.
std::string font_resource_truetype_file(std::string_view resource_file);

// $XDG_DATA_HOME/fonts, else ~/.local/share/fonts: the user's fontconfig font directory.
std::string user_font_directory();

// Makes the resource's font usable: its TrueType file is installed into the user's font
// directory as "<resource name>.ttf" (created when missing). False when that fails.
bool add_font_resource(std::string_view resource_file);

}  // namespace platform
