#pragma once
// What the two writers of the backup text share (Mdl_AccountDataExport.cpp builds the text,
// Mdl_AccountDataExport_File.cpp writes it straight into its file): the rows of a table as
// the file's fields, the text of a field read as a value, and the records' writer that each
// of them is. Used by these two files only.

#include "interchange/Mdl_AccountDataFormat.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Statement.h"
#include "platform/Value.h"

#include <QString>
#include <QStringView>

#include <vector>

class Cp932File;

namespace Mdl_AccountDataExport {

/// What is wrong with a value the file cannot hold, said after the column's name.
struct FieldFault {
    QString text;
};

/// The rows of one table, read front to back by one query, with each field of the section
/// found by its column name (the column order of the table does not matter).
class TableRows {
public:
    TableRows(ado::Connection& connection, const Mdl_AccountDataFormat::Section& section);

    bool next() { return m_statement.next(); }
    /// The field of the current row as its column's value.
    Value value(int field) const {
        return m_statement.value(m_columns[size_t(field)], m_types[size_t(field)]);
    }
    /// The statement and the field's result column and type, to read the stored value as it is.
    const ado::Statement& statement() const { return m_statement; }
    int column(int field) const { return m_columns[size_t(field)]; }
    ado::DataType type(int field) const { return m_types[size_t(field)]; }

private:
    ado::Statement m_statement;
    std::vector<int> m_columns;
    std::vector<ado::DataType> m_types;
};

/// The text of one field by its kind; Null gives "". Throws FieldFault for a value of
/// another kind than its column's (the reader would refuse what could be written for it),
/// a date out of the years the reader takes, or a text with a character CP932 cannot hold.
/// The first field (the row's key) is its value's text, unchecked.
QString RenderField(const Mdl_AccountDataFormat::Field& i_rField, const Value& i_vrValue,
                    qsizetype i_loIndex);

/// Where the lines of the backup text go, in file order.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    /// A header, comment or tag line, without its line end.
    virtual void Line(QStringView i_rstLine) = 0;
    /// The current row of the table as one record line with its line end; io_rloField says
    /// which field was being written when a FieldFault leaves.
    virtual void Record(const Mdl_AccountDataFormat::Section& i_rSection, const TableRows& i_rRows,
                        qsizetype& io_rloField) = 0;
};

/// The record lines written straight into a CP932 file: stored values copied or formatted
/// without a value or text made of each, the rest through RenderField. A key the file's code
/// page cannot hold is left for the file to refuse (Cp932File::refused), as the text's
/// writer would refuse it.
class FileRecordSink final : public RecordSink {
public:
    explicit FileRecordSink(Cp932File& io_rFile) : m_file(io_rFile) {}
    void Line(QStringView i_rstLine) override;
    void Record(const Mdl_AccountDataFormat::Section& i_rSection, const TableRows& i_rRows,
                qsizetype& io_rloField) override;

private:
    bool putStored(Mdl_AccountDataFormat::FieldKind kind, const TableRows& rows, int field);
    bool putStoredText(QByteArrayView utf8, bool escaped);
    bool putStoredDate(QByteArrayView utf8, bool withTime);

    Cp932File& m_file;
};

/// Writes the whole text into the sink (header, comment lines, tags, every table's rows) in
/// one read transaction. 0; 2 with LastError() set when the text cannot be made.
int WriteAll(ado::ConnectionPtr& i_robCnc, RecordSink& io_rSink);

} // namespace Mdl_AccountDataExport
