// The half-width forms of what a Japanese input method types for numbers and dates: each
// folding changes its own characters and leaves every other one, the look-alike dashes and
// the long vowel mark among them, as typed.

#include "platform/HalfWidth.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Fold(char16_t (*i_fold)(char16_t), const QString& i_rstText) {
    QString folded;
    for (const QChar c : i_rstText)
        folded += QChar(i_fold(c.unicode()));
    return folded;
}

TEST(HalfWidthTest, EachFoldingChangesItsOwnCharactersOnly) {
    const QString typed = u"０１２３４５６７８９－−／ー‐―～ａ/-09年"_s;
    const struct {
        const char* name;
        char16_t (*fold)(char16_t);
        QString result;
    } cases[] = {
        {"digits", HalfWidth::Digit, u"0123456789－−／ー‐―～ａ/-09年"_s},
        {"digits and minus", HalfWidth::DigitOrMinus, u"0123456789--／ー‐―～ａ/-09年"_s},
        {"digits and slash", HalfWidth::DigitOrSlash, u"0123456789－−/ー‐―～ａ/-09年"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fold(c.fold, typed), c.result) << c.name;
    EXPECT_EQ(HalfWidth::DigitsAndMinus(typed), Fold(HalfWidth::DigitOrMinus, typed));
}

TEST(HalfWidthTest, EveryFullWidthAsciiCharacterAndTheMinusSignFoldAndNothingElse) {
    EXPECT_EQ(Fold(HalfWidth::Character, u"０９，．（）％－−／：Ａｚ￥　ー‐―〜、。「」年△"_s),
              u"09,.()%--/:Az￥　ー‐―〜、。「」年△"_s);
    // Every folding of the boxes is this one, limited to what the box takes.
    for (char16_t c = 0x20; c < 0xFFFF; ++c) {
        const char16_t folded = HalfWidth::Character(c);
        const bool digit = folded >= u'0' && folded <= u'9';
        EXPECT_EQ(HalfWidth::Digit(c), digit ? folded : c);
        EXPECT_EQ(HalfWidth::DigitOrMinus(c), digit || folded == u'-' ? folded : c);
        EXPECT_EQ(HalfWidth::DigitOrSlash(c), digit || folded == u'/' ? folded : c);
    }
}

} // namespace
