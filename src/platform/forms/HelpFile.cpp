#include "platform/forms/HelpFile.h"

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

} // namespace Forms
