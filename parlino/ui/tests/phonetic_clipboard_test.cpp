// Copying an entry with phonetic codes puts real IPA symbols on the clipboard, and pasting
// them back gives the codes again.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "parlino/phonetic/phonetic.h"
#include "parlino/ui/phonetic_clipboard.h"
#include "platform/ui/services.h"

namespace parlino::ui {
namespace {

// The text and its expected Unicode form grow in step over the whole table, so one wrong mapping
// in either direction fails a comparison below.
TEST(PhoneticClipboard, EveryPhoneticCodeLeavesAsItsSymbolAndComesBack) {
  std::string text = "house [";
  std::u32string expected = U"house [";
  for (const phonetic::PhoneticSymbol& symbol : phonetic::PhoneticTable()) {
    text.push_back(static_cast<char>(symbol.code));
    expected.push_back(symbol.ipa);
  }
  // Ordinary bytes above ASCII take part too: 0xE4 is ä, and 0x80 is the euro sign, which lies
  // outside Latin-1.
  text += "] \xE4\x80";
  expected += U"] \u00E4\u20AC";
  EXPECT_EQ(PhoneticTextToUnicode(text), expected);
  EXPECT_EQ(UnicodeToPhoneticText(expected), text);
  // A character with no byte to stand for it turns into a question mark.
  EXPECT_EQ(UnicodeToPhoneticText(U"\u4E00"), "?");
}

TEST(PhoneticClipboard, InstalledItConvertsWhatTheClipboardCarries) {
  InstallPhoneticClipboard();
  const auto schwa = phonetic::CodeOfSymbol(U'\u0259');
  ASSERT_TRUE(schwa.has_value());
  const std::string text = std::string("h") + static_cast<char>(*schwa) + "us";
  ASSERT_TRUE(platform::ui::set_clipboard_text(text));
  // Qt's own clipboard must carry the Unicode symbol, while the platform's reader gives the code
  // back.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("h\u0259us"));
  EXPECT_EQ(platform::ui::clipboard_text(), std::optional<std::string>(text));
  // Replaces the installed conversion with an empty one, so that it does not outlast this test.
  platform::ui::set_clipboard_text_conversion({});
}

}  // namespace
}  // namespace parlino::ui
