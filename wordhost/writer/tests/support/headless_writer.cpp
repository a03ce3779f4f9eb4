/*
 * Runs a Writer on a profile in a temporary directory and gives tests direct UNO access to its
 * documents, beside the code under test. HeadlessWriter supplies the options and the session; the
 * document helpers take that session, or a model obtained through it. A typical test stores a file
 * with make_document, has it opened, looks the model up with find_document, edits, calls store and
 * reads the file back with odt_content. The store has to come before that read, because the file
 * is read from disk and not from Writer. A failed start or interface query throws, whereas a
 * lookup that finds nothing returns an empty reference.
 */
#include "support/headless_writer.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "wordhost/writer/uno_text.h"
#include "wordhost/writer/writer_extension.h"

namespace wordhost::writer::testing {
namespace {

namespace uno = css::uno;

css::beans::PropertyValue property(const char* name, const uno::Any& value) {
  css::beans::PropertyValue result;
  result.Name = rtl::OUString::createFromAscii(name);
  result.Value = value;
  return result;
}

}  // namespace

// HOME is set for the whole process, replacing an existing value, so that a process started
// afterwards inherits it. This has to happen before open(); files a Writer should find in its
// home, such as fonts, go into dir() between the two.
HeadlessWriter::HeadlessWriter() { ::setenv("HOME", dir_.path().c_str(), 1); }

WriterOptions HeadlessWriter::options() const {
  WriterOptions options;
  // The path is the same on each call, so sessions opened from one HeadlessWriter share a profile.
  options.private_profile = dir_.file("profile");
  options.headless = true;
  options.ends_with_us = true;
  options.start_timeout = std::chrono::seconds(180);
  return options;
}

std::unique_ptr<WriterSession> HeadlessWriter::open() const {
  std::string error;
  std::unique_ptr<WriterSession> session = WriterSession::open(options(), error);
  // Throwing carries the session's error text into the test report and spares callers a null
  // check. A gtest ASSERT would not compile here, as it needs a function returning void.
  if (!session) throw std::runtime_error("no Writer: " + error);
  return session;
}

// Builds the document in a hidden component, writes it to the path and closes it again, so a test
// that wants it open has to load the file itself.
void make_document(const WriterSession& session, const std::string& path, const QString& text) {
  const css::beans::PropertyValue hidden = property("Hidden", uno::Any(true));
  // The throwing query also covers an empty result from the load, so the lines below have a
  // document to work on.
  uno::Reference<css::text::XTextDocument> document(
      session.bridge().desktop()->loadComponentFromURL("private:factory/swriter", "_blank", 0,
                                                       uno::Sequence<css::beans::PropertyValue>(&hidden, 1)),
      uno::UNO_QUERY_THROW);
  const uno::Reference<css::text::XText> body = document->getText();
  insert_paragraphs(body, body->getStart(), text);
  const css::beans::PropertyValue filter = property("FilterName", uno::Any(rtl::OUString("writer8")));
  // storeToURL writes a copy and leaves the component without a location of its own, unlike
  // store(), which needs one.
  uno::Reference<css::frame::XStorable>(document, uno::UNO_QUERY_THROW)
      ->storeToURL(file_url(path), uno::Sequence<css::beans::PropertyValue>(&filter, 1));
  // Passing true hands ownership over: if something vetoes the close, the vetoing party has to
  // close the document later. Once closed, it no longer counts in only_text_document.
  uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
}

// Matches by exact URL string, so the path must be spelled as it was when the document was loaded.
// A new document that was never stored has no URL and cannot be found this way.
uno::Reference<css::frame::XModel> find_document(const WriterSession& session, const std::string& path) {
  const rtl::OUString url = file_url(path);
  uno::Reference<css::container::XEnumeration> documents =
      session.bridge().desktop()->getComponents()->createEnumeration();
  while (documents->hasMoreElements()) {
    // The desktop may also list components that are not models; the plain query leaves those empty
    // instead of throwing, and the loop passes over them.
    uno::Reference<css::frame::XModel> document(documents->nextElement(), uno::UNO_QUERY);
    if (document.is() && document->getURL() == url) return document;
  }
  return {};
}

// Returns the text as Writer holds it, paragraphs separated by a line feed, without the
// translation back to phonetic codes that WriterDocuments::selected_text shows.
QString document_text(const uno::Reference<css::frame::XModel>& document) {
  return from_uno(uno::Reference<css::text::XTextDocument>(document, uno::UNO_QUERY_THROW)->getText()->getString());
}

uno::Reference<css::frame::XModel> only_text_document(const WriterSession& session) {
  uno::Reference<css::container::XEnumeration> documents =
      session.bridge().desktop()->getComponents()->createEnumeration();
  uno::Reference<css::frame::XModel> found;
  while (documents->hasMoreElements()) {
    uno::Reference<css::text::XTextDocument> document(documents->nextElement(), uno::UNO_QUERY);
    if (!document.is()) continue;
    // A second text document makes the answer ambiguous, so the result is empty rather than
    // whichever came first.
    if (found.is()) return {};
    found.set(document, uno::UNO_QUERY_THROW);
  }
  return found;
}

uno::Reference<css::frame::XModel> load_read_only(const WriterSession& session, const std::string& path) {
  // Hidden is not passed, so the document gets a window and with it the view cursor the commands
  // work on.
  const css::beans::PropertyValue read_only = property("ReadOnly", uno::Any(true));
  return uno::Reference<css::frame::XModel>(
      session.bridge().desktop()->loadComponentFromURL(file_url(path), "_default", 0,
                                                       uno::Sequence<css::beans::PropertyValue>(&read_only, 1)),
      uno::UNO_QUERY_THROW);
}

// The frame must offer XDispatchProvider, otherwise the query throws. The empty target name
// addresses that frame itself, and the command acts on its current selection.
void dispatch(const WriterSession& session, const uno::Reference<uno::XInterface>& frame, const char* command) {
  css::frame::DispatchHelper::create(session.bridge().context())
      ->executeDispatch(uno::Reference<css::frame::XDispatchProvider>(frame, uno::UNO_QUERY_THROW),
                        rtl::OUString::createFromAscii(command), "", 0, {});
}

// Writes back to the location the document was loaded from; Writer throws for a document that has
// none or is read-only.
void store(const uno::Reference<css::frame::XModel>& document) {
  uno::Reference<css::frame::XStorable>(document, uno::UNO_QUERY_THROW)->store();
}

void export_pdf(const uno::Reference<css::frame::XModel>& document, const std::string& path) {
  const css::beans::PropertyValue filter = property("FilterName", uno::Any(rtl::OUString("writer_pdf_Export")));
  uno::Reference<css::frame::XStorable>(document, uno::UNO_QUERY_THROW)
      ->storeToURL(file_url(path), uno::Sequence<css::beans::PropertyValue>(&filter, 1));
}

// Searches the raw bytes of the file. For "/BaseFont/ABCDEF+Sans/Flags" the name starts 10
// characters after the match and ends at the next slash, giving "ABCDEF+Sans". A font named in two
// dictionaries is listed twice, and a file that cannot be opened gives an empty list.
std::vector<std::string> pdf_fonts(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> fonts;
  constexpr std::string_view kKey = "/BaseFont/";
  for (std::size_t at = pdf.find(kKey); at != std::string::npos; at = pdf.find(kKey, at + 1)) {
    const std::size_t start = at + kKey.size();
    fonts.push_back(pdf.substr(start, pdf.find_first_of(" /<>[]\r\n", start) - start));
  }
  return fonts;
}

// Opens a read-only view of the configuration at the path. The provider expects the path as a
// NamedValue called "nodepath" wrapped in an Any, and it throws when the node does not exist.
uno::Reference<css::container::XNameAccess> configuration_node(const WriterSession& session, const std::string& path) {
  css::beans::NamedValue node_path;
  node_path.Name = "nodepath";
  node_path.Value <<= from_utf8(path);
  uno::Sequence<uno::Any> arguments(1);
  arguments.getArray()[0] <<= node_path;
  return uno::Reference<css::container::XNameAccess>(
      css::configuration::theDefaultProvider::get(session.bridge().context())
          ->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", arguments),
      uno::UNO_QUERY_THROW);
}

std::vector<std::string> addon_menu_titles(const WriterSession& session) {
  const std::string menu =
      "/org.openoffice.Office.Addons/AddonUI/OfficeMenuBar/" + std::string(kExtensionIdentifier) + ".menu";
  auto title = [](const uno::Reference<css::container::XNameAccess>& node) {
    return from_uno(node->getByName("Title").get<rtl::OUString>()).toStdString();
  };
  std::vector<std::string> titles = {title(configuration_node(session, menu))};
  const uno::Reference<css::container::XNameAccess> items = configuration_node(session, menu + "/Submenu");
  std::vector<std::string> names;
  // The names are copied out because the configuration promises no order for them.
  for (const rtl::OUString& name : items->getElementNames()) names.push_back(from_uno(name).toStdString());
  std::sort(names.begin(), names.end());  // m1, m2, ...: the order the extension gave them
  for (const std::string& name : names) titles.push_back(title(configuration_node(session, menu + "/Submenu/" + name)));
  return titles;
}

std::string odt_content(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c 'import sys, zipfile; "
      "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(\"content.xml\").decode())' '" +
      path + "'";
  // popen succeeds even if python3 is absent, since it merely starts a shell; that case shows up
  // as a non-zero exit status from pclose.
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run python3");
  std::string content;
  char buffer[4096];
  // Reads to the end of the output before closing, so Python is not cut off while still writing.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) content.append(buffer, got);
  if (::pclose(pipe) != 0) throw std::runtime_error("cannot read content.xml of " + path);
  return content;
}

// The office takes the profile as a file URL, not as a plain path.
std::string profile_argument(const std::string& profile) {
  return "-env:UserInstallation=" + std::string(file_url(profile).toUtf8().getStr());
}

}  // namespace wordhost::writer::testing
