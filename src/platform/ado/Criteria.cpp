/*
 * Reads a filter or find criteria text into a flat list of nodes and tests rows against it.
 * CriteriaParser reads the text by recursive descent and appends each Compare, And and Or node to
 * the Criteria's node vector once the node is complete. Children therefore always come before
 * their parent, and the root is the last node added. Each comparison turns its field name into a
 * position in the field list and converts its literal to that field's type while the text is read,
 * so eval only compares. compareValues orders two values and also serves Recordset for sorting.
 */
#include "platform/ado/Criteria.h"

#include <climits>
#include <iterator>

namespace ado {

namespace {

// The field types whose literals are converted to String; GUID columns are among them, so a braced
// key literal is held as text.
bool isTextType(DataType t) {
    return t == adVarWChar || t == adLongVarWChar || t == adBSTR || t == adGUID;
}

// Deeper nesting of parentheses than any criteria the program writes; the limit keeps the
// reading (and the evaluation, which follows the same nesting) off the end of the stack.
constexpr int kMaxDepth = 64;

// The criteria as messages quote them: a long text is cut, so a message stays readable.
QString shortened(const QString& text) {
    // For example, a 100-character criteria is shown as its first 80 characters followed by "...".
    constexpr int kShown = 80;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("...");
}

QString describe(const QString& text, int pos) {
    // pos is a zero-based index and the message adds one, so a failure at the first character
    // reports position 1.
    return QStringLiteral("criteria \"%1\" cannot be read at position %2").arg(shortened(text)).arg(pos + 1);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isHex(QChar c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

class CriteriaParser {
public:
    // Keeps references to the Criteria being filled and to the text, so both must outlive the
    // parser; Criteria's constructor uses it within a single statement.
    CriteriaParser(Criteria& c, const QString& text) : m_c(c), m_text(text) {}

    // An empty or blank text fails at once. After the top-level expression only blanks may remain,
    // so "a = 1 )" fails at the ')'.
    void parse() {
        skipBlanks();
        if (m_pos >= m_text.size()) fail();
        parseOr();
        skipBlanks();
        if (m_pos != m_text.size()) fail();
    }

private:
    // The message reports m_pos, so callers advance m_pos only past pieces they have accepted, and
    // the error points where reading stopped.
    [[noreturn]] void fail() const { throw Error(describe(m_text, m_pos)); }

    // The number of ASCII digits from i, at most maxCount.
    int digitsAt(int i, int maxCount = INT_MAX) const {
        // For example, on "12345" with maxCount 4 it returns 4, leaving the fifth digit unread.
        int n = 0;
        while (i + n < m_text.size() && n < maxCount && isDigit(m_text[i + n]))
            ++n;
        return n;
    }

    // The length of a braced key at m_pos, or 0: {8-4-4-4-12 hexadecimal digits}.
    int guidAt() const {
        // Reading starts after the '{'. Each group needs exactly its count of hex digits followed
        // by '-', or by '}' after the last group. The length includes both braces: 1 + 32 digits +
        // 4 dashes + 1 = 38.
        static constexpr int kGroups[] = {8, 4, 4, 4, 12};
        int i = m_pos + 1;
        for (size_t g = 0; g < std::size(kGroups); ++g) {
            for (int k = 0; k < kGroups[g]; ++k, ++i)
                if (i >= m_text.size() || !isHex(m_text[i])) return 0;
            const QChar end = g + 1 < std::size(kGroups) ? u'-' : u'}';
            if (i >= m_text.size() || m_text[i] != end) return 0;
            ++i;
        }
        return i - m_pos;
    }

    // The length of a date yyyy/mm/dd (1-4, 1-2, 1-2 digits) at m_pos, or 0.
    int dateAt() const {
        // The widths are maxima. "12/3/4" gives 2 + 1 + 1 + 1 + 1 = 6. "12345/1/1" reads four
        // digits and then finds '5' where a '/' is needed, so it returns 0 and the text is left to
        // numberAt.
        int i = m_pos;
        static constexpr int kWidths[] = {4, 2, 2};
        for (size_t g = 0; g < std::size(kWidths); ++g) {
            const int n = digitsAt(i, kWidths[g]);
            if (n == 0) return 0;
            i += n;
            if (g + 1 < std::size(kWidths)) {
                if (i >= m_text.size() || m_text[i] != u'/') return 0;
                ++i;
            }
        }
        return i - m_pos;
    }

    // The length of a number [-+]digits[.digits] at m_pos, or 0.
    int numberAt() const {
        // A sign must be followed by at least one digit, so "-.5" gives 0. A dot with no digit
        // after it is not taken: "3." gives length 1, and the stray '.' then fails the whole
        // parse.
        int i = m_pos;
        if (i < m_text.size() && (m_text[i] == u'-' || m_text[i] == u'+')) ++i;
        const int whole = digitsAt(i);
        if (whole == 0) return 0;
        i += whole;
        if (i < m_text.size() && m_text[i] == u'.') {
            const int fraction = digitsAt(i + 1);
            if (fraction > 0) i += 1 + fraction;
        }
        return i - m_pos;
    }

    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // The comparison ignores case. The word must not run on into a letter, digit or underscore, so
    // "ORDER" is not read as OR. Blanks are skipped even when the word is not found, which is
    // harmless because every reader skips blanks first.
    bool keyword(const char16_t* word) {
        skipBlanks();
        const QString w = QString::fromUtf16(word);
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const int end = m_pos + w.size();
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_')) return false;
        m_pos = end;
        return true;
    }

    // The index returned is where the node lands in the vector, and parents refer to their
    // children by these indexes.
    int addNode(Criteria::Node n) {
        m_c.m_nodes.push_back(std::move(n));
        return int(m_c.m_nodes.size()) - 1;
    }

    // An Or node is built only when at least one OR follows, so "a=1" yields a single Compare
    // node. "a=1 OR b=2 OR c=3" gives one Or node with three children rather than a nested chain.
    int parseOr() {
        int first = parseAnd();
        if (!keyword(u"OR")) return first;
        Criteria::Node n{Criteria::Node::Or, {first}, -1, Criteria::Op::Eq, Value()};
        do
            n.children.push_back(parseAnd());
        while (keyword(u"OR"));
        return addNode(std::move(n));
    }

    // AND binds tighter than OR because parseOr reads its terms through this function: "a=1 OR b=2
    // AND c=3" becomes Or(a=1, And(b=2, c=3)).
    int parseAnd() {
        int first = parseFactor();
        if (!keyword(u"AND")) return first;
        Criteria::Node n{Criteria::Node::And, {first}, -1, Criteria::Op::Eq, Value()};
        do
            n.children.push_back(parseFactor());
        while (keyword(u"AND"));
        return addNode(std::move(n));
    }

    int parseFactor() {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == u'(') {
            // Depth is checked before the '(' is consumed, so 64 nested levels are accepted and
            // the 65th is refused.
            if (m_depth == kMaxDepth)
                throw Error(QStringLiteral("criteria \"%1\": more than %2 parentheses deep")
                                .arg(shortened(m_text))
                                .arg(kMaxDepth));
            ++m_pos;
            ++m_depth;
            const int inner = parseOr();
            --m_depth;
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != u')') fail();
            ++m_pos;
            return inner;
        }
        return parseComparison();
    }

    // A bracketed name is taken verbatim up to the first ']' and may hold blanks or any other
    // character. A bare name runs over letters, digits, underscores and dots.
    QString fieldName() {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == u'[') {
            const int close = m_text.indexOf(u']', m_pos);
            if (close < 0) fail();
            QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return name;
        }
        const int start = m_pos;
        while (m_pos < m_text.size() &&
               (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_' || m_text[m_pos] == u'.'))
            ++m_pos;
        if (m_pos == start) fail();
        return m_text.mid(start, m_pos - start);
    }

    // Two-character operators come before their one-character prefixes, so "<=" is not read as "<"
    // followed by a stray "=".
    Criteria::Op op() {
        skipBlanks();
        const QStringView rest = QStringView(m_text).mid(m_pos);
        static const std::pair<const char16_t*, Criteria::Op> ops[] = {
            {u"<>", Criteria::Op::Ne}, {u"<=", Criteria::Op::Le}, {u">=", Criteria::Op::Ge},
            {u"=", Criteria::Op::Eq},  {u"<", Criteria::Op::Lt},  {u">", Criteria::Op::Gt}};
        for (const auto& [text, o] : ops) {
            const QString t = QString::fromUtf16(text);
            if (rest.startsWith(t)) {
                m_pos += t.size();
                return o;
            }
        }
        fail();
    }

    // The literal as written: a String for quoted text and keys, a Date for dates, a Boolean,
    // Null, or a number kept as its text.
    Value literal(bool& isNumber) {
        isNumber = false;
        skipBlanks();
        if (m_pos >= m_text.size()) fail();
        const QChar c = m_text[m_pos];
        // Inside quotes, a doubled quote stands for one quote: 'it''s' reads as it's. A missing
        // closing quote fails at the end of the text.
        if (c == u'\'') {
            QString s;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size()) fail();
                if (m_text[m_pos] == u'\'') {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                        s += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    return s;
                }
                s += m_text[m_pos++];
            }
        }
        // The key keeps its braces and is returned as a String, so it matches text held in GUID
        // columns.
        if (c == u'{') {
            const int length = guidAt();
            if (length == 0) fail();
            const QString key = m_text.mid(m_pos, length);
            m_pos += length;
            return key;
        }
        // The text between the hashes is handed to DateTime::parse, and any text it refuses fails.
        if (c == u'#') {
            const int close = m_text.indexOf(u'#', m_pos + 1);
            if (close < 0) fail();
            const auto d = DateTime::parse(m_text.mid(m_pos + 1, close - m_pos - 1));
            if (!d) fail();
            m_pos = close + 1;
            return *d;
        }
        if (keyword(u"TRUE")) return true;
        if (keyword(u"FALSE")) return false;
        if (keyword(u"NULL")) return Value::null();
        // Dates are tried before numbers because "12/3/4" would otherwise be read as the number 12
        // and leave "/3/4" unread.
        if (const int length = dateAt()) {
            const auto d = DateTime::parse(m_text.mid(m_pos, length));
            if (!d) fail();
            m_pos += length;
            return *d;
        }
        // The number stays as text with isNumber set, and parseComparison converts it to the
        // field's type.
        if (const int length = numberAt()) {
            const QString number = m_text.mid(m_pos, length);
            m_pos += length;
            isNumber = true;
            return number;
        }
        fail();
    }

    int parseComparison() {
        // Saved so that a literal which does not fit its field's type reports the start of the
        // comparison. The field lookup is exact and case-sensitive, and it takes the first field
        // of that name.
        const int at = m_pos;
        const QString name = fieldName();
        int field = -1;
        for (size_t i = 0; i < m_c.m_fields->size(); ++i)
            if ((*m_c.m_fields)[i].name == name) {
                field = int(i);
                break;
            }
        if (field < 0)
            throw Error(QStringLiteral("criteria \"%1\": no field \"%2\"").arg(shortened(m_text), name));
        const Criteria::Op o = op();
        bool isNumber = false;
        const Value lit = literal(isNumber);
        Criteria::Node n{Criteria::Node::Compare, {}, field, o, Value::null()};
        // A NULL literal is kept unconverted whatever the field type, and eval gives it its own
        // meaning.
        if (!lit.isNull()) {
            const DataType t = (*m_c.m_fields)[field].type;
            std::optional<Value> converted;
            if (isTextType(t)) {
                converted = lit.convertedTo(VarType::String);
            } else if (t == adDate) {
                // A date field refuses a bare number literal; every other literal is left to
                // convertedTo.
                if (!isNumber) converted = lit.convertedTo(VarType::Date);
            } else if (t == adBoolean) {
                converted = lit.convertedTo(VarType::Boolean);
            } else if (t == adCurrency) {
                converted = lit.convertedTo(VarType::Currency);
            } else if (t == adInteger || t == adBigInt || t == adDouble) {
                // Numeric fields accept only number literals and TRUE or FALSE. A quoted text is
                // refused here even if it holds only digits.
                if (isNumber || lit.type() == VarType::Boolean) converted = lit.convertedTo(VarType::Double);
            }
            // Field types not listed above never set converted, so any non-null literal for them
            // fails.
            if (!converted) {
                m_pos = at;
                throw Error(QStringLiteral("criteria \"%1\": the value for \"%2\" does not fit its type")
                                .arg(shortened(m_text), name));
            }
            n.literal = *converted;
        }
        return addNode(std::move(n));
    }

    Criteria& m_c;
    const QString& m_text;
    int m_pos = 0;
    int m_depth = 0;
};

// Only the address of fields is kept, and eval reads field types through it, so the vector must
// outlive this Criteria. parse always adds at least one node or throws.
Criteria::Criteria(const QString& text, const std::vector<FieldInfo>& fields) : m_fields(&fields) {
    CriteriaParser(*this, text).parse();
}

bool Criteria::matches(const Recordset::Row& row) const {
    // The root is the last node added.
    return eval(int(m_nodes.size()) - 1, row);
}

// Null and Empty count as smallest, and two of them compare equal; for example a Null against 5
// gives 0 - 1 = -1. The case is chosen by a's type and b is converted to it. A b that does not
// convert puts a first.
int compareValues(const Value& a, const Value& b, DataType type) {
    const bool aNull = a.isNull() || a.isEmpty(), bNull = b.isNull() || b.isEmpty();
    if (aNull || bNull) return int(bNull) - int(aNull);
    switch (a.type()) {
    case VarType::String:
        // GUIDs, and strings compared with non-strings, are ordered by plain character comparison;
        // two strings in other fields use compareJapanese.
        if (type == adGUID || !b.isString()) return a.asString().compare(b.toString());
        return compareJapanese(a.asString(), b.asString());
    case VarType::Date: {
        const auto bd = b.toDate();
        return bd ? (a.asDate() < *bd ? -1 : a.asDate() > *bd ? 1 : 0) : -1;
    }
    case VarType::Currency: {
        const auto bc = b.toCurrency();
        return bc ? (a.asCurrency() < *bc ? -1 : a.asCurrency() > *bc ? 1 : 0) : -1;
    }
    case VarType::Boolean: {
        const auto bb = b.toBool();
        // True is -1: it orders before False.
        return bb ? int(*bb) - int(a.asBool()) : -1;
    }
    default: {
        // Values of any other type are compared as doubles, and a value that does not convert
        // counts as 0.
        const double x = a.toDouble().value_or(0), y = b.toDouble().value_or(0);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    }
}

// And and Or test their children in order and stop at the first child that decides the result.
bool Criteria::eval(int index, const Recordset::Row& row) const {
    const Node& n = m_nodes[index];
    switch (n.kind) {
    case Node::And:
        for (int c : n.children)
            if (!eval(c, row)) return false;
        return true;
    case Node::Or:
        for (int c : n.children)
            if (eval(c, row)) return true;
        return false;
    case Node::Compare:
        break;
    }
    const Value& v = row[n.field];
    const bool valueNull = v.isNull() || v.isEmpty();
    // Against NULL, = means "is null" and <> means "is not null"; every other operator is false.
    if (n.literal.isNull()) {
        if (n.op == Op::Eq) return valueNull;
        if (n.op == Op::Ne) return !valueNull;
        return false;
    }
    // A null or empty field value fails every comparison with a non-null literal, <> included.
    if (valueNull) return false;
    int cmp;
    // Two strings are compared by character codes here rather than by compareJapanese, so a
    // filter's < or > on text can disagree with the order setSort produces.
    if (n.literal.isString() && v.isString())
        cmp = v.asString().compare(n.literal.asString()); // exact, as keys are compared
    else
        cmp = compareValues(v, n.literal, (*m_fields)[n.field].type);
    switch (n.op) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Ge:
        return cmp >= 0;
    }
    return false;
}

} // namespace ado
