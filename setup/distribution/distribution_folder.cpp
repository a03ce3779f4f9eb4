/*
 * Turns a manifest into disk folders. write_distribution checks the disk numbers and names before
 * it touches the output, then clears old disk folders, copies the programs, compresses the product
 * files and writes setup.inf last. Medium names are derived in one place, so the duplicate check
 * and the files written agree. Failures surface as exceptions.
 */
#include "setup/distribution/distribution_folder.h"

#include <zlib.h>

#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace setup::distribution {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunk = 64 * 1024;

// "engdeu.atx" becomes "engdeu.at_". The name must not be empty, since back() needs a character;
// check_names runs plain_name first for that reason.
std::string medium_name(const std::string& name) {
  std::string compressed = name;
  compressed.back() = '_';
  return compressed;
}

fs::path disk_folder(const fs::path& out, char disk) { return out / (std::string("disk") + disk); }

// Separators and the colon are refused because the name is appended to a disk folder's path and
// must stay one component of it.
bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

// The disks in use, checked to run 1, 2, ... without a gap.
std::set<char> disks_of(const Manifest& manifest) {
  // Disk 1 is in the set even without product files, because the programs and setup.inf go there.
  std::set<char> disks{'1'};
  for (const ProductFile& file : manifest.files) disks.insert(file.disk);
  char expected = '1';
  for (char disk : disks) {
    // The set is sorted, so disks 1 and 3 meet expected '2' at '3' and throw.
    if (disk != expected) throw std::runtime_error(std::string("disk ") + disk + " without a file on disk " + expected);
    ++expected;
  }
  return disks;
}

void check_names(const Manifest& manifest) {
  std::set<std::pair<char, std::string>> taken;
  for (const ProductFile& file : manifest.files) {
    if (!plain_name(file.name)) throw std::runtime_error("not a plain file name: " + file.name);
    // The disk is part of the key: the same medium name may occur on two different disks.
    if (!taken.insert({file.disk, medium_name(file.name)}).second) {
      throw std::runtime_error("two files of disk " + std::string(1, file.disk) + " are called " +
                               medium_name(file.name));
    }
  }
}

void write_setup_inf(const Manifest& manifest, const std::set<char>& disks, const fs::path& to) {
  std::ofstream inf(to, std::ios::binary | std::ios::trunc);
  inf << "[APPLICATION]\r\n";
  int key = 1;
  for (const ProductFile& file : manifest.files) {
    // Keys count through all files in manifest order, across disks: "1=2 1 1 libmolbawin.so" is
    // key 1, destination 2, a fixed 1, disk 1 and the name.
    inf << key++ << '=' << file.destination << " 1 " << file.disk << ' ' << file.name << "\r\n";
  }
  inf << "\r\n[DISKS]\r\n";
  for (char disk : disks) inf << disk << '=' << disk_label(disk, static_cast<int>(disks.size())) << "\r\n";
  if (!inf.flush()) throw std::runtime_error("cannot write " + to.string());
}

}  // namespace

std::string disk_label(char disk, int disk_count) {
  return "PARLINO " + std::string(1, disk) + "/" + std::to_string(disk_count);
}

void compress_file(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + from.string());
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  z_stream stream{};
  // Window bits 15 plus 16 make zlib write a gzip header and trailer instead of its own format.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("cannot compress " + from.string());
  }
  std::vector<char> input(kChunk);
  std::vector<char> output(kChunk);
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    in.read(input.data(), static_cast<std::streamsize>(input.size()));
    // Leaves the loop rather than throwing, so that deflateEnd still releases the stream's memory.
    if (in.bad()) break;
    // A file of exactly 64 KiB reaches its end only on a second, empty read; that round still
    // finishes the stream. An empty file takes one such round.
    flush = in.eof() ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = reinterpret_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(in.gcount());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(output.data());
      stream.avail_out = static_cast<uInt>(output.size());
      deflate(&stream, flush);
      out.write(output.data(), static_cast<std::streamsize>(output.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  if (in.bad() || !out.flush()) throw std::runtime_error("cannot compress " + from.string() + " to " + to.string());
}

void write_distribution(const Manifest& manifest, const fs::path& out) {
  const std::set<char> disks = disks_of(manifest);
  check_names(manifest);
  fs::create_directories(out);
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.path().filename().string().starts_with("disk")) fs::remove_all(entry.path());
  }
  for (char disk : disks) fs::create_directory(disk_folder(out, disk));
  const fs::path first = disk_folder(out, '1');
  for (const fs::path& program : manifest.programs) {
    fs::copy_file(program, first / program.filename(), fs::copy_options::overwrite_existing);
  }
  for (const ProductFile& file : manifest.files) {
    compress_file(file.path, disk_folder(out, file.disk) / medium_name(file.name));
  }
  write_setup_inf(manifest, disks, first / "setup.inf");
}

}  // namespace setup::distribution
