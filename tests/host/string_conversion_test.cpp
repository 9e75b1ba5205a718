/*
 * Checks the JNI helper's conversions between UTF-8 and UTF-16, and what the helper answers when
 * no Java VM is set. One case type serves both directions: the decoding test feeds utf8 and
 * expects utf16, the encoding test does the reverse. Bad input must become U+FFFD in place, with
 * the text around it kept.
 */
#include <gtest/gtest.h>

#include "platform/jni/jni_helper.h"

namespace {

using engine::jni::utf16ToUtf8;
using engine::jni::utf8ToUtf16;

// The texts are string objects, not pointers, so that the row with an embedded NUL keeps its
// length of 3.
struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf8ToUtf16, DecodesValidAndReplacesEachBadSequence) {
  // The number of U+FFFD matters. A sequence that is merely cut short gives one for all its bytes,
  // so F0 9F A6 at the end gives one. A sequence ruled out by its second byte gives one per byte,
  // so E0 80 AF gives three. The byte that breaks a sequence is decoded afresh: C3 C3 A9 gives
  // U+FFFD, then U+00E9.
  const Utf8Case cases[] = {
      {"ascii", "https://a.b/?q=1", u"https://a.b/?q=1"},
      {"empty", "", u""},
      {"two-byte", "caf\xc3\xa9", u"caf\u00e9"},
      {"three-byte", "\xe2\x82\xac", u"\u20ac"},
      {"four-byte", "\xf0\x9f\xa6\x8a", u"\U0001F98A"},
      {"highest code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
      {"overlong four-byte", "\xf0\x82\x82\xac", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80x", u"\uFFFD\uFFFD\uFFFDx"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead F5", "\xf5\x80", u"\uFFFD\uFFFD"},
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"truncated at end", "ab\xf0\x9f\xa6", u"ab\uFFFD"},
      {"truncated before ascii", "\xe2\x82x", u"\uFFFDx"},
      {"truncated before lead", "\xc3\xc3\xa9", u"\uFFFD\u00e9"},
      {"byte FF", "\xff", u"\uFFFD"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
  }
}

TEST(Utf16ToUtf8, CombinesPairsAndReplacesLoneSurrogates) {
  const Utf8Case cases[] = {
      {"ascii", "abc", u"abc"},
      {"two and three byte", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
      {"surrogate pair", "\xf0\x9f\xa6\x8a", u"\U0001F98A"},
      {"lone high at end", "a\xef\xbf\xbd", std::u16string(u"a") + char16_t(0xD83E)},
      {"lone high before ascii", "\xef\xbf\xbdz", std::u16string{char16_t(0xD83E), u'z'}},
      {"lone low", "\xef\xbf\xbd", std::u16string(1, char16_t(0xDD8A))},
      {"reversed pair", "\xef\xbf\xbd\xef\xbf\xbd",
       std::u16string{char16_t(0xDD8A), char16_t(0xD83E)}},
      {"U+FFFF", "\xef\xbf\xbf", u"\uFFFF"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(StringConversion, ValidTextRoundTrips) {
  // Holds characters of one, two, three and four bytes, up to U+10FFFF.
  const std::string text = "L\xc3\xa9o \xf0\x9f\xa6\x8a \xe2\x82\xac \xf4\x8f\xbf\xbf";
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
}

TEST(JniHelper, NoVmMeansNoEnvironmentAndNoMethod) {
  engine::jni::setJavaVM(nullptr);
  EXPECT_EQ(engine::jni::currentEnv(), nullptr);
  engine::jni::StaticMethodInfo info;
  EXPECT_FALSE(engine::jni::getStaticMethodInfo(info, "com/social/Web/WebOp", "openPage",
                                                "(Ljava/lang/String;)V"));
  EXPECT_EQ(info.env, nullptr);
  EXPECT_EQ(engine::jni::jstringToUtf8(nullptr, nullptr), "");
  EXPECT_FALSE(engine::jni::clearPendingException(nullptr));
}

}  // namespace
