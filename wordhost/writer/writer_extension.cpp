/*
 * Builds a Writer extension as a zip archive from an add-in's menu items and toolbar buttons.
 * write_extension() checks the command names, makes the archive's files as strings in memory and
 * then adds them with libzip. The items in Addons.xcu point by script URL at Basic subs in the
 * Commands module, one for each distinct command, and such a sub passes its own name to Forward,
 * which writes it to the pipe. Library, module, URL and archive paths must agree, or Writer will
 * not find the sub behind an item.
 */
#include "wordhost/writer/writer_extension.h"

#include <zip.h>

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <utility>

namespace wordhost::writer {
namespace {

// These two names go into the script URLs and the library index, but the manifest and the archive
// paths in write_extension() spell them out again. Change them in all these places together.
constexpr char kLibrary[] = "Parlino";
constexpr char kModule[] = "Commands";

// Accepts 1 to 64 ASCII letters, digits and underscores: "Find_2" passes, "Find 2" and an empty
// name do not. The names are put unquoted into Basic source as sub names and into URLs, so this
// check must come before either is built.
bool plain_name(const std::string& name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Works in one pass over the input, so the '&' of an entity just written is not escaped again.
// Bytes of UTF-8 sequences pass through unchanged, and single quotes may stay because the
// attributes here use double quotes.
std::string xml_escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Writer marks the access key with '~' where the add-in uses '&' ("&&" is a plain '&').
std::string writer_label(const QString& text) {
  QString label;
  for (qsizetype index = 0; index < text.size(); ++index) {
    // The pair is tested before the single '&' and both characters are consumed, so "R&&D &Find"
    // becomes "R&D ~Find". The bound check lets an '&' at the very end fall to the next branch.
    if (text[index] == u'&' && index + 1 < text.size() && text[index + 1] == u'&') {
      label += u'&';
      ++index;
    } else if (text[index] == u'&') {
      label += u'~';
    } else {
      label += text[index];
    }
  }
  return label.toStdString();
}

// The value is escaped here, so callers pass plain text; that matters for the URLs, which contain
// '&'. The name is written as it is.
std::string string_property(const char* name, const std::string& value) {
  return std::string("<prop oor:name=\"") + name + "\" oor:type=\"xs:string\"><value>" + xml_escaped(value) +
         "</value></prop>";
}

// Sorts a copy, leaving the caller's list alone. The sort is stable, so items with equal
// positions, such as the default 0, keep the order they were given in.
std::vector<WriterCommandItem> in_order(std::vector<WriterCommandItem> items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const WriterCommandItem& a, const WriterCommandItem& b) { return a.position < b.position; });
  return items;
}

// One entry of the menu or toolbar. The Context value limits it to text documents, so it does not
// appear in Writer's sister applications.
std::string item_node(const std::string& node_name, const WriterCommandItem& item) {
  return "<node oor:name=\"" + node_name + "\" oor:op=\"replace\">" +
         string_property("URL", command_url(item.command)) + string_property("Title", writer_label(item.text)) +
         string_property("Target", "_self") + string_property("Context", "com.sun.star.text.TextDocument") +
         "</node>\n";
}

// Writer reads a toolbar picture as a Windows bitmap of 16 x 16 pixels, light magenta being
// clear. A face of another size is centred on such a square (the add-ins' faces are 16 x 15).
std::string small_image_hex(const QImage& face) {
  constexpr int kSmall = 16;
  QImage square(kSmall, kSmall, QImage::Format_RGB32);
  square.fill(QColor(255, 0, 255));
  // Only a face that is too large is scaled, keeping its proportions: 32 x 16 becomes 16 x 8 and
  // is drawn 4 rows down. A 16 x 15 face is drawn unscaled at row 0, leaving the bottom row
  // magenta.
  const QImage fitted = face.width() > kSmall || face.height() > kSmall
                            ? face.scaled(kSmall, kSmall, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : face;
  // The painter is a temporary that ends with this statement, so drawing is finished before the
  // square is saved. Transparent parts of the face leave the magenta showing.
  QPainter(&square).drawImage((kSmall - fitted.width()) / 2, (kSmall - fitted.height()) / 2, fitted);
  QByteArray bitmap;
  QBuffer buffer(&bitmap);
  buffer.open(QIODevice::WriteOnly);
  square.save(&buffer, "BMP");
  return bitmap.toHex().toUpper().toStdString();
}

std::string image_nodes(const std::vector<WriterCommandItem>& buttons) {
  std::string images;
  int index = 0;
  for (const WriterCommandItem& button : buttons) {
    // Counted before faceless buttons are skipped, so the number matches the button's place in the
    // toolbar: with no face on the second of three, the nodes are face1 and face3. The picture is
    // tied to its button by the command URL.
    ++index;
    if (button.face.isNull()) continue;
    images += "<node oor:name=\"" + std::string(kExtensionIdentifier) + ".face" + std::to_string(index) +
              "\" oor:op=\"replace\">" + string_property("URL", command_url(button.command)) +
              "<node oor:name=\"UserDefinedImages\"><prop oor:name=\"ImageSmall\" oor:type=\"xs:hexBinary\"><value>" +
              small_image_hex(button.face) + "</value></prop></node></node>\n";
  }
  return images;
}

// Puts menu, toolbar and pictures into one configuration file. Items are sorted by position first
// and numbered afterwards, m1, m2 for the menu and b1, b2 for the buttons, so node names are
// unique within their parent. Buttons are sorted the same way for the picture nodes.
std::string addons_xcu(const WriterAddinUi& ui) {
  std::string menu_items;
  int index = 0;
  for (const WriterCommandItem& item : in_order(ui.menu_items)) {
    menu_items += item_node("m" + std::to_string(++index), item);
  }
  std::string buttons;
  index = 0;
  for (const WriterCommandItem& item : in_order(ui.toolbar_buttons)) {
    buttons += item_node("b" + std::to_string(++index), item);
  }
  const std::string id = kExtensionIdentifier;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" oor:name=\"Addons\" oor:package=\"org.openoffice.Office\">\n"
         "<node oor:name=\"AddonUI\">\n"
         "<node oor:name=\"OfficeMenuBar\">\n<node oor:name=\"" +
         id + ".menu\" oor:op=\"replace\">" + string_property("Title", writer_label(ui.menu_title)) +
         string_property("Context", "com.sun.star.text.TextDocument") + "\n<node oor:name=\"Submenu\">\n" + menu_items +
         "</node>\n</node>\n</node>\n" + "<node oor:name=\"OfficeToolBar\">\n<node oor:name=\"" + id +
         ".toolbar\" oor:op=\"replace\">" + string_property("Title", writer_label(ui.toolbar_title)) + "\n" + buttons +
         "</node>\n</node>\n" + "<node oor:name=\"Images\">\n" + image_nodes(in_order(ui.toolbar_buttons)) +
         "</node>\n</node>\n</oor:component-data>\n";
}

// The Basic that runs inside Writer: connect, send the name and a line end, close. A failed
// connection means our process is not there to take the command.
std::string basic_module(const WriterAddinUi& ui) {
  // Basic arrays include their upper bound, so bytes has one element more than the command has
  // characters: for "Find", indexes 0 to 3 hold the letters and index 4 the line end. Asc gives
  // one byte per character because plain_name() admits ASCII alone. The pipe name comes from the
  // environment of Writer's process, and an unset or empty variable gives the default.
  std::string code =
      "Option Explicit\n\n"
      "Sub Forward(command As String)\n"
      "  Dim name As String\n"
      "  name = Environ(\"" +
      std::string(kCommandPipeVariable) +
      "\")\n"
      "  If name = \"\" Then name = \"" +
      kDefaultCommandPipe +
      "\"\n"
      "  On Error GoTo NotRunning\n"
      "  Dim connection As Object\n"
      "  connection = createUnoService(\"com.sun.star.connection.Connector\").connect(\"pipe,name=\" & name)\n"
      "  Dim bytes(Len(command)) As Integer\n"
      "  Dim i As Integer\n"
      "  For i = 1 To Len(command)\n"
      "    bytes(i - 1) = Asc(Mid(command, i, 1))\n"
      "  Next i\n"
      "  bytes(Len(command)) = 10\n"
      "  connection.write(bytes)\n"
      "  connection.flush()\n"
      "  connection.close()\n"
      "  Exit Sub\n"
      "NotRunning:\n"
      "  MsgBox \"PARLINO is not running.\", 48, \"Parlino\"\n"
      "End Sub\n";
  std::vector<std::string> commands;
  // A command used by both a menu item and a button gets one sub, because a Basic module cannot
  // define the same sub twice.
  for (const auto* items : {&ui.menu_items, &ui.toolbar_buttons}) {
    for (const WriterCommandItem& item : *items) {
      if (std::find(commands.begin(), commands.end(), item.command) == commands.end()) commands.push_back(item.command);
    }
  }
  for (const std::string& command : commands) {
    code += "\nSub " + command + "\n  Forward(\"" + command + "\")\nEnd Sub\n";
  }
  // The Basic source is full of quotes and '&' operators, so it is escaped as a whole when it
  // becomes the element's text.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" \"module.dtd\">\n"
         "<script:module xmlns:script=\"http://openoffice.org/2000/script\" script:name=\"" +
         std::string(kModule) + "\" script:language=\"StarBasic\">" + xml_escaped(code) + "</script:module>\n";
}

// The same index text serves the script library, which lists the module, and the dialog library,
// which has no elements.
std::string library_index(bool with_module) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE library:library PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" "
             "\"library.dtd\">\n"
             "<library:library xmlns:library=\"http://openoffice.org/2000/library\" library:name=\"") +
         kLibrary + "\" library:readonly=\"false\" library:passwordprotected=\"false\">" +
         (with_module ? std::string("<library:element library:name=\"") + kModule + "\"/>" : std::string()) +
         "</library:library>\n";
}

// The paths here must match the names write_extension() gives the archive's entries; they tell
// Writer which entry is configuration and which directory is a Basic library.
const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"http://openoffice.org/2001/manifest\">\n"
    "<manifest:file-entry manifest:media-type=\"application/vnd.sun.star.configuration-data\" "
    "manifest:full-path=\"Addons.xcu\"/>\n"
    "<manifest:file-entry manifest:media-type=\"application/vnd.sun.star.basic-library\" "
    "manifest:full-path=\"Parlino/\"/>\n"
    "</manifest:manifest>\n";

// The identifier is the same constant that prefixes the menu, toolbar and picture nodes in
// Addons.xcu.
std::string description() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<description xmlns=\"http://openoffice.org/extensions/description/2006\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n<identifier value=\"") +
         kExtensionIdentifier +
         "\"/>\n<version value=\"1.3\"/>\n<display-name><name lang=\"en\">PARLINO</name></display-name>\n"
         "</description>\n";
}

// Discards the pending changes and frees the handle without writing, which is what an early return
// in write_extension() needs.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

// For the command Find the URL names Parlino.Commands.Find. The result is not XML-escaped;
// string_property() does that when the URL goes into Addons.xcu.
std::string command_url(const std::string& command) {
  return std::string("vnd.sun.star.script:") + kLibrary + "." + kModule + "." + command +
         "?language=Basic&location=application";
}

bool write_extension(const WriterAddinUi& ui, const std::string& oxt_path, std::string& error) {
  // Names are checked before the archive is opened, so a bad one leaves an existing file
  // untouched.
  for (const auto* items : {&ui.menu_items, &ui.toolbar_buttons}) {
    for (const WriterCommandItem& item : *items) {
      if (!plain_name(item.command)) {
        error = "not a command name: \"" + item.command + "\"";
        return false;
      }
    }
  }
  // These strings own the bytes libzip will read, so the array must stay in scope until
  // zip_close() has returned.
  const std::pair<const char*, std::string> files[] = {
      {"META-INF/manifest.xml", kManifest},
      {"description.xml", description()},
      {"Addons.xcu", addons_xcu(ui)},
      {"Parlino/script.xlb", library_index(true)},
      {"Parlino/dialog.xlb", library_index(false)},
      {"Parlino/Commands.xba", basic_module(ui)},
  };
  int code = 0;
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(oxt_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    error = "cannot write " + oxt_path;
    return false;
  }
  for (const auto& [name, content] : files) {
    // The final 0 tells libzip not to free the data, which belongs to the strings above.
    zip_source_t* source = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
    if (source == nullptr || zip_file_add(archive.get(), name, source, ZIP_FL_ENC_UTF_8) < 0) {
      // libzip takes over the source only when adding succeeds; after a failed add it is still
      // ours to free.
      if (source != nullptr) zip_source_free(source);
      error = std::string("cannot add ") + name + " to " + oxt_path + ": " + zip_strerror(archive.get());
      return false;
    }
  }
  // The buffers above are read when the archive is closed, while they still live.
  if (zip_close(archive.get()) != 0) {
    error = "cannot write " + oxt_path + ": " + zip_strerror(archive.get());
    return false;
  }
  // A successful zip_close() has already freed the handle, so the pointer must let go of it or the
  // deleter would free it a second time.
  archive.release();
  return true;
}

}  // namespace wordhost::writer
