// The item tree the two accounting reports walk: tree order, the root first, items cut off
// from the root left out with their subtrees, and the section walk's subtree figures.

#include "reports/Mdl_ReportItemTree.h"

#include "ReportFixture.h"

namespace {

using namespace Qt::StringLiterals;

class ReportItemTreeTest : public ReportFixture {};

TEST_F(ReportItemTreeTest, OrphansAndTheirSubtreesAreLeftOutAndSubtreesAddUp) {
    db.addItem(key(1), ado::ZeroGuid, u"科目"_s, Value::null(), false);
    db.addItem(key(2), key(1), u"収入"_s, 1, false);
    db.addItem(key(3), key(2), u"献金"_s, 11);
    db.addItem(key(4), key(3), u"月定献金"_s, 111);
    // Cut off from the root: its parent is no item at all; its child goes with it.
    db.addItem(key(5), key(99), u"迷子"_s, 5);
    db.addItem(key(6), key(5), u"迷子の子"_s, 6);
    db.addBudget({.guid = key(50), .itemGuid = Value(key(3)), .income = Value(Currency::fromYen(100))});
    db.addBudget({.guid = key(51), .itemGuid = Value(key(4)), .income = Value(Currency::fromYen(20))});
    db.addBudget({.guid = key(52), .itemGuid = Value(key(6)), .income = Value(Currency::fromYen(7))});

    std::vector<Mdl_ReportItemTree::Item> items;
    ASSERT_EQ(Mdl_ReportItemTree::ReadItemTree(items), 0);
    QStringList names;
    for (const auto& item : items)
        names << QString::number(item.level) + item.name;
    EXPECT_EQ(names, (QStringList{u"0科目"_s, u"1収入"_s, u"2献金"_s, u"3月定献金"_s}));

    for (auto& item : items)
        item.figures = {item.budget, Currency(), item.budget};
    QStringList seen;
    const auto total = Mdl_ReportItemTree::WalkSection(
        items, false, true, [&](const auto& item) { seen << item.name; },
        [&](const auto& item, const auto& subtree) {
            seen << item.name + u'=' + QString::number(subtree.a.raw() / 10000);
        });
    EXPECT_EQ(seen, (QStringList{u"収入"_s, u"献金"_s, u"月定献金"_s, u"献金=120"_s, u"収入=120"_s}));
    EXPECT_EQ(total.a, Currency::fromYen(120));
}

} // namespace
