#pragma once
// The data side of the monthly offerings table: the in-memory work recordset of one row
// per natural person against the twelve months of the fiscal year for one monthly
// offering item, its loading (the months each person already paid in this fiscal year and
// the last amount each paid, two queries whatever the size of the register), the count of
// months marked in a row, and the booking of the marked months as income line items on the
// target cash book, the row's amount shared over its months, all in one unit of work.
//
// Work recordset fields, in this order (the grid binds the first 30): Index, ItemGuid,
// PersonGuid, PersonName, FlgPay00..FlgPay11, Pay00..Pay11, Money, PrePay, ModifyFlag,
// MoneyMdfFlag. A month's FlgPay is 0 open, 1 marked now, 3 paid; its Pay text is the
// date of the payment for a paid month, "<B>" and the chosen transaction date for a
// marked one (dates as "yyyy/MM/dd"), empty or Null for an open one.
// All member functions are to be called from the main thread only.

#include "platform/ado/Recordset.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class Cls_MonthlyContributionTable {
public:
    /// Mark states of a month.
    enum : int32_t { Open = 0, Marked = 1, Paid = 3 };

    Cls_MonthlyContributionTable();

    /// The cash book the months are booked on; 2 and the old one kept unless 38 characters.
    int SetTargetAccountGuid(const QString& i_rstTargetGuid);
    /// The monthly offering item shown and booked; as SetTargetAccountGuid.
    int SetTargetItemGuid(const QString& i_rstTargetGuid);
    QString TargetAccountGuid() const { return m_accountGuid; }
    QString TargetItemGuid() const { return m_itemGuid; }
    /// The last line item written by SaveModifiedRows; the zero GUID until one is written.
    QString ExecutedGuid() const { return m_executedGuid; }
    void ResetExecutedGuid();

    /// Creates the empty work recordset in an empty variable (or re-creates it): 0.
    static int CreateWorkRecordSet(ado::RecordsetPtr& io_robRcs);
    /// Fills the work recordset with one row per natural person, by reading then name, and
    /// leaves the first row current: 0; 2 for the zero GUID, a closed work recordset, a
    /// query that fails or a register without natural person.
    static int LoadTable(const QString& i_rstItemGuid, const ado::RecordsetPtr& io_robRcs);
    /// The months of the current row marked now; 0 when the recordset is not open.
    static int32_t CountNewMonths(const ado::RecordsetPtr& i_robRcs);
    /// Where the fields a booking reads stand in the work recordset, found once for a walk
    /// over many rows.
    struct BookingFields {
        explicit BookingFields(const ado::Recordset& i_rRcs);
        int money;
        int modified;
        std::array<int, 12> flags;
    };
    /// The months of the current row marked now: bit i for fiscal month i.
    static uint16_t MarkedMonths(const ado::Recordset& i_rRcs, const BookingFields& i_rFields);
    /// What 確定 books of the current row: its amount, when the row was changed, its amount
    /// is other than 0 and a month of it is marked now; none otherwise. The total the table
    /// shows is the sum of these, so that it is always what 確定 records.
    static std::optional<Currency> BookedAmount(const ado::Recordset& i_rRcs, const BookingFields& i_rFields);
    /// Books the marked months of every changed row with an amount other than 0, in row
    /// order: 0 when every one was written (or none was to be), else 2 and nothing written
    /// at all, also when their total is past the currency range (the refusal noted as an
    /// overflow). The work recordset's filter and current row are as before.
    int SaveModifiedRows(const ado::RecordsetPtr& io_robRcs);
    /// Writes one income line item of the target cash book for a person and fiscal month
    /// (TargetDate the first of that calendar month): 0, or 2 and nothing written for a
    /// bad key, a month outside 0..11 or a refusal of the database.
    int AddLineItem(const QString& i_rstItemGuid, const QString& i_rstPersonGuid, int32_t i_loMonthIndex,
                    Currency i_cuAmount, const DateTime& i_dtTransactDate);

    /// The name of a month's field: "FlgPay07", "Pay07".
    static QString FlagField(int32_t i_loMonthIndex);
    static QString PayField(int32_t i_loMonthIndex);
    /// The date of a cell text, after its last ">"; the zero date when it holds none.
    static DateTime CellDate(const Value& i_vrText);

private:
    QString m_accountGuid;
    QString m_itemGuid;
    QString m_executedGuid;
};
