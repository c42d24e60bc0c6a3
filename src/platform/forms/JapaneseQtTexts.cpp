#include "platform/forms/JapaneseQtTexts.h"

#include "platform/forms/JapanesePrintTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>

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
        InstallJapanesePrintTexts();
        return false;
    }
    s_installed = QCoreApplication::installTranslator(translator);
    // After the catalogue, so that the print dialog's texts are looked up here first.
    InstallJapanesePrintTexts();
    return s_installed;
}

namespace {

// Whole numbers of pixels of a text in a view's font, with the room a header section
// leaves around its text.
int sectionWidthFor(const QWidget* i_obView, const QStringList& i_rastSamples) {
    const QFontMetrics metrics(i_obView->font());
    int widest = 0;
    for (const QString& sample : i_rastSamples)
        widest = std::max(widest, metrics.horizontalAdvance(sample));
    const int margin = i_obView->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, i_obView);
    return widest + 4 * std::max(margin, 4);
}

// On the dialog's first showing: widens the dialog, within the screen, until the name's
// least width and the other columns fit beside the places list.
class FitFileColumnsOnShow : public QObject {
public:
    FitFileColumnsOnShow(QWidget* i_obDialog, QTreeView* i_obView, int i_inOthers, int i_inLeastName)
        : QObject(i_obDialog), m_dialog(i_obDialog), m_view(i_obView), m_others(i_inOthers),
          m_leastName(i_inLeastName) {}

    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override {
        if (i_obWatched != m_dialog || i_obEvent->type() != QEvent::Show) return false;
        m_dialog->removeEventFilter(this);
        const int scrollBar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
        const int viewport = m_view->viewport()->width();
        int wanted = m_dialog->width() - viewport + m_leastName + m_others + scrollBar;
        if (const QScreen* screen = m_dialog->screen())
            wanted = std::min(wanted, screen->availableGeometry().width());
        const int widened = std::max(0, wanted - m_dialog->width());
        if (widened > 0) m_dialog->resize(m_dialog->width() + widened, m_dialog->height());
        return false;
    }

private:
    QWidget* m_dialog;
    QTreeView* m_view;
    int m_others;
    int m_leastName;
};

// The file list's size, type and date columns in the default (Japanese) locale.
class JapaneseFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& i_rIndex, int i_inRole) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || i_inRole != Qt::DisplayRole) return QIdentityProxyModel::data(i_rIndex, i_inRole);
        const QModelIndex source = mapToSource(i_rIndex);
        switch (i_rIndex.column()) {
        case 1: // size
            return files->isDir(source) ? QString() : JapaneseFileSize(files->size(source));
        case 2: // type
            return JapaneseFileType(files->fileInfo(source));
        case 3: // date modified
            return JapaneseFileDate(files->lastModified(source));
        default:
            return QIdentityProxyModel::data(i_rIndex, i_inRole);
        }
    }
};

// Catches, application-wide, the file dialogs that open over one window before they are
// first shown, while the window lives.
class JapaneseDetailsOver : public QObject {
public:
    explicit JapaneseDetailsOver(QWidget* i_obOwner) : QObject(i_obOwner), m_owner(i_obOwner) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override {
        // A widget is polished once, just before it is first shown.
        if (i_obEvent->type() != QEvent::Polish) return false;
        auto* dialog = qobject_cast<QFileDialog*>(i_obWatched);
        if (dialog && isOver(dialog)) ShowJapaneseFileDetails(dialog);
        return false;
    }

private:
    // A dialog is a window of its own: its owner is found among its parents.
    bool isOver(const QObject* i_obDialog) const {
        for (const QObject* parent = i_obDialog->parent(); parent; parent = parent->parent()) {
            if (parent == m_owner) return true;
        }
        return false;
    }

    QWidget* m_owner;
};

} // namespace

void ShowJapaneseFileDetailsOver(QWidget* io_obOwner) {
    if (io_obOwner && QCoreApplication::instance()) new JapaneseDetailsOver(io_obOwner);
}

QString JapaneseFileSize(qint64 i_loBytes) {
    // "KB", "MB" as Japanese users read them, not "KiB".
    return QLocale(QLocale::Japanese, QLocale::Japan)
        .formattedDataSize(i_loBytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString JapaneseFileType(const QFileInfo& i_rInfo) {
    if (i_rInfo.isDir()) return QStringLiteral("フォルダー");
    const QString suffix = i_rInfo.suffix();
    if (suffix.isEmpty()) return QStringLiteral("ファイル");
    return suffix.toUpper() + QStringLiteral(" ファイル");
}

QString JapaneseFileDate(const QDateTime& i_rdtModified) {
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(i_rdtModified, QLocale::ShortFormat);
}

void ShowJapaneseFileDetails(QFileDialog* io_obDialog) {
    if (!io_obDialog) return;
    io_obDialog->setOption(QFileDialog::DontUseNativeDialog);
    io_obDialog->setProxyModel(new JapaneseFileDetails(io_obDialog));

    // The detail list sizes its columns for short English texts; the Japanese ones are
    // measured on the widest texts they can take, without reading the folder's rows.
    auto* view = io_obDialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    // Four digits and a decimal ("1023.9 MB"), and a date of two-digit month, day and hour.
    const qint64 kWidestSize = Q_INT64_C(1023) * 1024 * 1024 + 943718;
    const QDateTime widestDate(QDate(2000, 12, 28), QTime(23, 58));
    const int size = sectionWidthFor(
        view, {JapaneseFileSize(kWidestSize), header->model()->headerData(1, Qt::Horizontal).toString()});
    const int type = sectionWidthFor(
        view, {JapaneseFileType(QFileInfo(QStringLiteral("/nonexistent/a.xlsx"))),
               QStringLiteral("フォルダー"), header->model()->headerData(2, Qt::Horizontal).toString()});
    const int date = sectionWidthFor(
        view, {JapaneseFileDate(widestDate), header->model()->headerData(3, Qt::Horizontal).toString()});
    header->resizeSection(1, size);
    header->resizeSection(2, type);
    header->resizeSection(3, date);
    // The name takes what the other columns leave, so that the date stays in view as the
    // dialog is resized; on its first showing the dialog is widened, within the screen,
    // until a long name has room too.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    io_obDialog->installEventFilter(new FitFileColumnsOnShow(
        io_obDialog, view, size + type + date,
        sectionWidthFor(view, {QStringLiteral("会計データ_2026年度_バックアップ.txt")})));
}
