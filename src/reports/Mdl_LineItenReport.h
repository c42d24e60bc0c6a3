#pragma once
// The queries of the cash book report and the user's wish for a balance column, which
// the report menu sets before every build. Main thread only.

#include "platform/ado/Recordset.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ado {
class Statement;
}

namespace Mdl_LineItenReport {

/// Stores whether the next cash book report is to show the running balance; 0.
int SetEnableBalance(bool i_blFlag);
/// The stored wish; False when the program starts.
bool EnableBalance();
/// Opens the line items of one cash book whose item takes amounts, with the item's and the
/// opponent's names, ordered by transaction date, entry date and target date. Dates are
/// texts ("" = open side, else a date; the ends count to their last second). A key list
/// narrows the rows to its keys; an empty list or one of zero keys only narrows nothing.
/// 0, or 2 when the query cannot be opened.
int OpenReportRecordSet(ado::RecordsetPtr& io_rRcs, const QString& i_rstAccountGuid,
                        const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                        const QStringList& i_rastItemGuid, const QStringList& i_rastOpponentGuid,
                        const QString& i_rstTargetDateStart, const QString& i_rstTargetDateEnd);
/// The rows of OpenReportRecordSet read once, forward, without being held: the cash book
/// report copies each row into its page model as it is read, so that a year of line
/// items is not held twice. The values are those the recordset holds (of the same types;
/// a text that repeats is shared, not made again for each row).
class ReportRows {
public:
    ReportRows();
    ~ReportRows();
    ReportRows(const ReportRows&) = delete;
    ReportRows& operator=(const ReportRows&) = delete;

    /// Prepares the query of OpenReportRecordSet (the same arguments) on the shared
    /// connection; no row is current until Next. 0, or 2 when it cannot be prepared (the
    /// error noted) or no connection is open.
    int Open(const QString& i_rstAccountGuid, const QString& i_rstTransactDateStart,
             const QString& i_rstTransactDateEnd, const QStringList& i_rastItemGuid,
             const QStringList& i_rastOpponentGuid, const QString& i_rstTargetDateStart,
             const QString& i_rstTargetDateEnd);
    /// Moves to the next row: false after the last. Throws ado::Error when reading fails.
    bool Next();
    /// The position of a field of the recordset's name, or -1.
    int FieldIndex(const QString& i_rstName) const;
    /// A field of the current row. Throws ado::Error for a value that does not read as
    /// its column's type.
    Value FieldValue(int i_inField);

private:
    /// The texts of one column read so far, by their stored bytes: a cash book repeats its
    /// item and opponent names and many notes.
    struct SharedTexts {
        QHash<QByteArray, QString> Texts;
        QString Text(QByteArrayView i_bytes);
    };

    std::unique_ptr<ado::Statement> m_statement;
    std::vector<QString> m_names;
    std::vector<ado::DataType> m_types;
    std::vector<SharedTexts> m_texts;
};

/// The line items of the cash book in the period (date texts as OpenReportRecordSet takes
/// them), counted on the index alone: the rows of a report that nothing else narrows, so
/// that its page model can make room for them at once. nullopt when they cannot be counted
/// (the report then reads them all the same).
std::optional<int32_t> CountLineItems(const QString& i_rstAccountGuid, const QString& i_rstTransactDateStart,
                                      const QString& i_rstTransactDateEnd);

/// The cash book's name and the balance brought over from the previous year (Null read as
/// "" and 0); 0, or 2 when no cash book has the key or the query fails.
int InqAccount(QString& o_rstName, Currency& o_rcyBalance, const QString& i_rstAccountGuid);
/// Income less expenditure of the line items dated before the day `i_dtDate` of the cash book
/// (of every cash book for an empty key); 0, or 2 when the query fails.
int InqCarryForward(Currency& o_rcyAmount, const DateTime& i_dtDate, const QString& i_rstAccountGuid);

} // namespace Mdl_LineItenReport
