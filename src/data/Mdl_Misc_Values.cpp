#include "data/Mdl_Misc_Values.h"

#include "platform/ado/Ado.h"

#include <cmath>
#include <limits>
#include <optional>
#include <QDate>
#include <QSet>

namespace Mdl_Misc {

namespace {

// The number at the start of a text, as a user's "2008" or " 4日" is read: leading
// blanks skipped, then a sign, digits, decimals and an exponent as far as they go.
double leadingNumber(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    int digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i, ++digits;
    }
    if (digits == 0) return 0;
    int end = i;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        const int expStart = j;
        while (j < n && text[j] >= u'0' && text[j] <= u'9')
            ++j;
        if (j > expStart) end = j;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

std::optional<int32_t> roundedLong(double value) {
    const double r = std::nearbyint(value); // halves to the even number
    if (!std::isfinite(r) || r < std::numeric_limits<int32_t>::min() ||
        r > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(r);
}

enum class DatePart { Year, Month, Day };

// One argument of MakeDate as a whole number; nullopt when it does not fit a Long.
std::optional<int32_t> datePartNumber(const Value& value, DatePart part) {
    switch (value.type()) {
    case VarType::Date: {
        const QDate d = value.asDate().date();
        return part == DatePart::Year ? d.year() : part == DatePart::Month ? d.month() : d.day();
    }
    case VarType::Integer:
        return value.asInteger();
    case VarType::Long:
        return value.asLong();
    case VarType::Double:
        return roundedLong(value.asDouble());
    case VarType::String:
        return roundedLong(leadingNumber(value.asString()));
    default:
        return 0;
    }
}

struct TreeWalk {
    ado::Recordset& rs;
    // Every ParentGuid of the recordset: a key that is none has no children, and its
    // filter, which would pass no row, is not set (a filter costs a walk over every row).
    QSet<QString> parents;
    // The parents already expanded, so that a key met twice (a row keyed by the zero GUID,
    // duplicate keys in a recordset built in memory) cannot make the walk run forever.
    QSet<QString> expanded;
};

// Expands the sibling group under one parent.
void walkTree(TreeWalk& walk, const QString& parentGuid, int32_t& counter, int32_t depth) {
    ++depth;
    if (!walk.parents.contains(parentGuid)) return;
    ado::Recordset& rs = walk.rs;
    if (parentGuid.size() != 38)
        throw ado::Error(QStringLiteral("\"%1\" is not a key and cannot name a parent").arg(parentGuid));
    const QString criteria = QStringLiteral("ParentGuid = ") + parentGuid;
    const int guidField = rs.fieldIndex(QStringLiteral("Guid"));
    const int indexField = rs.fieldIndex(QStringLiteral("Index"));
    const int levelField = rs.fieldIndex(QStringLiteral("Level"));
    if (guidField < 0 || indexField < 0 || levelField < 0)
        throw ado::Error(QStringLiteral("the tree pass needs the fields Guid, ParentGuid, Index and Level"));

    rs.setFilter(criteria);
    const int count = rs.recordCount();
    if (count == 0) return;

    QStringList guids;
    guids.reserve(count);
    rs.moveFirst();
    for (int i = 0; i < count; ++i) {
        guids << rs.value(guidField).toString();
        rs.moveNext();
    }

    // A row is numbered before its subtree: Index is a pre-order count.
    std::vector<int32_t> indexes(count);
    for (int i = 0; i < count; ++i) {
        indexes[i] = counter++;
        if (!walk.expanded.contains(guids[i])) {
            walk.expanded.insert(guids[i]);
            walkTree(walk, guids[i], counter, depth);
        }
    }

    // The descent filtered the same recordset for other groups; filter this group again.
    // The pass changes neither ParentGuid nor the order, so the rows come back as before.
    rs.setFilter(criteria);
    const int again = std::min(rs.recordCount(), count);
    rs.moveFirst();
    for (int i = 0; i < again; ++i) {
        rs.setValue(indexField, Value(indexes[i]));
        rs.setValue(levelField, Value(depth));
        rs.update();
        rs.moveNext();
    }
}

// The rows whose chain of parents reaches no root (a group deleted behind the program's
// back, a file read in with such rows): numbered after the whole tree, in recordset order,
// at Level -1, so that a sort by Index puts the root first and no list takes them for a
// part of the tree. Every numbered row's key is in walk.expanded.
void numberUnreached(TreeWalk& walk, int32_t& counter) {
    ado::Recordset& rs = walk.rs;
    const int guidField = rs.fieldIndex(QStringLiteral("Guid"));
    const int indexField = rs.fieldIndex(QStringLiteral("Index"));
    const int levelField = rs.fieldIndex(QStringLiteral("Level"));
    if (guidField < 0 || indexField < 0 || levelField < 0)
        throw ado::Error(QStringLiteral("the tree pass needs the fields Guid, ParentGuid, Index and Level"));
    rs.setFilter(QString());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (walk.expanded.contains(rs.value(guidField).toString())) continue;
        const Value index(counter++);
        const Value level(int32_t(-1));
        if (rs.value(indexField) == index && rs.value(levelField) == level) continue;
        rs.setValue(indexField, index);
        rs.setValue(levelField, level);
        rs.update();
    }
}

} // namespace

int MakeDate(DateTime& o_rdtDate, const Value& i_vrYear, const Value& i_vrMonth, const Value& i_vrDay) {
    o_rdtDate = DateTime();
    const auto year = datePartNumber(i_vrYear, DatePart::Year);
    const auto month = datePartNumber(i_vrMonth, DatePart::Month);
    const auto day = datePartNumber(i_vrDay, DatePart::Day);
    if (!year || !month || !day) return 2;
    if (*year < 1900 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > 31) return 2;
    // A day beyond the month's end rolls into the next month, as the date arithmetic does;
    // the comparison below then refuses it.
    const QDate built = QDate(*year, *month, 1).addDays(*day - 1);
    o_rdtDate = DateTime::fromDate(built);
    if (built.year() != *year || built.month() != *month || built.day() != *day) return 2;
    return 0;
}

bool IsBooleanValue(const Value& i_vrValue) {
    // A date is a number of days and converts as a number does (non-zero is True).
    if (i_vrValue.type() == VarType::Boolean || i_vrValue.type() == VarType::Date) return true;
    return i_vrValue.toBool().has_value();
}

bool IsCurrencyValue(const Value& i_vrValue) {
    if (i_vrValue.type() == VarType::Currency) return true;
    return i_vrValue.toCurrency().has_value();
}

bool IsDateValue(const Value& i_vrValue) {
    if (i_vrValue.type() == VarType::Date) return true;
    return i_vrValue.toDate().has_value();
}

bool IsLongValue(const Value& i_vrValue) {
    if (i_vrValue.type() == VarType::Long) return true;
    return i_vrValue.toLong().has_value();
}

QString NullToEmpty(const Value& i_vrValue) {
    if (i_vrValue.isNull()) return QString();
    return i_vrValue.toString();
}

Value TextToFieldValue(const QString& i_rstText) {
    const QString text = i_rstText.left(65535);
    int first = 0;
    int last = int(text.size()) - 1;
    while (first <= last && text[first] == u' ')
        ++first;
    while (last >= first && text[last] == u' ')
        --last;
    if (first > last) return Value::null();
    return Value(text.mid(first, last - first + 1));
}

int SetTreeInfo(ado::RecordsetPtr& i_robRcs, const QString& i_rstParentGuid, int32_t& io_rloIndex,
                int32_t i_loLevel) {
    if (!i_robRcs) throw ado::Error(QStringLiteral("the tree pass has no recordset"));
    ado::Recordset& rs = *i_robRcs;
    TreeWalk walk{rs, {}, {i_rstParentGuid}};
    const int parentField = rs.fieldIndex(QStringLiteral("ParentGuid"));
    if (parentField < 0) throw ado::Error(QStringLiteral("the tree pass needs the field ParentGuid"));
    rs.setFilter(QString());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        walk.parents.insert(rs.value(parentField).toString());
    walkTree(walk, i_rstParentGuid, io_rloIndex, i_loLevel);
    if (i_rstParentGuid == ado::ZeroGuid) numberUnreached(walk, io_rloIndex);
    return 0;
}

} // namespace Mdl_Misc
