// make_distribution: builds setup's distribution folder from a manifest (see
// distribution_manifest.h).
#include <cstdio>
#include <exception>
#include <string_view>

#include "setup/distribution/distribution_folder.h"

int main(int argc, char** argv) {
  // The two options are accepted in this order only. A wrong call exits with 2; a manifest or
  // build that fails arrives as an exception and exits with 1, its message on stderr.
  if (argc != 5 || std::string_view(argv[1]) != "--manifest" || std::string_view(argv[3]) != "--out") {
    std::fputs("usage: make_distribution --manifest FILE --out DIR\n", stderr);
    return 2;
  }
  try {
    const auto manifest = setup::distribution::read_manifest(argv[2]);
    setup::distribution::write_distribution(manifest, argv[4]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_distribution: %s\n", error.what());
    return 1;
  }
  return 0;
}
