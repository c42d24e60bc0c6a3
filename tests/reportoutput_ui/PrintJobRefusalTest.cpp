// What the user is told when the print system answers a job with an IPP status code.

#include "reportoutput/ui/PrintJobRefusal.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintJobRefusalTest, EachAnswerOfThePrintSystemIsToldInJapaneseAndASuccessIsNot) {
    const struct {
        const char* name;
        int status;
        const char16_t* told;
    } cases[] = {
        {"successful-ok", 0x0000, u""},
        {"successful-ok-ignored-or-substituted", 0x0001, u""},
        {"not accepting jobs (cupsreject)", 0x0506, u"プリンターが印刷を受け付けない設定になっています。"},
        {"no such printer", 0x0406, u"プリンターが見つかりません。"},
        {"forbidden", 0x0401, u"このプリンターで印刷する許可がありません。"},
        {"not authorized", 0x0403, u"このプリンターで印刷する許可がありません。"},
        {"no print system to reach", 0x0502, u"印刷システムに接続できませんでした。"},
        {"internal error", 0x0500, u"印刷システムに接続できませんでした。"},
        {"bad request", 0x0400, u"印刷システムが印刷を受け付けませんでした。"},
        {"document format not supported", 0x040A, u"印刷システムが印刷を受け付けませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintJobRefusal::RefusalText(c.status), QString::fromUtf16(c.told));
    }
}

} // namespace
