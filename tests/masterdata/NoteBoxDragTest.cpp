// Every note box of the master-data windows ends a drag it starts with its drop (TextDragEnd):
// without it a selection flicked out of the box is dragged again and again, and every later
// click drops the note wherever the pointer is.

#include "MasterDataFixture.h"

#include "masterdata/Fom_AccountAdder.h"
#include "masterdata/Fom_Budget.h"
#include "masterdata/Fom_ItemAdder.h"
#include "masterdata/Fom_MemberAdder.h"
#include "masterdata/Fom_MemberGroupAdder.h"
#include "platform/forms/TextDragEnd.h"

#include <functional>
#include <memory>

namespace MasterData {
namespace {

using NoteBoxDragTest = Fixture;

TEST_F(NoteBoxDragTest, EveryNoteBoxEndsItsDragWithItsDrop) {
    OpenWithActive(Cash);
    const struct Case {
        const char* window;
        std::function<std::unique_ptr<DialogForm>()> make;
        QString target;
    } cases[] = {
        {"member adder", [] { return std::make_unique<Fom_MemberAdder>(); }, K(PersonRoot)},
        {"group adder", [] { return std::make_unique<Fom_MemberGroupAdder>(); }, K(PersonRoot)},
        {"item adder", [] { return std::make_unique<Fom_ItemAdder>(); }, K(ItemRoot)},
        {"cash book adder", [] { return std::make_unique<Fom_AccountAdder>(); }, QString()},
        {"budget", [] { return std::make_unique<Fom_Budget>(); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<DialogForm> dialog = c.make();
        ASSERT_EQ(Open(*dialog, c.target), 2);
        QPlainTextEdit* note = Note(*dialog);
        ASSERT_NE(note, nullptr);
        EXPECT_NE(note->findChild<TextDragEnd*>(), nullptr);
        dialog->close();
    }
}

} // namespace
} // namespace MasterData
