#pragma once
// Filter and find criteria, read strictly and evaluated in memory:
//   criteria   := term { OR term }
//   term       := factor { AND factor }
//   factor     := "(" criteria ")" | field op literal
//   op         := = | <> | < | <= | > | >=
//   literal    := integer | decimal | 'text' | TRUE | FALSE | NULL | {GUID} | yyyy/mm/dd | #yyyy/mm/dd#
// Field names are those of the recordset, matched exactly; a literal is converted to its
// field's type when the criteria are read, so evaluation compares like with like.

#include "platform/ado/Recordset.h"

#include <vector>

namespace ado {

class Criteria {
public:
    /// Throws Error for a text it cannot read, an unknown field or a literal that does not
    /// convert to its field's type.
    Criteria(const QString& text, const std::vector<FieldInfo>& fields);
    bool matches(const Recordset::Row& row) const;

private:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    struct Node {
        enum Kind { And, Or, Compare } kind;
        std::vector<int> children;
        int field = -1;
        Op op = Op::Eq;
        Value literal;
    };
    bool eval(int node, const Recordset::Row& row) const;

    std::vector<Node> m_nodes;
    const std::vector<FieldInfo>* m_fields;
    friend class CriteriaParser;
};

/// Orders two values of one field type: Null and Empty first, texts in Japanese order,
/// keys by their characters. Negative, 0 or positive.
int compareValues(const Value& a, const Value& b, DataType type);

} // namespace ado
