#include "MasterDataFixture.h"

#include "masterdata/Fom_Item.h"
#include "masterdata/Fom_ItemAdder.h"
#include "masterdata/Fom_ItemModifier.h"
#include "masterdata/Fom_Member.h"
#include "masterdata/Fom_MemberAdder.h"
#include "masterdata/Fom_MemberGroupAdder.h"
#include "masterdata/Fom_MemberGroupModifier.h"
#include "masterdata/Fom_MemberModifier.h"

#include <QDir>

namespace MasterData {
namespace {

// Grabs the tree windows and their record dialogs to PNGs in $KM_SCREENSHOT_DIR, when
// set, for a look by eye; each must open at its fixed size with every control inside.
TEST_F(Fixture, TreeWindowsAndRecordDialogsOpenWithEveryControlInside) {
    db.addNaturalPerson({.guid = K(Yamada)});
    OpenAll();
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
    Fom_Member member;
    look(member, QString(), "Fom_Member.png");
    Fom_Item item;
    look(item, QString(), "Fom_Item.png");
    Fom_MemberAdder memberAdder;
    look(memberAdder, K(Youth), "Fom_MemberAdder.png");
    Fom_MemberModifier memberModifier;
    look(memberModifier, K(Yamada), "Fom_MemberModifier.png");
    Fom_MemberGroupAdder groupAdder;
    look(groupAdder, K(PersonRoot), "Fom_MemberGroupAdder.png");
    Fom_MemberGroupModifier groupModifier;
    look(groupModifier, K(Youth), "Fom_MemberGroupModifier.png");
    Fom_ItemAdder itemAdder;
    look(itemAdder, K(IncomeGroup), "Fom_ItemAdder.png");
    Fom_ItemModifier itemModifier;
    look(itemModifier, K(Special), "Fom_ItemModifier.png");
}

} // namespace
} // namespace MasterData
