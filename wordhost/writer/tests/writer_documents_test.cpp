// The document commands against a headless Writer: word boundaries and moves at the view
// cursor, replacing the selection in a stored document, the translation list in the phonetic
// font, line moves, and a document opened read-only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "support/headless_writer.h"
#include "wordhost/writer/uno_text.h"
#include "wordhost/writer/writer_documents.h"

namespace wordhost::writer {
namespace {

namespace uno = css::uno;
using ::testing::HasSubstr;
using testing::HeadlessWriter;
using ::testing::Not;

// The positions used below count characters in this sentence: "would" starts at 2, "like" at 8,
// "a" at 13, "big" at 15, "house" at 19, the full stop is at 24 and the end at 25.
constexpr char kSentence[] = "I would like a big house.";

struct Step {
  DocumentMove move;
  int count;
};

class SentenceDocument : public ::testing::Test {
 protected:
  // make_document closes what it stored, so the document is opened again through the class under
  // test. That also gives it the URL by which find_document looks it up.
  void SetUp() override {
    auto session = writer_.open();
    path_ = writer_.dir().file("house.odt");
    testing::make_document(*session, path_, kSentence);
    documents_ = std::make_unique<WriterDocuments>(std::move(session), true);
    ASSERT_EQ(documents_->open_document(QString::fromStdString(path_)), kHostOk);
  }

  // From the start of the document, through the steps, then the word there.
  QString word_after(std::initializer_list<Step> steps) {
    to_start();
    // The results of the moves are ignored on purpose, as some cases run past the end of the
    // document.
    for (const Step& step : steps) documents_->move(step.move, step.count);
    documents_->select_word();
    return documents_->selected_text();
  }

  // The view cursor collapsed, that many characters from the start.
  void place_cursor(int position) {
    // Sets Writer's own view cursor instead of calling move, so select_word can be tested at
    // places that word moves do not reach, such as the middle of a word.
    const auto document = testing::find_document(documents_->session(), path_);
    uno::Reference<css::text::XTextViewCursor> cursor =
        uno::Reference<css::text::XTextViewCursorSupplier>(document->getCurrentController(), uno::UNO_QUERY_THROW)
            ->getViewCursor();
    // Passing false moves without extending a selection, here and in goRight.
    cursor->gotoStart(false);
    cursor->goRight(static_cast<sal_Int16>(position), false);
  }

  // Selecting everything first makes the start reachable from anywhere in one step: a move left
  // out of a selection begins by going to its start, which here is 0.
  void to_start() {
    documents_->select_all();
    documents_->move(DocumentMove::word_left, 1);
  }

  HeadlessWriter writer_;
  std::string path_;
  std::unique_ptr<WriterDocuments> documents_;
};

TEST_F(SentenceDocument, TheWordAtTheCursorFollowsWordMoves) {
  EXPECT_TRUE(documents_->has_document());
  const struct {
    std::initializer_list<Step> steps;
    const char* word;
  } cases[] = {
      {{}, "I"},
      {{{DocumentMove::word_right, 5}}, "house"},
      {{{DocumentMove::word_right, 1}, {DocumentMove::word_right, 1}}, "like"},
      {{{DocumentMove::word_right, 4}, {DocumentMove::word_left, 1}}, "a"},
      {{{DocumentMove::word_right, 9}}, "house"},  // at the end: the word before, without "."
      {{{DocumentMove::word_right, 9}, {DocumentMove::word_left, 2}}, "big"},
  };
  // In the last case nine steps right run into the end at 25; the two steps left then go to 19 and
  // 15, where "big" starts. The full stop does not count as a word of its own.
  for (const auto& test : cases) EXPECT_EQ(word_after(test.steps).toStdString(), test.word);
}

TEST_F(SentenceDocument, TheWordAtEachPlaceOfTheCursor) {
  const struct {
    int position;
    const char* word;
  } cases[] = {{0, "I"},  {1, "I"},    {2, "would"},  {4, "would"},  {7, "would"}, {8, "like"},
               {14, "a"}, {15, "big"}, {19, "house"}, {24, "house"}, {25, "house"}};
  // Between words the one just before the cursor wins: 7 is the end of "would" and gives "would",
  // while 8 already gives "like". At 25, behind the full stop, it is still "house".
  for (const auto& test : cases) {
    place_cursor(test.position);
    documents_->select_word();
    EXPECT_EQ(documents_->selected_text().toStdString(), test.word) << "at " << test.position;
  }
}

TEST_F(SentenceDocument, MovesReportWhetherTheyMoved) {
  to_start();
  // At the start there is nothing to the left or above, so both moves report false.
  EXPECT_FALSE(documents_->move(DocumentMove::word_left, 1));
  EXPECT_FALSE(documents_->move(DocumentMove::line_up, 1));
  // The two steps go from 0 to 2 and on to 8.
  EXPECT_TRUE(documents_->move(DocumentMove::word_right, 2));
  EXPECT_EQ(documents_->insertion_point(), 8);
  // A move that cannot make all its steps still reports true if it moved at all; it stops at the
  // end, 25. Trying again from there reports false, and so does a count of zero.
  EXPECT_TRUE(documents_->move(DocumentMove::word_right, 100));
  EXPECT_EQ(documents_->insertion_point(), 25);
  EXPECT_FALSE(documents_->move(DocumentMove::word_right, 1));
  EXPECT_FALSE(documents_->move(DocumentMove::word_right, 0));

  // A selected word: leaving it to the left is the first step; a move right starts from it.
  EXPECT_EQ(word_after({{DocumentMove::word_right, 4}}).toStdString(), "big");
  // "big" is selected from 15 to 18, and the single step is used up by going to 15.
  EXPECT_TRUE(documents_->move(DocumentMove::word_left, 1));
  EXPECT_EQ(documents_->insertion_point(), 15);
  documents_->select_word();
  // The same selection with two steps: first to 15, then to "a" at 13.
  EXPECT_TRUE(documents_->move(DocumentMove::word_left, 2));
  EXPECT_EQ(documents_->insertion_point(), 13);
  documents_->select_word();
  // From the selected "a" the steps lead to 15 and then 19, so moving right spends no step on
  // leaving the selection.
  EXPECT_TRUE(documents_->move(DocumentMove::word_right, 2));
  EXPECT_EQ(documents_->insertion_point(), 19);
}

TEST_F(SentenceDocument, InsertReplacesTheSelectionInTheStoredDocument) {
  ASSERT_EQ(word_after({{DocumentMove::word_right, 5}}).toStdString(), "house");
  documents_->insert_text(QString::fromUtf8("Gebäude"));
  // The insert leaves nothing selected and the cursor behind the new text: 19 plus the 7 letters
  // of "Gebäude" is 26. The next insert therefore continues there instead of replacing it.
  EXPECT_EQ(documents_->selected_text(), QString());
  EXPECT_EQ(documents_->insertion_point(), 26);
  documents_->insert_text(QStringLiteral(" or a flat"));

  const auto document = testing::find_document(documents_->session(), path_);
  ASSERT_TRUE(document.is());
  testing::store(document);
  const std::string content = testing::odt_content(path_);
  EXPECT_THAT(content, HasSubstr("I would like a big Gebäude or a flat."));
  // Shows that the selected word was replaced and not merely pushed along.
  EXPECT_THAT(content, Not(HasSubstr("house")));
}

TEST_F(SentenceDocument, PasteInsertsWhatWasCopied) {
  ASSERT_EQ(word_after({{DocumentMove::word_right, 4}}).toStdString(), "big");
  const auto document = testing::find_document(documents_->session(), path_);
  ASSERT_TRUE(document.is());
  // The copy goes through Writer's own command, which needs the frame and takes the selection that
  // word_after left there.
  const uno::Reference<uno::XInterface> frame = document->getCurrentController()->getFrame();
  testing::dispatch(documents_->session(), frame, ".uno:Copy");
  // Collapses the selection as well, so that the paste inserts at 0 and replaces nothing.
  to_start();
  documents_->paste();
  // Writer's smart paste puts a space between the pasted word and the next.
  EXPECT_EQ(testing::document_text(document).toStdString(), std::string("big ") + kSentence);
}

TEST(WriterDocuments, TranslationListInThePhoneticFont) {
  // Its constructor points HOME at the temporary directory. The font has to be in .fonts there
  // before writer.open(), so that Writer finds it when it starts.
  HeadlessWriter writer;
  // The phonetic font installed for Writer as setup installs it for the user.
  std::filesystem::create_directories(writer.dir().file(".fonts"));
  std::filesystem::copy_file(PARLINO_PHONETIC_FONT, writer.dir().file(".fonts/ZudidIduvidez.ttf"));
  // cp1252: "Haus" TAB the phonetic codes 0x81 0x8D 0x83 (ə ɪ ʃ), "Häuser".
  writer.dir().write("list.txt", "Haus\t\x81\x8D\x83\r\nH\xE4user\r\n");
  WriterDocuments documents(writer.open(), true);
  documents.new_document();
  ASSERT_TRUE(documents.has_document());
  ASSERT_EQ(documents.insert_file(QString::fromStdString(writer.dir().file("list.txt"))), kHostOk);
  // The font settings that follow apply to the selection, so the whole list has to be selected
  // first.
  documents.select_all();
  documents.set_font_size(28);
  documents.set_line_wrap(true);
  documents.set_font_family(QStringLiteral("Zudid Iduvidez"));

  // Writer holds the IPA symbols; reading gives their codes back.
  EXPECT_EQ(documents.selected_text(), QString::fromUtf16(u"Haus\t\u0081\u008D\u0192\r\nHäuser\r\n"));
  // A new document has no URL to search for, but it is the sole text document open in this Writer.
  const auto document = testing::only_text_document(documents.session());
  ASSERT_TRUE(document.is());
  // The byte 0x83 reads back above as U+0192, its cp1252 character, while Writer itself holds
  // U+0283. Line ends differ too: a line feed here, carriage return and line feed in the selected
  // text.
  EXPECT_EQ(testing::document_text(document), QString::fromUtf16(u"Haus\t\u0259\u026A\u0283\nHäuser\n"));
  // The selection made by select_all still stands, and the view cursor gives the character
  // properties of that range.
  uno::Reference<css::beans::XPropertySet> selection(
      uno::Reference<css::text::XTextViewCursorSupplier>(document->getCurrentController(), uno::UNO_QUERY_THROW)
          ->getViewCursor(),
      uno::UNO_QUERY_THROW);
  EXPECT_EQ(from_uno(selection->getPropertyValue("CharFontName").get<rtl::OUString>()).toStdString(), "Zudid Iduvidez");
  EXPECT_EQ(selection->getPropertyValue("CharHeight").get<float>(), 28.0F);
  // Writer draws the list with the phonetic font itself, not a substitute.
  const std::string pdf = writer.dir().file("list.pdf");
  testing::export_pdf(document, pdf);
  // The plus sign follows the tag that marks an embedded subset of a font. ElementsAre with a
  // single matcher also fails if a second font turns up.
  EXPECT_THAT(testing::pdf_fonts(pdf), ::testing::ElementsAre(HasSubstr("+ZudidIduvidez-Regular")));

  EXPECT_EQ(documents.insert_file(QString::fromStdString(writer.dir().file("missing.txt"))), kFileNotReadable);
}

TEST(WriterDocuments, LineMoves) {
  HeadlessWriter writer;
  auto session = writer.open();
  const std::string path = writer.dir().file("lines.odt");
  // Each paragraph is short enough to be one line, so line moves go from paragraph to paragraph:
  // "one" at 0, "two" at 4, "three" at 8.
  testing::make_document(*session, path, QStringLiteral("one\ntwo\nthree"));
  WriterDocuments documents(std::move(session), true);
  ASSERT_EQ(documents.open_document(QString::fromStdString(path)), kHostOk);
  EXPECT_EQ(documents.insertion_point(), 0);
  EXPECT_FALSE(documents.move(DocumentMove::line_up, 1));
  EXPECT_TRUE(documents.move(DocumentMove::line_down, 1));
  documents.select_word();
  EXPECT_EQ(documents.selected_text().toStdString(), "two");
  EXPECT_TRUE(documents.move(DocumentMove::line_down, 1));  // from the selection's end
  documents.select_word();
  EXPECT_EQ(documents.selected_text().toStdString(), "three");
  // There are just two lines above, so the move stops on the first one and still reports true.
  EXPECT_TRUE(documents.move(DocumentMove::line_up, 3));
  documents.select_word();
  EXPECT_EQ(documents.selected_text().toStdString(), "one");
  // Down on the last line goes to its end; from there nothing moves.
  EXPECT_TRUE(documents.move(DocumentMove::line_down, 9));
  // 13 is the end of the text: 3 + 1 + 3 + 1 + 5, with a paragraph break counting as one.
  EXPECT_EQ(documents.insertion_point(), 13);
  EXPECT_FALSE(documents.move(DocumentMove::line_down, 1));
}

TEST(WriterDocuments, ReadOnlyDocumentTakesNoText) {
  HeadlessWriter writer;
  auto session = writer.open();
  const std::string path = writer.dir().file("locked.odt");
  testing::make_document(*session, path, kSentence);
  // Loaded before the session is moved away, so WriterDocuments starts with the document already
  // open and is not asked to open it.
  const auto document = testing::load_read_only(*session, path);
  WriterDocuments documents(std::move(session), true);
  // An open read-only document does not count as a document to work on, yet selecting and reading
  // a word still succeed below.
  EXPECT_FALSE(documents.has_document());
  documents.select_word();
  EXPECT_EQ(documents.selected_text().toStdString(), "I");
  documents.insert_text(QStringLiteral("We"));
  documents.paste();
  documents.set_font_family(QStringLiteral("Zudid Iduvidez"));
  // Insert, paste and font change return no error, so the test compares the text, both in the open
  // document and in the stored file.
  EXPECT_EQ(testing::document_text(document).toStdString(), kSentence);
  EXPECT_THAT(testing::odt_content(path), HasSubstr(kSentence));
}

TEST(WriterDocuments, NoDocumentNoText) {
  HeadlessWriter writer;
  // The session is running but no document is open, and the commands must do nothing rather than
  // throw.
  WriterDocuments documents(writer.open(), true);
  EXPECT_FALSE(documents.has_document());
  EXPECT_FALSE(documents.move(DocumentMove::word_right, 1));
  documents.select_word();
  EXPECT_EQ(documents.selected_text(), QString());
  documents.insert_text(QStringLiteral("lost"));
  EXPECT_EQ(documents.open_document(QString::fromStdString(writer.dir().file("missing.odt"))), kFileNotReadable);
  EXPECT_FALSE(documents.has_document());
  // A file that cannot be opened must not be mistaken for a Writer that has gone away.
  EXPECT_FALSE(documents.writer_lost());
}

}  // namespace
}  // namespace wordhost::writer
