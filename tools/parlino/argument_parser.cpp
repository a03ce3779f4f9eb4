/*
 * Runs the CLI11 parse of one subcommand and turns the outcome into an exit code, or none when the
 * command should go on. A command calls PrepareParser, adds its options and then calls
 * ParseArguments on the same app. CLI11's parse errors are caught here and end as one message on
 * stderr.
 */
#include "argument_parser.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"

namespace parlino::cli {

void PrepareParser(CLI::App& app) {
  app.set_help_flag();
  app.allow_extras(false);
}

std::optional<int> ParseArguments(CLI::App& app, std::span<char* const> args, std::string_view usage,
                                  void (*printHelp)()) {
  const auto isHelp = [](std::string_view arg) { return arg == "--help" || arg == "-h"; };
  // Help is looked for before parsing, so it is answered even beside arguments that would be
  // refused.
  if (std::any_of(args.begin(), args.end(), isHelp)) {
    printHelp();
    return kExitOk;
  }
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  std::string problem;
  try {
    app.parse(reversed);
    return std::nullopt;
  } catch (const CLI::ExtrasError& error) {
    problem = std::string("unknown argument: ") + error.what();
  } catch (const CLI::ParseError& error) {
    problem = error.what();
  }
  // The precision is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "%s: %s\n%.*s", app.get_name().c_str(), problem.c_str(), static_cast<int>(usage.size()),
               usage.data());
  return kExitUsage;
}

CLI::Validator OneOf(std::initializer_list<std::string_view> values, std::string_view message) {
  std::vector<std::string> allowed(values.begin(), values.end());
  // The values and the message are copied into the check, as it runs later, during the parse. An
  // empty result means the value is accepted.
  return CLI::Validator(
      [allowed, text = std::string(message)](std::string& value) {
        return std::find(allowed.begin(), allowed.end(), value) != allowed.end() ? std::string() : text;
      },
      "");
}

}  // namespace parlino::cli
