// The dispatch of WDCOMMANDDISPATCH: every host command an add-in may call, its operand
// shapes checked, carried out on the documents, the main window or the proofing tools.
#pragma once

#include <cstdint>

#include "platform/kernel/far_pointer.h"

namespace wordhost {

class DocumentBackend;
class HostShell;
class ProofingTools;
class HostCall;

class HostCommands {
 public:
  HostCommands(DocumentBackend& documents, HostShell& shell, ProofingTools& proofing)
      : documents_(documents), shell_(shell), proofing_(proofing) {}

  // 0 or a host error number (host_error.h); never throws.
  std::int16_t dispatch(std::uint16_t command, std::uint16_t dialog_options, std::uint16_t operand_count,
                        platform::FarPointer operands, platform::FarPointer result);

  // While installed, WDCOMMANDDISPATCH dispatches here (one host per process).
  void install();
  void uninstall();

 private:
  std::int16_t run(HostCall& call);
  std::int16_t addin_command(HostCall& call);
  std::int16_t document_command(HostCall& call);
  std::int16_t translation_list_command(HostCall& call);
  std::int16_t proofing_command(HostCall& call);
  DocumentBackend& documents_;
  HostShell& shell_;
  ProofingTools& proofing_;
};

}  // namespace wordhost
