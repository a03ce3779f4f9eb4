#include "tools/dictbuild/index_writer.h"

#include "molbawin/include/molbawin.h"
#include "tools/dictbuild/build_error.h"
#include "parlino/dataset/key_form.h"

namespace parlino::dictbuild {
namespace {

constexpr const char* kInstanceName = "DICTBUILD";

[[noreturn]] void Fail(const std::string& call, int error) {
  throw BuildError("keyword index: " + call + " failed with error " + std::to_string(error));
}

// Registers and initialises the builder's instance; unregisters it when done.
class BuilderInstance {
 public:
  BuilderInstance() {
    if (const int error = REGMOLBA(kInstanceName)) Fail("REGMOLBA", error);
    if (const int error = LOCINTREEX(12, 1, kNodeSectors, 0, 0, 0, 0, 0, 0, 0, 0)) {
      UNRMOLBA(kInstanceName);
      Fail("LOCINTREEX", error);
    }
  }
  ~BuilderInstance() { UNRMOLBA(kInstanceName); }
  BuilderInstance(const BuilderInstance&) = delete;
  BuilderInstance& operator=(const BuilderInstance&) = delete;
};

}  // namespace

void WriteKeywordIndex(const std::string& path, const std::vector<const std::string*>& keys) {
  BuilderInstance instance;
  if (const int error = LOCCREIDX(0, path.c_str(), kKeyLength, kKeyType, 0, 0, kExtensionSize, 0)) {
    Fail("LOCCREIDX", error);
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string key = dataset::PadKey(*keys[i], kKeyLength);
    if (const int error = LOCADDKEY(0, key.data(), static_cast<std::uint32_t>(i + 1), kAscendingSplitRule)) {
      LOCCLSFIL(0, 0);
      Fail("LOCADDKEY of key " + std::to_string(i + 1), error);
    }
  }
  if (const int error = LOCCLSFIL(0, 0)) Fail("LOCCLSFIL", error);
}

}  // namespace parlino::dictbuild
