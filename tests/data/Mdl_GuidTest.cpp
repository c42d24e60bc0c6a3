/*
 * Checks the key helpers. NewGuid must give braced upper-case keys in the 8-4-4-4-12 hexadecimal
 * form, each differing from the one before and from ZeroGuid. IsGuid judges a text by its length
 * alone. IsZeroGuid accepts a Value only when it holds exactly the ZeroGuid text.
 */
#include "data/Mdl_Guid.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {

TEST(Mdl_GuidTest, NewGuidGivesDistinctBracedUpperCaseKeys) {
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QString previous = Mdl_Guid::NewGuid();
    for (int i = 0; i < 1000; ++i) {
        const QString next = Mdl_Guid::NewGuid();
        ASSERT_TRUE(form.match(next).hasMatch()) << next.toStdString();
        // Only consecutive keys are compared, so this catches a key repeated from one call to the
        // next, not a repeat anywhere among the thousand.
        ASSERT_NE(next, previous);
        ASSERT_NE(next, Mdl_Guid::ZeroGuid());
        previous = next;
    }
}

TEST(Mdl_GuidTest, IsGuidLooksAtTheLengthAlone) {
    struct Case {
        QString text;
        bool expected;
    };
    // Thirty-eight spaces pass while 37 or 39 letters fail, so the content is never read: 38 is 36
    // characters of digits and dashes plus the two braces.
    const Case cases[] = {
        {QString(38, u' '), true},  {Mdl_Guid::ZeroGuid(), true}, {QString(37, u'A'), false},
        {QString(39, u'A'), false}, {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mdl_Guid::IsGuid(c.text), c.expected) << c.text.toStdString();
}

TEST(Mdl_GuidTest, IsZeroGuidWantsTheExactText) {
    struct Case {
        const char* name;
        Value value;
        bool expected;
    };
    // Surrounding spaces, missing braces, a key differing in its last digit, Null, Empty and the
    // number 0 all fail; the cases show the match is on the exact text.
    const Case cases[] = {
        {"zero GUID text", Value(Mdl_Guid::ZeroGuid()), true},
        {"leading space", Value(u' ' + Mdl_Guid::ZeroGuid()), false},
        {"trailing space", Value(Mdl_Guid::ZeroGuid() + u' '), false},
        {"without braces", Value(Mdl_Guid::ZeroGuid().mid(1, 36)), false},
        {"another key", Value(u"{00000000-0000-0000-0000-000000000001}"), false},
        {"Null", Value::null(), false},
        {"Empty", Value(), false},
        {"the number 0", Value(int32_t(0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mdl_Guid::IsZeroGuid(c.value), c.expected) << c.name;
}

} // namespace
