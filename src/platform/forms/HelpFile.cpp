/*
 * Keeps the help file's path in a function-local static that SetHelpFile replaces, and builds the
 * caption and message shown when the file cannot be opened, with the path in native separators.
 */
#include "platform/forms/HelpFile.h"

#include <QDir>

namespace Forms {

namespace {

QString& helpFile() {
    static QString s_path;
    return s_path;
}

} // namespace

QString HelpFile() {
    return helpFile();
}

void SetHelpFile(const QString& i_rstPath) {
    helpFile() = i_rstPath;
}

QString HelpFileNotOpenedTitle() {
    return QStringLiteral("マニュアル表示エラー");
}

QString HelpFileNotOpenedText(const QString& i_rstPath) {
    return QStringLiteral("マニュアルを開けませんでした。\n"
                          "マニュアルを表示するプログラム（ブラウザーなど）が見つかりません。"
                          "次のファイルをブラウザーで直接開いてください。\n") +
           QDir::toNativeSeparators(i_rstPath);
}

} // namespace Forms
