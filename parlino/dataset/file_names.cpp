/*
 * Maps a direction to its fixed file names and joins a name to a directory, either by plain
 * appending or as a host path.
 */
#include "parlino/dataset/file_names.h"

namespace parlino::dataset {

DataSetFileNames FileNamesOf(Direction direction) {
  if (direction == Direction::englishGerman) {
    return {"\\engdeu.idx", "\\atxoffe.dat", "\\engdeu.atx", "\\engdeu.dic"};
  }
  return {"\\deueng.idx", "\\atxoffd.dat", "\\deueng.atx", "\\deueng.dic"};
}

std::string DataSetPath(std::string_view directory, std::string_view fileName) {
  std::string path(directory);
  path += fileName;
  return path;
}

std::string_view HostFileName(std::string_view fileName) { return fileName.substr(fileName.find_first_not_of('\\')); }

std::filesystem::path DataSetFile(const std::filesystem::path& directory, std::string_view fileName) {
  // The backslash has to go first: on Windows it would make the name rooted and drop the
  // directory's own folders, and elsewhere it would become part of the file name.
  return directory / HostFileName(fileName);
}

}  // namespace parlino::dataset
