#include "MasterDataFixture.h"

#include "masterdata/Fom_AccountAdder.h"
#include "masterdata/Fom_AccountDeleter.h"
#include "masterdata/Fom_AccountModifier.h"
#include "masterdata/Fom_Budget.h"

#include <QDir>

namespace MasterData {
namespace {

// Grabs each window to a PNG in $KM_SCREENSHOT_DIR, when set, for a look by eye; every
// window must at least open at its fixed size with each control inside it.
TEST_F(Fixture, WindowsOpenWithEveryControlInside) {
    OpenWithActive(Bank);
    const QString folder = qEnvironmentVariable("KM_SCREENSHOT_DIR");
    const auto look = [&](DialogForm& window, const QString& target, const char* file) {
        ASSERT_EQ(Open(window, target), 2) << file;
        for (QWidget* child : window.findChildren<QWidget*>()) {
            if (child->parentWidget() != &window || !child->isVisible()) continue;
            EXPECT_TRUE(window.rect().contains(child->geometry()))
                << file << " " << child->objectName().toStdString();
        }
        ExpectFramesClearOfTheirControls(window, file);
        if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(QString::fromLatin1(file)));
        window.Unload();
    };
    Fom_AccountAdder adder;
    look(adder, QString(), "Fom_AccountAdder.png");
    Fom_AccountModifier modifier;
    look(modifier, K(Bank), "Fom_AccountModifier.png");
    Fom_AccountDeleter deleter;
    look(deleter, K(Bank), "Fom_AccountDeleter.png");
    Fom_Budget budget;
    look(budget, QString(), "Fom_Budget.png");
}

} // namespace
} // namespace MasterData
