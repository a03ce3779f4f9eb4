// One argument parser for every subcommand: CLI11 (Debian's libcli11-dev) reads the
// options; each command keeps its own help text and its usage line for errors.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <span>
#include <string_view>

namespace parlino::cli {

// Readies app (named "parlino NAME") for one subcommand: unknown arguments refused, no
// generated help (each command has its own).
void PrepareParser(CLI::App& app);

// Parses args (the subcommand's arguments) into app's options. nullopt when the command
// should go on; otherwise the exit code after -h or --help anywhere was answered by
// printHelp (kExitOk) or a usage error was printed as "parlino NAME: problem" followed by
// usage (kExitUsage).
std::optional<int> ParseArguments(CLI::App& app, std::span<char* const> args, std::string_view usage,
                                  void (*printHelp)());

// A validator whose failure prints message as the problem ("--direction takes en-de or de-en").
CLI::Validator OneOf(std::initializer_list<std::string_view> values, std::string_view message);

}  // namespace parlino::cli
