// A recordset of thousands of rows reads back every text exactly as stored: values repeated
// down a column (which the recordset holds once and shares), unique keys, more distinct
// values than it keeps at hand, empty texts apart from Null, long notes and Japanese text;
// and a change to one row never shows in another row that held the same text.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/adox/Catalog.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <random>

namespace recordset_many_rows_test {

using namespace ado;

struct Stored {
    QString guid;
    Value name;
    Value note;
};

class RecordsetManyRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.db"));
        adox::Catalog catalog;
        catalog.create(QStringLiteral("Data Source=") + path);
        catalog.appendTable(adox::Table{QStringLiteral("T"),
                                        {{QStringLiteral("Guid"), adGUID, 0, 0},
                                         {QStringLiteral("Name"), adVarWChar, 255, adox::adColNullable},
                                         {QStringLiteral("Note"), adLongVarWChar, 0, adox::adColNullable}},
                                        {{QStringLiteral("PrimaryKey"), true, {QStringLiteral("Guid")}}}});
        connection = std::make_shared<Connection>();
        connection->setConnectionString(QStringLiteral("Data Source=") + path);
        connection->open();

        // 400 distinct names (more than the recordset keeps at hand), "" and Null among the
        // values; a few long notes; drawn in a fixed random order.
        std::vector<Value> names{Value(QString::fromUtf16(u"")), Value::null(), Value(u"髙橋　ジョージ"),
                                 Value(u"東地区①～")};
        for (int i = 0; i < 400; ++i)
            names.push_back(Value(QStringLiteral("名前%1").arg(i)));
        const QString longNote =
            QString(300, QChar(u'あ')) + QStringLiteral("\r\n") + QString(300, QChar(u'x'));
        const std::vector<Value> notes{Value::null(), Value::null(), Value(u"口座振替"), Value(longNote),
                                       Value(longNote + QChar(u'!'))};
        std::mt19937 dice(7);
        Connection::Transaction t(*connection);
        for (int i = 0; i < 3000; ++i) {
            Stored s{QStringLiteral("{%1-0000-4000-8000-000000000000}").arg(i, 8, 10, QChar(u'0')),
                     i % 3 ? names[dice() % 12] : names[dice() % names.size()], notes[dice() % notes.size()]};
            connection->execute(
                Query(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"), {s.guid, s.name, s.note}));
            stored.push_back(std::move(s));
        }
        t.commit();
    }

    RecordsetPtr table() {
        auto rs = std::make_shared<Recordset>();
        rs->setActiveConnection(connection);
        rs->setSource(Query(QStringLiteral("SELECT * FROM T ORDER BY rowid")));
        rs->setCursorLocation(adUseClient);
        rs->open();
        return rs;
    }

    QTemporaryDir dir;
    ConnectionPtr connection;
    std::vector<Stored> stored;
};

// Null and "" are different values; a Value compares "" and a null QString as equal, so the
// kind is checked apart.
void expectSame(const Value& read, const Value& written) {
    ASSERT_EQ(read.isNull(), written.isNull());
    if (written.isNull()) return;
    ASSERT_TRUE(read.isString());
    EXPECT_EQ(read.asString(), written.asString());
    EXPECT_FALSE(read.asString().isNull());
}

TEST_F(RecordsetManyRowsTest, EveryTextReadsBackAsStored) {
    const auto rs = table();
    const auto rows = rs->getRows();
    ASSERT_EQ(rows.size(), stored.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i][0], Value(stored[i].guid));
        expectSame(rows[i][1], stored[i].name);
        expectSame(rows[i][2], stored[i].note);
    }
}

TEST_F(RecordsetManyRowsTest, AChangedRowLeavesRowsWithTheSameTextAlone) {
    const auto rs = table();
    // Two rows that hold the same name.
    size_t a = 0, b = 0;
    for (size_t i = 100; i < stored.size() && !b; ++i)
        for (size_t j = i + 1; j < stored.size() && !b; ++j)
            if (stored[i].name.isString() && !stored[i].name.asString().isEmpty() &&
                stored[j].name == stored[i].name)
                a = i, b = j;
    ASSERT_NE(b, 0u);
    rs->setBookmark(Value(int32_t(a + 1)));
    rs->setValue(QStringLiteral("Name"), Value(u"別名"));
    rs->update();
    rs->setBookmark(Value(int32_t(b + 1)));
    EXPECT_EQ(rs->value(QStringLiteral("Name")), stored[b].name);
    rs->requery();
    const auto rows = rs->getRows();
    EXPECT_EQ(rows[a][1], Value(u"別名"));
    EXPECT_EQ(rows[b][1], stored[b].name);
}

} // namespace recordset_many_rows_test
