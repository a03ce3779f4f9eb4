// A headless Writer for one test: its profile and HOME in a fresh temporary directory, started
// by the session and stopped by PID when the session ends. Plus what tests check documents by:
// the stored file's content.xml, and Writer's own view of an open document.
#pragma once

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "wordhost/writer/writer_session.h"

namespace wordhost::writer::testing {

class HeadlessWriter {
 public:
  HeadlessWriter();
  WriterOptions options() const;
  // Fails the test (by exception) when no Writer answers.
  std::unique_ptr<WriterSession> open() const;
  const parlino::testing::TempDir& dir() const { return dir_; }

 private:
  parlino::testing::TempDir dir_;
};

// Stores a new .odt holding the text (one paragraph per line) through the session's Writer.
void make_document(const WriterSession& session, const std::string& path, const QString& text);

// The document open in Writer from that file; empty when none is.
css::uno::Reference<css::frame::XModel> find_document(const WriterSession& session, const std::string& path);
QString document_text(const css::uno::Reference<css::frame::XModel>& document);
void store(const css::uno::Reference<css::frame::XModel>& document);
// The one text document open in Writer; empty when there is none or several.
css::uno::Reference<css::frame::XModel> only_text_document(const WriterSession& session);
// Opens the file read-only and visible, as a user would.
css::uno::Reference<css::frame::XModel> load_read_only(const WriterSession& session, const std::string& path);
void dispatch(const WriterSession& session, const css::uno::Reference<css::uno::XInterface>& frame,
              const char* command);

void export_pdf(const css::uno::Reference<css::frame::XModel>& document, const std::string& path);
// The base fonts a PDF file embeds.
std::vector<std::string> pdf_fonts(const std::string& path);

// A node of Writer's configuration, e.g. "/org.openoffice.Office.Addons/AddonUI".
css::uno::Reference<css::container::XNameAccess> configuration_node(const WriterSession& session,
                                                                    const std::string& path);
// The title of the extension's menu in Writer's menu bar, then its items' titles in order.
std::vector<std::string> addon_menu_titles(const WriterSession& session);

// content.xml of a stored .odt, read with Python's zipfile (not through Writer).
std::string odt_content(const std::string& path);

// The argument that puts Writer on a profile directory.
std::string profile_argument(const std::string& profile);

}  // namespace wordhost::writer::testing
