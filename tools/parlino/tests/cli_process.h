// parlino run as a script runs it: a shell command line with its standard streams in
// files, and what came back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/file_bytes.h"

namespace parlino::cli::testing {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

using ::parlino::testing::ReadFile;
using ::parlino::testing::WriteFile;

// Runs the shell command line with input on its standard input; its three standard
// streams pass through files in dir.
inline Outcome RunShell(const std::string& commandLine, const std::filesystem::path& dir,
                        const std::string& input = "") {
  const std::filesystem::path in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
  WriteFile(in, input);
  const std::string command = commandLine + " <'" + in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status)) << command;
  return {WEXITSTATUS(status), ReadFile(out), ReadFile(err)};
}

}  // namespace parlino::cli::testing
