#pragma once
// A report page model for the preview's tests: a framed table of `rows` rows of 20 pixels in
// `columns` columns of 150 (at least three), each row numbered in its first cell, "献金" in
// the second and an amount of 1,000 yen times the number in the third, each a single word.

#include "platform/Currency.h"
#include "platform/Value.h"
#include "reportoutput/Cls_CellMatrix.h"

#include <QString>

#include <memory>

inline std::shared_ptr<Cls_CellMatrix> framedReport(int rows, int columns) {
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(columns);
    m->Init();
    for (int c = 0; c < columns; ++c)
        m->SetColumnWidth(c, 150);
    const int32_t box = m->OpenGridBox(0, columns - 1);
    m->SetGridBoxFrameWidth(box, 1);
    m->SetGridBoxInnerWidth(box, 1);
    for (int i = 0; i < rows; ++i) {
        m->AddNewRow();
        if (i == 0) m->StartGridBox(box);
        m->SetCellValue(0, Value(int32_t(i + 1)), QString());
        m->SetCellValue(1, QStringLiteral("献金"), QString());
        m->SetCellValue(2, Currency::fromYen(1000 * (i + 1)), QStringLiteral("#,##0"));
    }
    if (rows > 0) m->EndGridBox(box);
    return m;
}
