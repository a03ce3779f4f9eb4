// parlino run as a script runs it: a shell command line with its standard streams in
// files, and what came back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace parlino::cli::testing {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the shell command line with input on its standard input; its three standard
// streams pass through files in dir.
inline Outcome RunShell(const std::string& commandLine, const std::filesystem::path& dir,
                        const std::string& input = "") {
  const std::filesystem::path in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
  Write(in, input);
  const std::string command = commandLine + " <'" + in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status)) << command;
  return {WEXITSTATUS(status), Read(out), Read(err)};
}

}  // namespace parlino::cli::testing
