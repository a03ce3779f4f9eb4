// The files of one direction's data set.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace parlino::dataset {

enum class Direction { englishGerman, germanEnglish };

// Each name keeps its leading backslash: it is appended unchanged to the dictionary directory.
struct DataSetFileNames {
  std::string_view keywordIndex;
  std::string_view offsetFile;
  std::string_view entryTextFile;
  std::string_view userRecordFile;
};

DataSetFileNames FileNamesOf(Direction direction);

// Directory followed by one of the names above (DOS-style, for the platform's file services).
std::string DataSetPath(std::string_view directory, std::string_view fileName);

// A name above without its leading backslash ("engdeu.idx").
std::string_view HostFileName(std::string_view fileName);
// The host path of one of the names above ("\engdeu.idx") in directory.
std::filesystem::path DataSetFile(const std::filesystem::path& directory, std::string_view fileName);

}  // namespace parlino::dataset
