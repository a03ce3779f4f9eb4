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

}  // namespace parlino::dataset
