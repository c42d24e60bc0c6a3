/*
 * Builds a client-side work grid of members against the twelve months of one item and books the
 * months the user marks as line items. CreateWorkRecordSet makes the grid's recordset, and
 * LoadTable fills it with one row per reached member from the item's existing line items.
 * SaveModifiedRows splits each modified row's amount over its marked months and adds one line item
 * per month, all inside one Cls_LineItemTransaction. The target cash book and item are set
 * beforehand through the setters, and m_executedGuid keeps the key of the last row added.
 */
#include "entry/Cls_MonthlyContributionTable.h"

#include "data/Mdl_Guid.h"
#include "data/Mdl_LastRefusal.h"
#include "data/Mdl_Misc_Values.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/Mdl_TreeReach.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_LineItem.h"
#include "data/ScopedRecordSet.h"
#include "entry/Cls_LineItemTransaction.h"
#include "entry/Mdl_MonthlyShare.h"
#include "platform/ado/Ado.h"

#include <QHash>

#include <array>
#include <bit>
#include <stdexcept>
#include <vector>

namespace {

// Per-member state gathered while reading: a flag and a transaction date text for each month, and
// the income of the last line read.
struct PersonMonths {
    std::array<int32_t, 12> flags{};
    std::array<QString, 12> texts;
    Currency prePay;
};

bool IsKey(const QString& i_rstGuid) {
    // Unlike IsGuid alone, this also refuses the zero GUID.
    return Mdl_Guid::IsGuid(i_rstGuid) && !Mdl_Guid::IsZeroGuid(Value(i_rstGuid));
}

} // namespace

// With the zero GUIDs set here, AddLineItem and SaveModifiedRows return 2 until the setters give
// real keys.
Cls_MonthlyContributionTable::Cls_MonthlyContributionTable()
    : m_accountGuid(Mdl_Guid::ZeroGuid()), m_itemGuid(Mdl_Guid::ZeroGuid()),
      m_executedGuid(Mdl_Guid::ZeroGuid()) {
}

int Cls_MonthlyContributionTable::SetTargetAccountGuid(const QString& i_rstTargetGuid) {
    // The setters accept the zero GUID, which IsKey refuses later.
    if (!Mdl_Guid::IsGuid(i_rstTargetGuid)) return 2;
    m_accountGuid = i_rstTargetGuid;
    return 0;
}

int Cls_MonthlyContributionTable::SetTargetItemGuid(const QString& i_rstTargetGuid) {
    if (!Mdl_Guid::IsGuid(i_rstTargetGuid)) return 2;
    m_itemGuid = i_rstTargetGuid;
    return 0;
}

void Cls_MonthlyContributionTable::ResetExecutedGuid() {
    m_executedGuid = Mdl_Guid::ZeroGuid();
}

QString Cls_MonthlyContributionTable::FlagField(int32_t i_loMonthIndex) {
    // The month index is padded to two digits: 0 gives FlgPay00 and 11 gives FlgPay11.
    return QStringLiteral("FlgPay%1").arg(i_loMonthIndex, 2, 10, QLatin1Char('0'));
}

QString Cls_MonthlyContributionTable::PayField(int32_t i_loMonthIndex) {
    return QStringLiteral("Pay%1").arg(i_loMonthIndex, 2, 10, QLatin1Char('0'));
}

DateTime Cls_MonthlyContributionTable::CellDate(const Value& i_vrText) {
    if (!i_vrText.isString()) return DateTime();
    const QString text = i_vrText.asString();
    // The date is read from after the last '>' of the cell text. With no '>', lastIndexOf gives -1
    // and the whole text is read; a text that is no date gives a default DateTime.
    const std::optional<DateTime> date = Value(text.mid(text.lastIndexOf(QLatin1Char('>')) + 1)).toDate();
    return date ? *date : DateTime();
}

int Cls_MonthlyContributionTable::CreateWorkRecordSet(ado::RecordsetPtr& io_robRcs) {
    // An open recordset passed in is closed and replaced by a new one, with its fields appended
    // before open.
    if (io_robRcs && io_robRcs->state() == ado::adStateOpen) io_robRcs->close();
    io_robRcs = std::make_shared<ado::Recordset>();
    io_robRcs->setCursorLocation(ado::adUseClient);
    const int nullable = ado::adFldIsNullable | ado::adFldMayBeNull;
    io_robRcs->appendField(QStringLiteral("Index"), ado::adInteger);
    io_robRcs->appendField(QStringLiteral("ItemGuid"), ado::adGUID);
    io_robRcs->appendField(QStringLiteral("PersonGuid"), ado::adGUID);
    // Only PersonName, the Pay texts and Money accept Null.
    io_robRcs->appendField(QStringLiteral("PersonName"), ado::adVarWChar, 0, nullable);
    for (int32_t i = 0; i < 12; ++i)
        io_robRcs->appendField(FlagField(i), ado::adInteger);
    for (int32_t i = 0; i < 12; ++i)
        io_robRcs->appendField(PayField(i), ado::adVarWChar, 0, nullable);
    io_robRcs->appendField(QStringLiteral("Money"), ado::adCurrency, 0, nullable);
    io_robRcs->appendField(QStringLiteral("PrePay"), ado::adCurrency);
    io_robRcs->appendField(QStringLiteral("ModifyFlag"), ado::adBoolean);
    io_robRcs->appendField(QStringLiteral("MoneyMdfFlag"), ado::adBoolean);
    io_robRcs->open();
    return 0;
}

int Cls_MonthlyContributionTable::LoadTable(const QString& i_rstItemGuid,
                                            const ado::RecordsetPtr& io_robRcs) {
    // A zero item key, or a recordset that is missing or not open, gives 2 before anything is
    // read.
    if (!IsKey(i_rstItemGuid) || !io_robRcs || io_robRcs->state() != ado::adStateOpen) return 2;

    // Every line item of the item that names a month, of every cash book and year, read
    // once and gathered by giver; the rows of one giver keep the order of the table, so the
    // last one read gives the last amount.
    QHash<QString, PersonMonths> months;
    ScopedRecordSet lines;
    ScopedRecordSet persons;
    try {
        const ado::Query lineQuery(
            QStringLiteral(
                "SELECT \"OpponentGuid\", \"TransactDate\", \"TargetDate\", \"Income\" FROM "
                "\"LineItemTable\" "
                "WHERE \"ItemGuid\" = ? AND \"TargetDate\" IS NOT NULL AND \"OpponentGuid\" IS NOT NULL "
                "ORDER BY \"rowid\""),
            {Value(i_rstItemGuid)});
        if (MdlTbl_LineItem::OpenRecordSet(lines, lineQuery) != 0) return 2;
        // Each month index takes its own year from MonthStartDate, so the grid may span two
        // calendar years. A target date in the right month but in another year sets no flag.
        std::array<int32_t, 12> monthYear{};
        for (int32_t i = 0; i < 12; ++i)
            monthYear[size_t(i)] = Mdl_TableInfoCache::MonthStartDate(i).year();
        for (; !lines->eof(); lines->moveNext()) {
            const std::optional<DateTime> target = lines->value(2).toDate();
            // Lines whose target date does not convert are skipped entirely, income included.
            if (!target) continue;
            // operator[] creates an empty entry for a giver the first time it is seen.
            PersonMonths& person = months[lines->value(0).toString()];
            const int32_t i = Mdl_TableInfoCache::MonthIndex(*target);
            if (target->year() == monthYear[size_t(i)]) {
                person.flags[size_t(i)] = Paid;
                const std::optional<DateTime> transact = lines->value(1).toDate();
                if (transact) person.texts[size_t(i)] = transact->dateOnly().toText();
            }
            // Every non-null income, of any year, overwrites prePay, so prePay ends as the last
            // one in rowid order.
            if (const std::optional<Currency> income = lines->value(3).toCurrency();
                income && !lines->value(3).isNull())
                person.prePay = *income;
        }

        // Members whose group is gone are outside the tree and get no line.
        const ado::Query personQuery = Mdl_TreeReach::WithReached(
            QStringLiteral("PersonTable"),
            ado::Query(
                QStringLiteral("SELECT \"Guid\", \"Name\" FROM \"PersonTable\" WHERE \"NaturalFlag\" = 1 "
                               "AND \"Guid\" IN (SELECT \"Guid\" FROM \"Reached\") "
                               "ORDER BY \"Pronunciation\" COLLATE JAPANESE, \"Name\" COLLATE JAPANESE")));
        // No reached member gives 2, as does a failed open.
        if (MdlTbl_LineItem::OpenRecordSet(persons, personQuery) != 0 || persons->eof()) return 2;
        const PersonMonths none;
        int32_t n = 0;
        for (; !persons->eof(); persons->moveNext(), ++n) {
            const QString guid = persons->value(0).toString();
            const auto found = months.constFind(guid);
            // Members without lines share the empty PersonMonths: every flag 0, empty texts and a
            // default amount.
            const PersonMonths& person = found != months.cend() ? *found : none;
            QStringList names{QStringLiteral("Index"), QStringLiteral("ItemGuid"),
                              QStringLiteral("PersonGuid"), QStringLiteral("PersonName")};
            // Index counts rows in name order, and ItemGuid is the zero GUID in every row.
            QList<Value> values{Value(n), Value(Mdl_Guid::ZeroGuid()), Value(guid), persons->value(1)};
            for (int32_t i = 0; i < 12; ++i) {
                names << FlagField(i) << PayField(i);
                values << Value(person.flags[size_t(i)]) << Value(person.texts[size_t(i)]);
            }
            names << QStringLiteral("Money") << QStringLiteral("PrePay") << QStringLiteral("ModifyFlag")
                  << QStringLiteral("MoneyMdfFlag");
            // Money starts Null and both modify flags start false, so a freshly loaded row books
            // nothing.
            values << Value::null() << Value(person.prePay) << Value(false) << Value(false);
            io_robRcs->addNew(names, values);
            io_robRcs->update();
        }
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        return 2;
    }
    // The grid starts on its first row.
    io_robRcs->moveFirst();
    return 0;
}

int32_t Cls_MonthlyContributionTable::CountNewMonths(const ado::RecordsetPtr& i_robRcs) {
    if (!i_robRcs || i_robRcs->state() != ado::adStateOpen || !i_robRcs->hasCurrentRow()) return 0;
    // The popcount of the twelve-bit mask is the number of marked months: months 0, 3 and 4 marked
    // give 0b11001, so 3.
    return int32_t(std::popcount(MarkedMonths(*i_robRcs, BookingFields(*i_robRcs))));
}

Cls_MonthlyContributionTable::BookingFields::BookingFields(const ado::Recordset& i_rRcs)
    : money(i_rRcs.fieldIndex(QStringLiteral("Money"))),
      modified(i_rRcs.fieldIndex(QStringLiteral("ModifyFlag"))), flags{} {
    for (int32_t i = 0; i < 12; ++i)
        flags[size_t(i)] = i_rRcs.fieldIndex(FlagField(i));
}

uint16_t Cls_MonthlyContributionTable::MarkedMonths(const ado::Recordset& i_rRcs,
                                                    const BookingFields& i_rFields) {
    uint16_t months = 0;
    for (int32_t i = 0; i < 12; ++i)
        if (i_rRcs.value(i_rFields.flags[size_t(i)]) == Value(int32_t(Marked))) months |= uint16_t(1u << i);
    return months;
}

std::optional<Currency> Cls_MonthlyContributionTable::BookedAmount(const ado::Recordset& i_rRcs,
                                                                   const BookingFields& i_rFields) {
    // A row books only when it is modified, its Money is neither Null nor zero, and at least one
    // month is marked.
    if (!i_rRcs.value(i_rFields.modified).toBool().value_or(false)) return std::nullopt;
    const Value& money = i_rRcs.value(i_rFields.money);
    if (money.isNull() || money.asCurrency() == Currency()) return std::nullopt;
    if (MarkedMonths(i_rRcs, i_rFields) == 0) return std::nullopt;
    return money.asCurrency();
}

int Cls_MonthlyContributionTable::SaveModifiedRows(const ado::RecordsetPtr& io_robRcs) {
    if (!io_robRcs || io_robRcs->state() != ado::adStateOpen) return 2;

    // What is to be booked is gathered first, so that the work recordset is left as it was.
    struct Booking {
        QString person;
        int32_t month;
        Currency amount;
        DateTime transact;
    };
    std::vector<Booking> bookings;
    // The current row and the filter are saved because the filtered loop moves the cursor. Both
    // are restored after the loop, before anything is written.
    const Value bookmark = io_robRcs->hasCurrentRow() ? io_robRcs->bookmark() : Value();
    const QString filter = io_robRcs->filter();
    // During the loop, only rows with ModifyFlag set are visible.
    io_robRcs->setFilter(QStringLiteral("ModifyFlag = TRUE"));
    const BookingFields fields(*io_robRcs);
    // A total past the currency range, which the table shows as no figure, is booked by no one.
    Currency total;
    bool tooLarge = false;
    for (io_robRcs->moveFirst(); !io_robRcs->eof(); io_robRcs->moveNext()) {
        const std::optional<Currency> amount = BookedAmount(*io_robRcs, fields);
        if (!amount) continue;
        try {
            // Currency addition throws overflow_error past its range. The running total decides
            // only this case, and one overflow cancels every booking.
            total += *amount;
        } catch (const std::overflow_error&) {
            Mdl_LastRefusal::Note();
            tooLarge = true;
            break;
        }
        const uint16_t months = MarkedMonths(*io_robRcs, fields);
        std::vector<int32_t> marked;
        for (int32_t i = 0; i < 12; ++i)
            if ((months & (1u << i)) != 0) marked.push_back(i);
        // SplitAmount gives one part per marked month, matched to marked by the index k.
        const std::vector<Currency> parts = Mdl_MonthlyShare::SplitAmount(*amount, int32_t(marked.size()));
        const QString person = io_robRcs->value(QStringLiteral("PersonGuid")).toString();
        for (size_t k = 0; k < marked.size(); ++k)
            bookings.push_back(
                {person, marked[k], parts[k], CellDate(io_robRcs->value(PayField(marked[k])))});
    }
    io_robRcs->setFilter(filter);
    if (!bookmark.isEmpty()) io_robRcs->setBookmark(bookmark);
    if (tooLarge) return 2;
    // With nothing to book, the result is 0 without touching the database or the item module.
    if (bookings.empty()) return 0;

    // The item must be a real key that the item module finds; the search moves that module's
    // current row.
    if (!IsKey(m_itemGuid) || MdlTbl_Item::Search(QStringLiteral("Guid = ") + m_itemGuid) != 0) return 2;
    // m_executedGuid is saved, so a failed batch leaves it as it was.
    const QString before = m_executedGuid;
    // Every add runs inside one savepoint. An early return destroys the unit, which rolls back the
    // rows already added.
    Cls_LineItemTransaction unit;
    if (!unit.IsActive()) return 2;
    for (const Booking& booking : bookings) {
        if (AddLineItem(m_itemGuid, booking.person, booking.month, booking.amount, booking.transact) != 0) {
            m_executedGuid = before;
            return 2;
        }
    }
    // A failed Commit has already dropped the rows, so only the key needs restoring.
    if (unit.Commit() != 0) {
        m_executedGuid = before;
        return 2;
    }
    return 0;
}

int Cls_MonthlyContributionTable::AddLineItem(const QString& i_rstItemGuid, const QString& i_rstPersonGuid,
                                              int32_t i_loMonthIndex, Currency i_cuAmount,
                                              const DateTime& i_dtTransactDate) {
    // A month outside 0 to 11, a zero key, or no cash book gives 2 before anything is written.
    if (!IsKey(i_rstItemGuid) || !IsKey(i_rstPersonGuid) || i_loMonthIndex < 0 || i_loMonthIndex > 11 ||
        !IsKey(m_accountGuid))
        return 2;
    const DateTime start = Mdl_TableInfoCache::MonthStartDate(i_loMonthIndex);
    DateTime target;
    // TargetDate is the first day of the month, in the year MonthStartDate gives for that index.
    if (Mdl_Misc::MakeDate(target, Value(int32_t(start.year())), Value(int32_t(start.month())),
                           Value(int32_t(1))) != 0)
        return 2;
    const QString guid = Mdl_Guid::NewGuid();
    try {
        const ado::Query insert(
            QStringLiteral(
                "INSERT INTO \"LineItemTable\" (\"Guid\", \"TransactDate\", \"EntryDate\", \"AccountGuid\", "
                "\"ItemGuid\", \"OpponentGuid\", \"InsideFlag\", \"Income\", \"TargetDate\", \"Note\") "
                "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, NULL)"),
            {Value(guid), Value(i_dtTransactDate), Value(DateTime::now()), Value(m_accountGuid),
             Value(i_rstItemGuid), Value(i_rstPersonGuid), Value(i_cuAmount), Value(target)});
        if (MdlTbl_LineItem::Execute(insert) != 0) return 2;
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        return 2;
    }
    // m_executedGuid changes only after the insert succeeded.
    m_executedGuid = guid;
    return 0;
}
