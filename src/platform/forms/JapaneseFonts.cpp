/*
 * Registers Qt font substitutions, once per process, from the Japanese desktop face names to the
 * three Noto CJK families. Each face is registered in both its full-width and its ASCII spelling.
 */
#include "platform/forms/JapaneseFonts.h"

#include <QFont>
#include <QString>

#include <mutex>

void InstallJapaneseFontSubstitutes() {
    static std::once_flag once;
    std::call_once(once, [] {
        const QString mono = QStringLiteral("Noto Sans Mono CJK JP");
        const QString sans = QStringLiteral("Noto Sans CJK JP");
        const QString serif = QStringLiteral("Noto Serif CJK JP");
        struct Pair {
            const char16_t* face;
            // A reference suffices here: it binds to the lambda's local strings, which outlive the
            // array and the loop.
            const QString& font;
        } pairs[] = {
            {u"ＭＳ ゴシック", mono}, {u"MS Gothic", mono},    {u"ＭＳ Ｐゴシック", sans},
            {u"MS PGothic", sans},    {u"MS UI Gothic", sans}, {u"ＭＳ 明朝", serif},
            {u"MS Mincho", serif},    {u"ＭＳ Ｐ明朝", serif}, {u"MS PMincho", serif},
        };
        for (const Pair& p : pairs)
            QFont::insertSubstitution(QString::fromUtf16(p.face), p.font);
    });
}
