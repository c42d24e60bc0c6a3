#pragma once
// Writes a deterministic fiscal year (1 April 2024 to 31 March 2025) of a congregation into
// a new database file through the program's own data layer: the initial database, then the
// resident table modules for cash books, groups, members and budgets, and the line items
// through a recordset on LineItemTable, all in one transaction.
//
// The content depends only on the requested number of line items: names, amounts, dates,
// notes and keys come from a fixed-seed generator (the 57 initial items, the root group and
// the first cash book keep the keys that the initial database gave them). About 90% of the
// line items belong to the first cash book, the one the main window opens active.
// All functions are to be called from the main thread only, with a Qt application object.

#include "platform/DateTime.h"

#include <cstdint>
#include <QString>

class FiscalYearGenerator {
public:
    /// Ten cash books, as the benchmark's fiscal year holds.
    static constexpr int AccountCount = 10;

    /// The register and the item tree: the standard year has 300 members in 10 groups and
    /// the 57 items of the initial database; a large congregation (Large) more of each.
    struct Profile {
        int32_t members = 300;
        int32_t extraGroups = 0;     ///< classes of the districts beyond the 10 groups
        int32_t extraItemGroups = 0; ///< groups of ten expenditure items beyond the initial items
        int32_t payingPercent = 100; ///< members that give monthly offerings
    };
    static Profile Standard();
    /// That many members in one group per hundred (30 for 3,000), 200 items.
    static Profile Large(int32_t i_loMembers);

    /// What was written, and the keys and dates the measurements filter by.
    struct Summary {
        int32_t lineItems = 0;       ///< every line item of every cash book
        int32_t activeLineItems = 0; ///< line items of the active (first) cash book
        int32_t members = 0;
        int32_t groups = 0; ///< groups besides the root
        int32_t budgets = 0;
        int32_t items = 0;
        int32_t monthlyOfferings = 0;
        int32_t specialOfferings = 0;
        int32_t worshipOfferings = 0;
        int32_t payments = 0;
        int32_t transferPairs = 0;  ///< each is two line items, one in each cash book
        int32_t otherBookItems = 0; ///< income and payments of the other cash books
        QString activeAccountGuid;
        QString monthlyItemGuid; ///< the monthly offering item: the most frequent item
        QString monthlyItemName;
        QString busyMemberGuid; ///< a member with offerings in every month
        QString busyMemberName;
        QString idleMemberGuid;    ///< a member without monthly offerings, or "" when all give them
        DateTime busyDay;          ///< a Sunday, the day with the most line items
        DateTime firstTargetMonth; ///< the first day of the fiscal year's first month
    };

    /// Creates the file (it must not exist) with that many line items (at least 100).
    /// Throws std::runtime_error naming the step that failed; the file may then be partial.
    static Summary Generate(const QString& i_rstPath, int32_t i_loLineItems,
                            const Profile& i_rProfile = Standard());

    /// Reads the summary of a file made by Generate, without writing to it; throws when
    /// the file does not hold such a fiscal year.
    static Summary Inspect(const QString& i_rstPath);

    /// The first day of the generated fiscal year.
    static DateTime StartDate();
};
