// Private profile (INI) files, read and written as Windows does.
//
// `file` is a DOS-style path; a bare name ("winword6.ini") lies in the Windows directory.
// Section and key names compare without regard to ASCII case; values are kept as the
// file's own bytes (cp1252), with the blanks around them trimmed. When a section or key
// occurs twice, the first occurrence counts. Nothing is cached: every call reads the file.
// Writers in several processes take turns; a reader always sees a whole file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The host path of a profile file.
std::string profile_path(std::string_view file);

// Copies the key's value, or default_value when the file, section or key is missing, into
// buffer as a NUL-terminated string of at most limit - 1 bytes: a longer value is cut to
// limit - 1. Returns the number of bytes copied, without the NUL; 0 and nothing written
// when limit is 0.
std::size_t read_profile_string(std::string_view section, std::string_view key, std::string_view default_value,
                                char* buffer, std::size_t limit, std::string_view file);
// The same, as a string (of at most limit - 1 bytes).
std::string read_profile_string(std::string_view section, std::string_view key, std::string_view default_value,
                                std::size_t limit, std::string_view file);

// Every key of a section with its value, in the file's order (each key's first
// occurrence); empty when the file or section is missing.
std::vector<std::pair<std::string, std::string>> read_profile_section(std::string_view section, std::string_view file);

// The key's value as a decimal number: optional blanks, an optional sign and the digits up
// to the first other character (0 when there are none). default_value when the key is
// missing or empty.
int read_profile_int(std::string_view section, std::string_view key, int default_value, std::string_view file);

// Sets the key, creating the file and the section as needed. Every other section, key,
// value and comment is kept (the layout is rewritten as "key=value" lines). The file is replaced only once the new
// contents are completely on disk, so a failed write (a full disk) leaves the old file whole. False when the write
// failed or a name or value cannot be stored: a line break or NUL anywhere; in a name '=' or ']', a blank at either
// end, or ';', '#' or '[' first.
bool write_profile_string(std::string_view section, std::string_view key, std::string_view value,
                          std::string_view file);
// Removes the key; true when it is gone (also when it was never there).
bool delete_profile_key(std::string_view section, std::string_view key, std::string_view file);

}  // namespace platform
