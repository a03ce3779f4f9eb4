/*
 * Carries out insert, move, select, read, open and format commands on a Writer document through
 * UNO calls. A command runs as a lambda inside guarded(), which turns a UNO failure into a
 * fallback value and keeps the lost flag in State. Inside the lambda the document is looked up
 * afresh by active_document(), then its view cursor is fetched and acted on, so no cursor outlives
 * a call. Editing commands also demand a writable document, while moving, selecting and reading
 * accept a read-only one. Once the lost flag is set it stays set until reconnect() replaces both
 * the session and the State.
 */
#include "wordhost/writer/writer_documents.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/text/XWordCursor.hpp>
#include <com/sun/star/view/XViewCursor.hpp>

#include <QFile>
#include <string>

#include "wordhost/text_file.h"
#include "wordhost/writer/phonetic_text.h"
#include "wordhost/writer/uno_text.h"
#include "wordhost/writer/word_selection.h"

namespace wordhost::writer {
namespace {

namespace uno = css::uno;
using css::text::XTextViewCursor;

// Builds the one-element argument list for loadComponentFromURL; with Hidden true, Writer loads
// the document without showing a window.
uno::Sequence<css::beans::PropertyValue> load_arguments(bool hidden) {
  css::beans::PropertyValue hide;
  hide.Name = "Hidden";
  hide.Value <<= hidden;
  return uno::Sequence<css::beans::PropertyValue>(&hide, 1);
}

// The view cursor belongs to the controller, not the model, so this throws when the model has no
// controller or it is not a text view. Callers run inside guarded(), which catches that.
uno::Reference<XTextViewCursor> view_cursor_of(const uno::Reference<css::frame::XModel>& model) {
  uno::Reference<css::text::XTextViewCursorSupplier> supplier(model->getCurrentController(), uno::UNO_QUERY_THROW);
  return supplier->getViewCursor();
}

// Runs an operation on Writer; a UNO failure (Writer gone, a closed document, a refused
// argument) yields the fallback, and a broken bridge marks Writer lost.
template <typename Result, typename Operation>
Result guarded(const WriterSession& session, bool& lost, Result fallback, Operation operation) {
  // The flag latches here: after the connection has ended once, later calls return the fallback
  // without touching UNO, until reconnect() makes a new State.
  if (lost || !session.alive()) {
    lost = true;
    return fallback;
  }
  try {
    const WriterBridge::Watch watch(session.bridge());
    return operation();
  } catch (const uno::Exception&) {
    // The failure alone does not mean Writer is gone. A closed document or a refused value leaves
    // the session alive, so the flag stays false and the next command tries again.
    if (!session.alive()) lost = true;
    return fallback;
  }
}

// Both queries are the non-throwing kind, so a null component, a spreadsheet or a Basic window
// gives an empty reference instead of an exception.
uno::Reference<css::frame::XModel> text_document(const uno::Reference<uno::XInterface>& component) {
  uno::Reference<css::text::XTextDocument> document(component, uno::UNO_QUERY);
  return uno::Reference<css::frame::XModel>(document, uno::UNO_QUERY);
}

// The active text document: Writer's current one, else the one we opened last while it is open.
uno::Reference<css::frame::XModel> active_document(const WriterSession& session,
                                                   const uno::Reference<css::frame::XModel>& last) {
  // When another kind of component is current, text_document() yields nothing and the search goes
  // on to the last document.
  const uno::Reference<css::frame::XModel> current = text_document(session.bridge().desktop()->getCurrentComponent());
  if (current.is()) return current;
  if (last.is()) {
    try {
      // A document without a controller has no view cursor to act on, so it counts as not open. A
      // disposed one throws here, and the catch keeps that from ending the whole command in
      // guarded().
      if (last->getCurrentController().is()) return last;
    } catch (const css::lang::DisposedException&) {
      // Closed since.
    }
  }
  return {};
}

// Sets the property through the view cursor, which spans the current selection, so it applies to
// the selected text. A property Writer refuses throws and ends in the fallback of guarded().
void set_selection_property(const uno::Reference<css::frame::XModel>& model, const rtl::OUString& name,
                            const uno::Any& value) {
  uno::Reference<css::beans::XPropertySet>(view_cursor_of(model), uno::UNO_QUERY_THROW)->setPropertyValue(name, value);
}

// An empty model counts as not writable, so callers need no null check of their own before
// editing.
bool writable(const uno::Reference<css::frame::XModel>& model) {
  return model.is() && !uno::Reference<css::frame::XStorable>(model, uno::UNO_QUERY_THROW)->isReadonly();
}

}  // namespace

// Const methods such as selected_text() can still set lost, because constness of WriterDocuments
// does not reach through the pointer to this struct. The fields are filled by position in
// reconnect(), so a change in their order or number must be made there too.
struct WriterDocuments::State {
  bool hidden_documents = false;
  bool lost = false;
  // The document opened or made last: the one acted on when Writer reports no current one
  // (hidden documents never become current).
  uno::Reference<css::frame::XModel> last_document;
  WordSelector word_selector;
};

WriterDocuments::WriterDocuments(std::unique_ptr<WriterSession> session, bool hidden_documents)
    : session_(std::move(session)), state_(std::make_unique<State>()) {
  state_->hidden_documents = hidden_documents;
}

// Defined here because State is complete only in this file, which its unique_ptr needs for
// deletion. Members go in reverse order of declaration, so the document reference in State is
// released before the session.
WriterDocuments::~WriterDocuments() = default;

bool WriterDocuments::has_document() const {
  return guarded(*session_, state_->lost, false,
                 [&] { return writable(active_document(*session_, state_->last_document)); });
}

void WriterDocuments::insert_text(const QString& text) {
  guarded(*session_, state_->lost, false, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!writable(model)) return false;
    const uno::Reference<XTextViewCursor> cursor = view_cursor_of(model);
    // The text replaces what the cursor spans, and the range that comes back is where the cursor
    // is put. Passing false collapses it there instead of extending a selection. Phonetic codes
    // are turned into IPA first, so Writer's text holds the symbols.
    cursor->gotoRange(insert_paragraphs(cursor->getText(), cursor.get(), phonetic_codes_to_ipa(text)), false);
    return true;
  });
}

void WriterDocuments::paste() {
  guarded(*session_, state_->lost, false, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!writable(model)) return false;
    uno::Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(),
                                                        uno::UNO_QUERY_THROW);
    // Goes through Writer's own paste command on the document's frame, so the clipboard is read by
    // Writer and its content does not pass through phonetic_codes_to_ipa().
    css::frame::DispatchHelper::create(session_->bridge().context())->executeDispatch(frame, ".uno:Paste", "", 0, {});
    return true;
  });
}

// Moves up to count steps and stops early where the text ends; the result tells whether at least
// one step was made. An existing selection is collapsed first, and the side it collapses to
// depends on the direction and the unit.
bool WriterDocuments::move(DocumentMove move, int count) {
  return guarded(*session_, state_->lost, false, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!model.is() || count <= 0) return false;
    const uno::Reference<XTextViewCursor> cursor = view_cursor_of(model);
    const bool forward = move == DocumentMove::word_right || move == DocumentMove::line_down;
    bool moved = false;
    const bool by_lines = move == DocumentMove::line_up || move == DocumentMove::line_down;
    // Only a line move down collapses to the end; the other three go to the start. With "alpha"
    // selected in "alpha beta", one word right starts before "alpha" and lands before "beta".
    if (!cursor->isCollapsed()) {
      // A word move right starts from the selected word itself; leaving the selection to the
      // left is a step of its own.
      forward&& by_lines ? cursor->collapseToEnd() : cursor->collapseToStart();
      // Leaving the selection uses up one step: a count of 3 leaves two word steps, and a count of
      // 1 ends at the selection's start and still reports true.
      if (move == DocumentMove::word_left) {
        moved = true;
        --count;
      }
    }
    if (by_lines) {
      uno::Reference<css::view::XViewCursor> lines(cursor, uno::UNO_QUERY_THROW);
      for (; count > 0; --count) {
        // Lines depend on the layout, so the view cursor makes these steps itself, one at a time;
        // that way a move cut short at the first or last line still reports the steps it made.
        if (!(forward ? lines->goDown(1, false) : lines->goUp(1, false))) break;
        moved = true;
      }
      return moved;
    }
    // Word steps are made by a separate text cursor placed at the view cursor's start, in the same
    // text the view cursor is in. The visible cursor follows once, after the loop.
    uno::Reference<css::text::XWordCursor> words(cursor->getText()->createTextCursorByRange(cursor->getStart()),
                                                 uno::UNO_QUERY_THROW);
    bool stepped = false;
    for (; count > 0; --count) {
      if (!(forward ? words->gotoNextWord(false) : words->gotoPreviousWord(false))) break;
      stepped = true;
    }
    // Without a step the view cursor stays where collapsing left it.
    if (stepped) cursor->gotoRange(uno::Reference<css::text::XTextRange>(words, uno::UNO_QUERY_THROW), false);
    return moved || stepped;
  });
}

// Needs no writable document, since it changes the selection and not the text. The selector lives
// in State, so it is kept between calls and replaced on reconnect().
void WriterDocuments::select_word() {
  guarded(*session_, state_->lost, false, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!model.is()) return false;
    state_->word_selector.select_word_at(session_->bridge().context(), view_cursor_of(model));
    return true;
  });
}

QString WriterDocuments::selected_text() const {
  return guarded(*session_, state_->lost, QString(), [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!model.is()) return QString();
    QString text = ipa_to_phonetic_codes(from_uno(view_cursor_of(model)->getString()));
    // Line ends are first folded to LF and then widened, so one that is already CR LF does not
    // gain a second CR: "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return text;
  });
}

// Measures by reading: a second cursor is stretched from the start of the text to the selection's
// start, and the length of its string is the answer. The cost therefore grows with the text before
// the cursor.
int WriterDocuments::insertion_point() const {
  return guarded(*session_, state_->lost, 0, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!model.is()) return 0;
    const uno::Reference<XTextViewCursor> cursor = view_cursor_of(model);
    const uno::Reference<css::text::XTextCursor> before = cursor->getText()->createTextCursor();
    before->gotoStart(false);
    before->gotoRange(cursor->getStart(), true);
    // The length counts UTF-16 units of Writer's own text, with IPA symbols as they stand there
    // and not turned back into codes. Zero also stands for no document or a failed call.
    return static_cast<int>(before->getString().getLength());
  });
}

HostError WriterDocuments::open_document(const QString& path) {
  if (!QFile::exists(path)) return kFileNotReadable;
  const bool opened = guarded(*session_, state_->lost, false, [&] {
    // The load can return null without throwing, so the model is checked before last_document is
    // replaced; a failed open keeps the earlier document as the one to fall back on.
    uno::Reference<css::frame::XModel> model(
        session_->bridge().desktop()->loadComponentFromURL(file_url(path.toStdString()), "_default", 0,
                                                           load_arguments(state_->hidden_documents)),
        uno::UNO_QUERY);
    if (!model.is()) return false;
    state_->last_document = model;
    return true;
  });
  if (opened) return kHostOk;
  // The same false result has two causes, told apart by whether Writer is still there.
  return writer_lost() ? kNoDocument : kFileNotReadable;
}

void WriterDocuments::new_document() {
  guarded(*session_, state_->lost, false, [&] {
    // The query sets last_document directly. If the load throws, the assignment is not reached and
    // the earlier document stays.
    state_->last_document.set(session_->bridge().desktop()->loadComponentFromURL(
                                  "private:factory/swriter", "_blank", 0, load_arguments(state_->hidden_documents)),
                              uno::UNO_QUERY);
    return state_->last_document.is();
  });
}

HostError WriterDocuments::insert_file(const QString& path) {
  // The file is read before Writer is asked for anything, so an unreadable file is reported as
  // such even when no document is open.
  const std::optional<QString> text = read_text_file(path);
  if (!text) return kFileNotReadable;
  const bool inserted = guarded(*session_, state_->lost, false, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!writable(model)) return false;
    const uno::Reference<XTextViewCursor> cursor = view_cursor_of(model);
    cursor->gotoRange(insert_paragraphs(cursor->getText(), cursor.get(), phonetic_codes_to_ipa(*text)), false);
    return true;
  });
  return inserted ? kHostOk : kNoDocument;
}

void WriterDocuments::select_all() {
  guarded(*session_, state_->lost, false, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!model.is()) return false;
    const uno::Reference<XTextViewCursor> cursor = view_cursor_of(model);
    // Moves to the start without selecting, then to the end with selecting; the range covers the
    // text the view cursor is in.
    cursor->gotoStart(false);
    cursor->gotoEnd(true);
    return true;
  });
}

void WriterDocuments::set_font_size(double points) {
  if (points <= 0) return;
  guarded(*session_, state_->lost, false, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!writable(model)) return false;
    // CharHeight is a float property, so the double is narrowed before it goes into the Any.
    set_selection_property(model, "CharHeight", uno::Any(static_cast<float>(points)));
    return true;
  });
}

void WriterDocuments::set_line_wrap(bool) {}

void WriterDocuments::set_font_family(const QString& family) {
  guarded(*session_, state_->lost, false, [&] {
    const auto model = active_document(*session_, state_->last_document);
    if (!writable(model)) return false;
    set_selection_property(model, "CharFontName", uno::Any(to_uno(family)));
    return true;
  });
}

uno::Reference<css::frame::XModel> WriterDocuments::active_model() const {
  return guarded(*session_, state_->lost, uno::Reference<css::frame::XModel>(),
                 [&] { return active_document(*session_, state_->last_document); });
}

bool WriterDocuments::writer_lost() const { return state_->lost || !session_->alive(); }

// Opens the new session before giving up anything, so on failure the old session and State are
// left as they were. On success the old session is destroyed, and references got earlier from
// session() end with it.
bool WriterDocuments::reconnect(const WriterOptions& options, std::string& error) {
  std::unique_ptr<WriterSession> session = WriterSession::open(options, error);
  if (!session) return false;
  // Keeps the hidden setting, clears the lost flag and drops the last document and the word
  // selector, which belonged to the old connection. Doing this before the session is replaced
  // releases those references while the old session still exists.
  state_ = std::make_unique<State>(State{state_->hidden_documents, false, {}, {}});
  session_ = std::move(session);
  return true;
}

}  // namespace wordhost::writer
