#pragma once
// The windows and reports name their fonts by the usual Japanese desktop face names
// ("ＭＳ Ｐゴシック", "ＭＳ 明朝", ...). These map to the Noto CJK
// fonts installed with the program: monospaced Gothic to Noto Sans Mono CJK JP,
// proportional Gothic to Noto Sans CJK JP, Mincho to Noto Serif CJK JP.

#include <QString>

/// Installs the substitutions once per process; later calls do nothing.
void InstallJapaneseFontSubstitutes();

namespace JapaneseFonts {
/// The proportional Gothic face the windows are drawn in.
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
/// The monospaced Gothic face of figures in columns.
inline const QString Gothic = QStringLiteral("ＭＳ ゴシック");
} // namespace JapaneseFonts
