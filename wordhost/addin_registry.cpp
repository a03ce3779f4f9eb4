/*
 * Keeps a list of open add-in libraries and a map from upper-case command names to functions
 * inside them. load adds to the list, register_command looks an id up there and adds to the map,
 * and run calls through the map. The map's pointers lead into the libraries, so unload_all drops
 * an add-in's commands before it frees the library.
 */
#include "wordhost/addin_registry.h"

#include <dlfcn.h>

#include <QDir>
#include <algorithm>

namespace wordhost {
namespace {

// dlsym gives null for a missing export, which the callers test. The cast is unchecked, so
// Function must match the export's real signature.
template <typename Function>
Function bind(void* library, const char* name) {
  return reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace

std::vector<QString> AddinRegistry::load_directory(const QString& directory) {
  std::vector<QString> failures;
  QDir dir(directory);
  QStringList names = dir.entryList({QStringLiteral("*.so"), QStringLiteral("*.wll")}, QDir::Files | QDir::Readable,
                                    QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    QString reason;
    if (!load(dir.absoluteFilePath(name), reason)) failures.push_back(name + QStringLiteral(": ") + reason);
  }
  return failures;
}

bool AddinRegistry::load(const QString& path, QString& reason) {
  std::string error;
  platform::LoadedLibrary library = platform::load_library(path.toLocal8Bit().toStdString(), error);
  if (library.handle == nullptr) {
    reason = QString::fromLocal8Bit(error.c_str());
    return false;
  }
  auto auto_open = bind<platform::AddinAutoOpen>(library.handle, "WDAUTOOPEN");
  if (auto_open == nullptr) {
    platform::free_library(library);
    reason = QStringLiteral("no WDAUTOOPEN");
    return false;
  }
  std::int16_t id = next_id_++;
  // The add-in is listed before WDAUTOOPEN runs, because register_command finds ids in addins_ and
  // would answer kUnknownAddin to a registration made during that call. The first add-in gets 101.
  addins_.push_back({id, library, path});
  auto_open(id);
  return true;
}

void AddinRegistry::unload_all() {
  while (!addins_.empty()) {
    // A copy, since pop_back destroys the list entry while free_library still needs the handle.
    Addin addin = addins_.back();
    if (auto auto_remove = bind<platform::AddinAutoRemove>(addin.library.handle, "WDAUTOREMOVE")) auto_remove();
    if (auto exit = bind<platform::AddinExit>(addin.library.handle, "WEP")) exit(0);
    std::erase_if(commands_, [&addin](const auto& command) { return command.second.addin_id == addin.id; });
    addins_.pop_back();
    platform::free_library(addin.library);
  }
}

HostError AddinRegistry::register_command(std::int16_t addin_id, const std::string& name) {
  auto addin = std::find_if(addins_.begin(), addins_.end(), [addin_id](const Addin& a) { return a.id == addin_id; });
  if (addin == addins_.end()) return kUnknownAddin;
  QString export_name = QString::fromLatin1(name.c_str()).toUpper();
  auto command = bind<platform::AddinCommand>(addin->library.handle, export_name.toLatin1().constData());
  if (command == nullptr) return kNoSuchExport;
  // A name registered twice keeps the later function, also across add-ins.
  commands_[export_name] = {addin_id, command};
  return kHostOk;
}

bool AddinRegistry::has_addin(std::int16_t addin_id) const {
  return std::any_of(addins_.begin(), addins_.end(), [addin_id](const Addin& a) { return a.id == addin_id; });
}

bool AddinRegistry::has_command(const QString& name) const { return commands_.count(name.toUpper()) != 0; }

bool AddinRegistry::run(const QString& name) const {
  auto found = commands_.find(name.toUpper());
  if (found == commands_.end()) return false;
  found->second.function();
  return true;
}

}  // namespace wordhost
