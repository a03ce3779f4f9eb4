// libmolbawin.so exports exactly the calls molbawin.h declares: each resolves by dlsym, and
// nm -D lists no other defined symbol (no C++ internals, no test doubles).
#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// C linkage keeps these names unmangled, so the calls below bind to functions compiled as C.
extern "C" int molbawin_header_as_c_shared_mode(void);
extern "C" int molbawin_header_as_c_code_count(void);

namespace {

// The exported name of every MOLBAWIN_API declaration: its __asm__ label when it has one,
// otherwise the identifier before its parameter list.
std::string exported_name(const std::string& declaration) {
  const std::string label = "__asm__(\"";
  if (const std::size_t at = declaration.find(label); at != std::string::npos) {
    const std::size_t start = at + label.size();
    // Takes the text between the label's quotes: __asm__("abc") gives abc, whatever the C
    // identifier is.
    return declaration.substr(start, declaration.find('"', start) - start);
  }
  // Works backwards from the first parenthesis, over spaces and then over identifier characters:
  // "int abc (int x)" gives abc, with the return type left out.
  std::size_t end = declaration.find('(');
  while (end > 0 && std::isspace(static_cast<unsigned char>(declaration[end - 1]))) --end;
  std::size_t start = end;
  while (start > 0 &&
         (std::isalnum(static_cast<unsigned char>(declaration[start - 1])) || declaration[start - 1] == '_')) {
    --start;
  }
  return declaration.substr(start, end - start);
}

std::set<std::string> declared_names() {
  std::ifstream in(MOLBAWIN_HEADER);
  std::stringstream text;
  text << in.rdbuf();
  const std::string header = text.str();
  const std::string marker = "MOLBAWIN_API ";
  std::set<std::string> names;
  for (std::size_t at = header.find(marker); at != std::string::npos; at = header.find(marker, at + 1)) {
    // When no newline precedes the marker, rfind gives npos and adding 1 wraps it to 0, the start
    // of the text.
    const std::size_t line_start = header.rfind('\n', at) + 1;
    if (header.compare(line_start, 1, "#") == 0) continue;  // the macro's own definition
    names.insert(exported_name(header.substr(at, header.find(';', at) - at)));
  }
  return names;
}

std::set<std::string> defined_dynamic_symbols() {
  const std::string command = std::string("nm -D --defined-only '") + MOLBAWIN_LIBRARY + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::set<std::string> names;
  // An empty set also stands for a command that could not be started; the test using it asserts
  // that the set is not empty.
  if (pipe == nullptr) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string address, kind, symbol;
    // Lines with fewer than three fields are skipped. Only the third field, the symbol name, is
    // kept.
    if (fields >> address >> kind >> symbol) names.insert(symbol);
  }
  pclose(pipe);
  return names;
}

TEST(MolbawinExports, EveryDeclaredCallResolves) {
  const std::set<std::string> names = declared_names();
  // Guards against a header that was not read or parsed: with an empty set the loop below would
  // pass without checking anything.
  ASSERT_GE(names.size(), 50u);
  // RTLD_NOW binds undefined functions at load, so an unresolved one fails here instead of at a
  // later call.
  void* library = dlopen(MOLBAWIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string& name : names) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  dlclose(library);
}

TEST(MolbawinExports, NothingButTheDeclaredCallsIsVisible) {
  const std::set<std::string> declared = declared_names();
  const std::set<std::string> exported = defined_dynamic_symbols();
  ASSERT_FALSE(exported.empty()) << "nm -D found nothing in " << MOLBAWIN_LIBRARY;
  // Compares in both directions, since either loop alone would miss a difference: this one finds
  // extra exports, the next one finds declared names that are not exported. EXPECT rather than
  // ASSERT lets one run report every mismatch.
  for (const std::string& symbol : exported) EXPECT_TRUE(declared.count(symbol) == 1) << "exported: " << symbol;
  for (const std::string& name : declared) EXPECT_TRUE(exported.count(name) == 1) << "missing: " << name;
}

TEST(MolbawinExports, TheHeaderCompilesAsC) {
  EXPECT_EQ(molbawin_header_as_c_shared_mode(), 3);
  EXPECT_EQ(molbawin_header_as_c_code_count(), 4);
}

}  // namespace
