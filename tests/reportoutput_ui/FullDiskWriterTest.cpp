// The CSV and workbook writers on a full disk: the output fails with a reason the user can
// read, and the previous file of the name stays byte for byte, with no half file beside it.
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/Mdl_CSV.h"
#include "reportoutput/ui/Mdl_Excel.h"
#include "support/Prerequisite.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Report(rows) gives a three-column model of text, a currency with a grouping pattern and a date
// that cycles through 365 days, so more rows make a larger file for the same writer.
std::shared_ptr<Cls_CellMatrix> Report(int rows) {
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(3);
    m->Init();
    for (int r = 0; r < rows; ++r) {
        m->AddNewRow();
        m->SetCellValue(0, QStringLiteral("月定献金 %1 山田 太郎").arg(r), QString());
        m->SetCellValue(1, Currency::fromYen(1000 + r), QStringLiteral("#,##0"));
        m->SetCellValue(2, DateTime::fromDate(QDate(2024, 4, 1).addDays(r % 365)),
                        QStringLiteral("yyyy/mm/dd"));
    }
    return m;
}

// Bytes returns an empty array when the file cannot be opened, so a missing file compares as empty
// and the isEmpty check after the first write catches it.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FullDiskWriterTest, CsvAndWorkbookFailAndKeepThePreviousFile) {
    struct Case {
        const char* name;
        QString file;
        std::function<int(const QString&, const Cls_CellMatrix*)> write;
        std::function<QString()> lastError;
    };
    // Each case pairs a writer with its own error accessor; the workbook lambda passes 1, 1 as the
    // two further arguments that Mdl_Excel::OutputCellMatrix takes.
    const Case cases[] = {
        {"CSV", u"report.csv"_s,
         [](const QString& p, const Cls_CellMatrix* m) { return Mdl_CSV::OutputCellMatrix(p, m); },
         &Mdl_CSV::LastError},
        {"workbook", u"report.xlsx"_s,
         [](const QString& p, const Cls_CellMatrix* m) { return Mdl_Excel::OutputCellMatrix(p, m, 1, 1); },
         &Mdl_Excel::LastError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh disk of 1024 * 1024 bytes, so one case's filler and output cannot
        // affect the other; when it cannot be mounted, KM_SKIP_OR_FAIL is given the reason.
        SmallDisk disk(1024 * 1024);
        if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
        const QString path = disk.filePath(c.file);
        // The three-row report must be written first; its bytes become the reference that every
        // failed write must leave untouched.
        ASSERT_EQ(c.write(path, Report(3).get()), 0) << c.lastError().toStdString();
        const QByteArray previous = Bytes(path);
        ASSERT_FALSE(previous.isEmpty());

        const auto larger = Report(8000);
        // Two fill levels: no room at all, and 8192 bytes, where a write can begin but not finish.
        for (const qint64 free : {qint64(0), qint64(8192)}) {
            SCOPED_TRACE(free);
            disk.fillLeaving(free);
            // 2 is the writers' failure return and 0 their success.
            EXPECT_EQ(c.write(path, larger.get()), 2);
            EXPECT_NE(c.lastError().indexOf(u"ディスクの空き容量が足りません。"_s), -1)
                << c.lastError().toStdString();
            EXPECT_EQ(Bytes(path), previous);
            // Sorted by name, the folder must hold only the filler and the output name; any
            // temporary or partial file, hidden ones included, would add an entry.
            EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                      (QStringList{u"filler"_s, c.file}));
            // Removing the filler frees the space before the next fill level and before the final
            // write.
            QFile::remove(disk.filePath(u"filler"_s));
        }
        // With room again the larger report is written.
        EXPECT_EQ(c.write(path, larger.get()), 0) << c.lastError().toStdString();
        // The larger write is checked only by growth, since its exact bytes are not compared.
        EXPECT_GT(Bytes(path).size(), previous.size());
    }
}

} // namespace
