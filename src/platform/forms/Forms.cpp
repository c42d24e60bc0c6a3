/*
 * Gives the windows the program folder, the version numbers, a once-per-process instance lock,
 * event pumping, and conversion between twips and pixels. Each conversion reads the primary
 * screen's logical DPI afresh on every call through twipsPerPixel. Without a GUI application or a
 * screen it falls back to 15 twips per pixel. PrevInstance keeps its lock and its answer in
 * function statics, so only the first call touches the file system.
 */
#include "platform/forms/Forms.h"

#include "platform/forms/InstanceLock.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>
#include <memory>

namespace Forms {

namespace {

constexpr int kMajor = 1;
constexpr int kMinor = 0;
constexpr int kRevision = 0;

// 1440 twips make an inch, so twipsPerPixel gives 1440 / DPI: 15 at 96 DPI, 10 at 144 DPI; a DPI
// of zero or less gives the default.
constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultTwipsPerPixel = 15.0;

// Null when there is no application, or when it is only a QCoreApplication, so a console run never
// asks for a screen.
const QScreen* primaryScreen() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                        : nullptr;
}

double twipsPerPixel(double dpi) {
    return dpi > 0 ? kTwipsPerInch / dpi : kDefaultTwipsPerPixel;
}

} // namespace

QString ProgramFolder() {
    QString folder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // A length of 1 keeps the root folder "/" as it is.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

int Major() {
    return kMajor;
}
int Minor() {
    return kMinor;
}
int Revision() {
    return kRevision;
}

bool PrevInstance() {
    static std::unique_ptr<InstanceLock> lock;
    static bool other = false;
    // Later calls answer from the first one; the lock stays held until the statics are destroyed
    // at exit.
    if (lock) return other;
    const QString name = QStringLiteral("KM.lock");
    lock = std::make_unique<InstanceLock>(ProgramFolder() + QLatin1Char('/') + name);
    InstanceLock::Result result = lock->TryLock();
    if (result == InstanceLock::Unusable) {
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty()) runtime = QDir::tempPath();
        lock = std::make_unique<InstanceLock>(runtime + QLatin1Char('/') + name);
        result = lock->TryLock();
    }
    // Only a lock held by another process counts; a second Unusable answers false.
    other = result == InstanceLock::HeldElsewhere;
    return other;
}

void DoEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

double TwipsPerPixelX() {
    const QScreen* screen = primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchX() : 0.0);
}

double TwipsPerPixelY() {
    const QScreen* screen = primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchY() : 0.0);
}

int32_t PixelsToTwipsX(int i_inPixels) {
    return static_cast<int32_t>(std::lround(i_inPixels * TwipsPerPixelX()));
}
int32_t PixelsToTwipsY(int i_inPixels) {
    return static_cast<int32_t>(std::lround(i_inPixels * TwipsPerPixelY()));
}
// Rounds to the nearest pixel: 1000 twips at 15 twips per pixel is 66.67, which gives 67.
int TwipsToPixelsX(int32_t i_loTwips) {
    return static_cast<int>(std::lround(i_loTwips / TwipsPerPixelX()));
}
int TwipsToPixelsY(int32_t i_loTwips) {
    return static_cast<int>(std::lround(i_loTwips / TwipsPerPixelY()));
}

// Each value is rounded on its own: at 15 twips per pixel, left 7 (0.47) gives 0 and width 8
// (0.53) gives 1.
QRect TwipsRect(int32_t i_loLeft, int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight) {
    return QRect(TwipsToPixelsX(i_loLeft), TwipsToPixelsY(i_loTop), TwipsToPixelsX(i_loWidth),
                 TwipsToPixelsY(i_loHeight));
}

void PlaceTwips(QWidget* i_obWidget, int32_t i_loLeft, int32_t i_loTop, int32_t i_loWidth,
                int32_t i_loHeight) {
    if (i_obWidget) i_obWidget->setGeometry(TwipsRect(i_loLeft, i_loTop, i_loWidth, i_loHeight));
}

int32_t ScreenWidth() {
    const QScreen* screen = primaryScreen();
    return screen ? PixelsToTwipsX(screen->geometry().width()) : 0;
}

int32_t ScreenHeight() {
    const QScreen* screen = primaryScreen();
    return screen ? PixelsToTwipsY(screen->geometry().height()) : 0;
}

QFont MakeFont(const QString& i_rstName, double i_snSize, bool i_blBold) {
    QFont font(i_rstName);
    font.setPointSizeF(i_snSize);
    font.setBold(i_blBold);
    return font;
}

} // namespace Forms
