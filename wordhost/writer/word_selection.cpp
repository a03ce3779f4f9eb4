/*
 * Finds the word at the view cursor and selects it. A separate model cursor reads the paragraph
 * and turns the view cursor's place into a character offset, the break iterator finds the word
 * around that offset, and the model cursor then walks to it. The view cursor is moved only in the
 * last step, so it stays put when there is no word.
 */
#include "wordhost/writer/word_selection.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/i18n/BreakIterator.hpp>
#include <com/sun/star/i18n/WordType.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>

#include <QChar>
#include <algorithm>

namespace wordhost::writer {
namespace {

namespace uno = css::uno;

// goRight takes at most 32767 characters at a time.
void go_right(const css::uno::Reference<css::text::XParagraphCursor>& cursor, sal_Int32 characters, bool expand) {
  // 40000 characters are done in two steps, 32767 and then 7233; zero or less moves nothing.
  for (; characters > 0; characters -= SAL_MAX_INT16) {
    cursor->goRight(static_cast<sal_Int16>(std::min<sal_Int32>(characters, SAL_MAX_INT16)), expand);
  }
}

bool is_word_character(sal_Unicode character) { return QChar(character).isLetterOrNumber(); }

// The word boundary at offset, its trailing non-word characters dropped; empty when there is
// no word character there.
css::i18n::Boundary trimmed_word(const css::uno::Reference<css::i18n::XBreakIterator>& words,
                                 const rtl::OUString& paragraph, sal_Int32 offset, const css::lang::Locale& locale) {
  // The final true prefers the word ahead when the offset lies between two words.
  css::i18n::Boundary word =
      words->getWordBoundary(paragraph, offset, locale, css::i18n::WordType::DICTIONARY_WORD, true);
  while (word.endPos > word.startPos && !is_word_character(paragraph[word.endPos - 1])) --word.endPos;
  return word;
}

}  // namespace

void WordSelector::select_word_at(const uno::Reference<uno::XComponentContext>& context,
                                  const uno::Reference<css::text::XTextViewCursor>& cursor) {
  // The iterator is kept between calls but belongs to one context, so a different context needs a
  // new one.
  if (context != context_ || !break_iterator_.is()) {
    break_iterator_ = css::i18n::BreakIterator::create(context);
    context_ = context;
  }
  uno::Reference<css::text::XParagraphCursor> paragraph_cursor(
      cursor->getText()->createTextCursorByRange(cursor->getStart()), uno::UNO_QUERY_THROW);
  css::lang::Locale locale;
  uno::Reference<css::beans::XPropertySet>(paragraph_cursor, uno::UNO_QUERY_THROW)->getPropertyValue("CharLocale") >>=
      locale;
  paragraph_cursor->gotoStartOfParagraph(true);
  // The cursor now spans from the paragraph's start to the view cursor, so the length of its text
  // is the offset.
  const sal_Int32 offset = paragraph_cursor->getString().getLength();
  paragraph_cursor->collapseToStart();
  paragraph_cursor->gotoEndOfParagraph(true);
  const rtl::OUString paragraph = paragraph_cursor->getString();

  css::i18n::Boundary word = trimmed_word(break_iterator_, paragraph, offset, locale);
  // With the cursor at the end of "big house", offset 9, there is nothing ahead; offset 8 gives
  // the word from 4 to 9.
  if (word.endPos <= word.startPos && offset > 0) {
    word = trimmed_word(break_iterator_, paragraph, offset - 1, locale);
  }
  if (word.endPos <= word.startPos) return;
  paragraph_cursor->collapseToStart();
  // For the word from 4 to 9: four characters without selecting, then five with.
  go_right(paragraph_cursor, word.startPos, false);
  go_right(paragraph_cursor, word.endPos - word.startPos, true);
  cursor->gotoRange(paragraph_cursor.get(), false);
}

}  // namespace wordhost::writer
