// The compiler's readers of untrusted source files: the first byte picks what the rest is.
// 0: a .dict or .dict.dz file, read whole and in pieces; 1: a .index file; otherwise one
// definition, parsed, rendered and fitted. Each must reject bad input with BuildError and
// never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/dict_text.h"
#include "tools/dictbuild/dictd_index.h"
#include "tools/dictbuild/entry_text.h"
#include "tools/dictbuild/rendered_sense.h"
#include "tools/dictbuild/source_definition.h"

using namespace parlino::dictbuild;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (data[0] == 0) {
      DictText dict(std::vector<std::uint8_t>(data + 1, data + size), "fuzz");
      dict.Read(0, dict.Size());
      for (std::uint64_t at = 0; at < dict.Size(); at += 977)
        dict.Read(at, std::min<std::uint64_t>(50, dict.Size() - at));
    } else if (data[0] == 1) {
      ParseDictdIndex(rest);
    } else {
      Unencodable missing;
      const RenderedSense sense = RenderSense(ParseDefinition(rest), kEnglishLabels, missing);
      const RenderedSense* senses[] = {&sense, &sense};
      FitEntryText(senses, 200);
    }
  } catch (const BuildError&) {
  }
  return 0;
}
