/*
 * Walks every row of a recordset once and adds up the heap blocks behind it: the block holding the
 * row's value slots and, per column, the block of each distinct string's data. It then prints
 * averages per row beside a heap growth figure measured elsewhere. A set of data pointers makes
 * sure a text shared by several rows is counted once; each later row that shares it only
 * increments that column's sharedTexts. Block sizes come from malloc_usable_size, so the figures
 * follow the glibc allocator.
 */
#include "ListMemory.h"

#include <malloc.h>
#include <QString>
#include <unordered_set>
#include <vector>

namespace ListMemory {

namespace {

// A heap block as the allocator holds it: what it hands out and its 8-byte chunk header.
double blockBytes(const void* p) {
    // A null pointer counts 0. For example, a block with 40 usable bytes counts as 48.
    return p ? double(malloc_usable_size(const_cast<void*>(p)) + sizeof(size_t)) : 0.0;
}

} // namespace

void Print(std::FILE* o_file, ado::Recordset& io_rRows, double i_dbMeasuredBytesPerRow) {
    const int columns = io_rRows.fieldCount();
    std::vector<double> textBytes(size_t(columns), 0.0);
    std::vector<long> sharedTexts(size_t(columns), 0);
    std::unordered_set<const void*> seen;
    double slotBytes = 0;
    long rows = 0;
    // rows is incremented in the advance step, so at eof it equals the number of rows visited.
    for (io_rRows.moveFirst(); !io_rRows.eof(); io_rRows.moveNext(), ++rows) {
        // The row's values lie in one block, the first value at its start.
        slotBytes += blockBytes(&io_rRows.value(0));
        for (int c = 0; c < columns; ++c) {
            const Value& v = io_rRows.value(c);
            if (!v.isString()) continue;
            // The address of the string's shared data header identifies the text, whichever row
            // holds it.
            const void* data = const_cast<QString&>(v.asString()).data_ptr().d_ptr();
            if (!data) continue; // a static text
            // A false second from insert means this text was already counted for an earlier row or
            // column.
            if (!seen.insert(data).second) {
                ++sharedTexts[size_t(c)];
                continue;
            }
            textBytes[size_t(c)] += blockBytes(data);
        }
    }
    // With no rows nothing is printed and the cursor stays at eof; this also avoids dividing by
    // zero below.
    if (rows == 0) return;
    // Puts the cursor back on the first row, as the header promises.
    io_rRows.moveFirst();
    // The row object in the recordset's row vector, its deleted mark and its two view indexes.
    const double rowObject = double(sizeof(ado::Recordset::Row)) + 1 + 2 * sizeof(int);
    double total = rowObject + slotBytes / double(rows);
    std::fprintf(o_file,
                 "\nbytes per line item of the active cash book's list (%ld rows; heap growth per line item "
                 "of the 10 lists: %.0f):\n",
                 rows, i_dbMeasuredBytesPerRow);
    std::fprintf(o_file, "  row object in the recordset (vector, deleted mark, view indexes): %.0f\n",
                 rowObject);
    std::fprintf(o_file, "  value slots: %d columns x %zu bytes (std::variant), one heap block: %.0f\n",
                 columns, sizeof(Value), slotBytes / double(rows));
    for (int c = 0; c < columns; ++c) {
        // Skips columns that never held a heap text. A column whose texts were all shared is still
        // printed, with 0 bytes.
        if (textBytes[size_t(c)] == 0 && sharedTexts[size_t(c)] == 0) continue;
        const double perRow = textBytes[size_t(c)] / double(rows);
        // Shared texts add nothing to the total; only the first holder's block is counted.
        total += perRow;
        std::fprintf(o_file, "  text of %s: %.0f (UTF-16 with its 16-byte header%s)\n",
                     qPrintable(io_rRows.field(c).name), perRow,
                     sharedTexts[size_t(c)] > 0
                         ? qPrintable(QStringLiteral(", %1 rows share a text").arg(sharedTexts[size_t(c)]))
                         : "");
    }
    std::fprintf(o_file,
                 "  counted: %.0f bytes per line item; the rest of the growth is the lists' bookmarks, "
                 "the allocator's free space and the query's own buffers\n",
                 total);
}

} // namespace ListMemory
