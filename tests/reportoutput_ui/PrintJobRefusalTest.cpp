// What the user is told when the print system answers a job: the reason for each IPP status
// code, and the whole message for each outcome of a job.

#include "reportoutput/ui/PrintJobRefusal.h"

#include <gtest/gtest.h>

namespace {

// Each IPP status maps to a reason sentence. The two successful codes give an empty string.
// Several failures share one sentence: forbidden and not authorized give the same permission text,
// internal error and an unreachable print system the same connection text, and bad request and an
// unsupported document format the same general refusal.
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
        // All rows go through one EXPECT_EQ, so the trace is what names the failing row in gtest's
        // output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintJobRefusal::RefusalText(c.status), QString::fromUtf16(c.told));
    }
}

// AnswerText builds the message from the outcome, the report name and the printer name. Printing
// gives nothing, and Waiting gives the held-on-a-stopped-printer sentence. NotFound names the
// printer in its second line rather than using the status text, NoPrintSystem and Refused put the
// status reason on the second line, and NotRead gives the disk error. A printer reason, when
// present, is added on a last line after "プリンターの状態：".
TEST(PrintJobRefusalTest, WhatCameOfAJobIsToldWithTheReportAndThePrinter) {
    using Outcome = PrintQueue::Answer::Outcome;
    const struct {
        const char* name;
        // Each row's answer is given as outcome, IPP status, then the printer's reason; an empty
        // reason adds no state line.
        PrintQueue::Answer answer;
        const char16_t* told;
    } cases[] = {
        {"printing", {Outcome::Printing, 0, {}}, u""},
        {"waiting on a stopped printer",
         {Outcome::Waiting, 0, {}},
         u"「出納帳」をプリンター「事務室」に送りましたが、プリンターが停止しているため、まだ印刷されません。"
         u"プリンターが再開されると印刷されます。"},
        {"waiting, with the printer's reason",
         {Outcome::Waiting, 0, QStringLiteral("トナー交換中")},
         u"「出納帳」をプリンター「事務室」に送りましたが、プリンターが停止しているため、まだ印刷されません。"
         u"プリンターが再開されると印刷されます。\nプリンターの状態：トナー交換中"},
        {"no such printer",
         {Outcome::NotFound, 0x0406, {}},
         u"「出納帳」を印刷できませんでした。\nプリンター「事務室」が見つかりません。"},
        {"no print system",
         {Outcome::NoPrintSystem, 0x0502, {}},
         u"「出納帳」を印刷できませんでした。\n印刷システムに接続できませんでした。"},
        {"refused (cupsreject)",
         {Outcome::Refused, 0x0506, {}},
         u"「出納帳」の印刷はプリンター「事務室」に受け付けられませんでした。\n"
         u"プリンターが印刷を受け付けない設定になっています。"},
        {"refused, with the printer's reason",
         {Outcome::Refused, 0x0506, QStringLiteral("保守中")},
         u"「出納帳」の印刷はプリンター「事務室」に受け付けられませんでした。\n"
         u"プリンターが印刷を受け付けない設定になっています。\nプリンターの状態：保守中"},
        {"the job's file unreadable",
         {Outcome::NotRead, 0, {}},
         u"「出納帳」の印刷データを作れなかったため、プリンター「事務室」に送りませんでした。\n"
         u"ディスクの読み書きでエラーが起きました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are compared as std::string, so a mismatch prints the two messages as
        // readable text.
        EXPECT_EQ(PrintJobRefusal::AnswerText(c.answer, QStringLiteral("出納帳"), QStringLiteral("事務室"))
                      .toStdString(),
                  QString::fromUtf16(c.told).toStdString());
    }
}

} // namespace
