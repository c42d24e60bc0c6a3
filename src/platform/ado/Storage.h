#pragma once
// How each column type is declared and stored in SQLite. Declared type names are
// chosen for the affinity that keeps a value as written (a key or a note "0123"
// stays text): keys, texts, memos and dates are TEXT; flags, integers and amounts
// INTEGER. Dates are "yyyy-MM-dd HH:mm:ss"; amounts ten-thousandths; flags 0/1.

#include "platform/ado/Ado.h"

#include <memory>

struct sqlite3_stmt;

namespace ado {

/// The declared SQL type of a column ("GUIDTEXT", "VARCHAR(255)", ...).
QString declaredType(DataType type, int definedSize);
/// Reads a declared type back; false for a type this layer does not write.
bool typeFromDeclared(const QString& declared, DataType& type, int& definedSize);
/// Whether values of the type have a fixed length (the attribute adFldFixed).
bool isFixedLength(DataType type);

/// Binds a value as the column type stores it (1-based parameter index).
void bindValue(sqlite3_stmt* statement, int parameter, const Value& value);
/// Reads result column `column` as a value of `type`; Null for SQL NULL.
Value readValue(sqlite3_stmt* statement, int column, DataType type);
/// Converts a value to what a field of `type` holds; nullopt when it does not convert.
std::optional<Value> coerce(const Value& value, DataType type);

/// Quotes an identifier for SQLite ("Index" is a keyword).
QString quoted(const QString& identifier);

/// An SQLite statement that finalises itself.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

} // namespace ado
