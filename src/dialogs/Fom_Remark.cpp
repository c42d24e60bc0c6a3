#include "dialogs/Fom_Remark.h"

#include "data/MdlTbl_Item.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/Mdl_Misc_WorkArea.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What survives the window for the whole run.
struct Store {
    int32_t left = 0; // twips, screen
    int32_t top = 0;
    QString picked;
};

Store& TheStore() {
    static Store s_store;
    return s_store;
}

const QString kCancelLine = QStringLiteral(" (キャンセル)");
constexpr int32_t kDesignWidth = 2535; // twips
constexpr int32_t kDesignHeight = 1410;
constexpr int32_t kOverlap = 45; // twips the list moves right and up, over the button's lower edge
constexpr int kMinLines = 4;
constexpr int kMaxLines = 15;

} // namespace

Fom_Remark::Fom_Remark(QWidget* i_obOwner)
    : QDialog(i_obOwner, Qt::Tool | Qt::FramelessWindowHint), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("Fom_Remark"));
    setWindowTitle(QStringLiteral("摘要選択"));
    setModal(true);
    m_list->setObjectName(QStringLiteral("LstBox_Remark"));
    m_list->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    Forms::PlaceTwips(m_list, 0, 0, kDesignWidth, kDesignHeight);
    setFixedSize(m_list->size());
    setFocusProxy(m_list);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
}

Fom_Remark::~Fom_Remark() = default;

int Fom_Remark::SetLocate(int32_t i_loLeft, int32_t i_loTop) {
    if (i_loLeft < 0 || i_loLeft > 32767 || i_loTop < 0 || i_loTop > 32767) return 2;
    TheStore().left = i_loLeft;
    TheStore().top = i_loTop;
    return 0;
}

QString Fom_Remark::SelectedText() const {
    return TheStore().picked;
}

void Fom_Remark::setVisible(bool i_blVisible) {
    if (i_blVisible && !isVisible()) Load();
    QDialog::setVisible(i_blVisible);
}

void Fom_Remark::Load() {
    m_state = 0;
    TheStore().picked.clear();
    m_pressed.clear();

    m_list->clear();
    m_list->addItem(kCancelLine);
    QString note;
    if (MdlTbl_Item::InqNote(note) != 0) { // the cancel line alone, at design size; only Esc closes
        Forms::PlaceTwips(m_list, 0, 0, kDesignWidth, kDesignHeight);
        setFixedSize(m_list->size());
        return;
    }

    // Notes are typed one a line; a line of blanks is a note of its own, an empty line is not.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = note.split(lineBreak, Qt::SkipEmptyParts);
    m_list->addItems(lines);
    Place();
    m_state = 2;
}

void Fom_Remark::Place() {
    // One line as the list draws it in its font, so that the lines shown are whole.
    const int rowHeight = std::max(1, m_list->sizeHintForRow(0));
    const int lines = std::clamp(m_list->count(), kMinLines, kMaxLines);
    const int heightPixels = rowHeight * lines + 2 * m_list->frameWidth();
    const int widthPixels = Forms::TwipsToPixelsX(kDesignWidth);
    const int32_t width = Forms::PixelsToTwipsX(widthPixels);
    const int32_t height = Forms::PixelsToTwipsY(heightPixels);

    Store& store = TheStore();
    store.left += kOverlap;
    store.top -= kOverlap;
    // The list stays inside the work area: flush with its right edge, and with its bottom
    // edge rather than running off the screen under a button low on it.
    int32_t areaLeft = 0;
    int32_t areaTop = 0;
    int32_t areaRight = Forms::ScreenWidth();
    int32_t areaBottom = Forms::ScreenHeight();
    Mdl_Misc::InqWorkArea(areaLeft, areaTop, areaRight, areaBottom);
    if (store.left + width > areaRight) store.left = areaRight - width;
    if (store.top + height > areaBottom) store.top = areaBottom - height;

    m_list->setGeometry(0, 0, widthPixels, heightPixels);
    setFixedSize(widthPixels, heightPixels);
    move(Forms::TwipsToPixelsX(store.left), Forms::TwipsToPixelsY(store.top));
}

void Fom_Remark::Finish(bool i_blPick) {
    if (i_blPick) {
        const QListWidgetItem* line = m_list->currentItem();
        if (line != nullptr && line->isSelected() && m_list->row(line) > 0) TheStore().picked = line->text();
    }
    if (TheStore().picked.isEmpty())
        reject();
    else
        accept();
}

void Fom_Remark::keyPressEvent(QKeyEvent* i_obEvent) {
    if (i_obEvent->key() == Qt::Key_Escape) {
        Finish(false);
        return;
    }
    QDialog::keyPressEvent(i_obEvent);
}

bool Fom_Remark::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched == m_list && i_obEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        if (key->key() == Qt::Key_Escape) {
            Finish(false);
            return true;
        }
        if (!key->isAutoRepeat()) m_pressed.insert(key->key());
        // Space and Enter act on their release. Their press must not reach the list, which
        // would jump to a line that begins with a blank, or press a default button.
        return key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    }
    if (i_obWatched == m_list && i_obEvent->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        if (key->isAutoRepeat() || m_state != 2) return true;
        if (!m_pressed.remove(key->key())) return true; // the key that opened the list
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            return true;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Finish(true);
            return true;
        default:
            Finish(false);
            return true;
        }
    }
    if (i_obWatched == m_list->viewport() && i_obEvent->type() == QEvent::MouseButtonRelease) {
        if (m_state != 2) return true;
        Finish(static_cast<QMouseEvent*>(i_obEvent)->button() == Qt::LeftButton);
        return true;
    }
    return QDialog::eventFilter(i_obWatched, i_obEvent);
}
