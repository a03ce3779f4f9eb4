// The add-ins the host has loaded and the commands they registered. Loading binds an add-in's
// WDAUTOOPEN and calls it with an id of the host's own; unloading calls WDAUTOREMOVE, then
// WEP, then closes the library, the last loaded first. The libraries an add-in needs come from
// the system directory when no loaded library provides them (platform::load_library).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/host_call_abi.h"
#include "platform/kernel/library_loader.h"
#include "wordhost/host_error.h"

namespace wordhost {

class AddinRegistry {
 public:
  AddinRegistry() = default;
  AddinRegistry(const AddinRegistry&) = delete;
  AddinRegistry& operator=(const AddinRegistry&) = delete;
  ~AddinRegistry() { unload_all(); }

  // Every add-in library (*.so, *.wll) in the host directory, in name order; the failures
  // as one text each ("file: reason").
  std::vector<QString> load_directory(const QString& directory);
  // Loads one library and runs its WDAUTOOPEN; false with a reason when it cannot.
  bool load(const QString& path, QString& reason);
  void unload_all();

  HostError register_command(std::int16_t addin_id, const std::string& name);
  bool has_addin(std::int16_t addin_id) const;
  bool has_command(const QString& name) const;
  // Runs the command's export; false when no add-in registered it.
  bool run(const QString& name) const;
  std::size_t loaded() const { return addins_.size(); }

 private:
  struct Addin {
    std::int16_t id;
    platform::LoadedLibrary library;
    QString path;
  };
  std::vector<Addin> addins_;
  struct Command {
    std::int16_t addin_id;
    platform::AddinCommand function;
  };
  std::map<QString, Command> commands_;  // by upper-case name
  std::int16_t next_id_ = 101;
};

}  // namespace wordhost
