#include "platform/forms/JapaneseQtTexts.h"

#include "platform/forms/JapanesePrintTexts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallJapaneseQtTexts() {
    static bool s_installed = false;
    static bool s_tried = false;
    if (s_tried) return s_installed;
    s_tried = true;

    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);

    // The translator lives as long as the application that owns it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("KM: Qt's Japanese texts (qtbase_ja.qm) are not installed; the toolkit's dialogs stay in "
                 "English");
        delete translator;
        return false;
    }
    s_installed = QCoreApplication::installTranslator(translator);
    if (s_installed) InstallJapanesePrintTexts();
    return s_installed;
}

namespace {

// The file list's size and date columns in the default (Japanese) locale.
class JapaneseFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& i_rIndex, int i_inRole) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || i_inRole != Qt::DisplayRole) return QIdentityProxyModel::data(i_rIndex, i_inRole);
        const QModelIndex source = mapToSource(i_rIndex);
        switch (i_rIndex.column()) {
        case 1: // size
            return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
        case 3: // date modified
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(i_rIndex, i_inRole);
        }
    }
};

} // namespace

void ShowJapaneseFileDetails(QFileDialog* io_obDialog) {
    if (!io_obDialog) return;
    io_obDialog->setOption(QFileDialog::DontUseNativeDialog);
    io_obDialog->setProxyModel(new JapaneseFileDetails(io_obDialog));
}
