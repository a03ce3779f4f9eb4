// Selecting the word at Writer's view cursor: Writer's own word boundaries (its break
// iterator over the paragraph, in the language of the text there), trailing punctuation
// dropped. Between words the next word is taken; after the last word of a paragraph the
// word before.
#pragma once

#include <com/sun/star/i18n/XBreakIterator.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace wordhost::writer {

class WordSelector {
 public:
  void select_word_at(const css::uno::Reference<css::uno::XComponentContext>& context,
                      const css::uno::Reference<css::text::XTextViewCursor>& cursor);

 private:
  css::uno::Reference<css::uno::XComponentContext> context_;
  css::uno::Reference<css::i18n::XBreakIterator> break_iterator_;
};

}  // namespace wordhost::writer
