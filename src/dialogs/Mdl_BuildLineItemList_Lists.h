#pragma once
// Fills a list box (QListWidget) or a combo box (QComboBox) with the values that occur
// in one cash book's line items, so that the user can pick a filter value: transaction
// days, items, opponents and target months. Every list begins with " (全表示)" (no
// condition); the multiple-choice lists add " (複数選択)". The item and opponent
// builders return the keys parallel to the entries. The distinct values come from
// grouped queries; no line item is read. Keeps no state and shows no message.
// An error of the database reaches the caller, with the control and the keys as they were.

#include <QString>
#include <QStringList>

class QWidget;

namespace Mdl_BuildLineItemList {

/// Days on which the cash book has line items, "yyyy/MM/dd", earliest first; the zero GUID
/// lists the days of every cash book. io_rstSelect is rewritten to "yyyy/MM/dd" ("" when it
/// is no date) and selects its entry.
int BuildTransactDateList(QWidget* i_robControl, const QString& i_rstAccountGuid, QString& io_rstSelect);
/// Items of the cash book's line items in item tree order; o_rastKeys[k] is the key of entry k
/// (the zero GUID for the fixed entries). An empty io_rstSelect becomes the zero GUID.
int BuildItemList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                  QString& io_rstSelect);
int BuildItemMultiList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                       QString& io_rstSelect);
/// Members and groups used as opponents in member tree order, then the cash books so used.
int BuildOpponentList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                      QString& io_rstSelect);
int BuildOpponentMultiList(QWidget* i_robControl, QStringList& o_rastKeys, const QString& i_rstAccountGuid,
                           QString& io_rstSelect);
/// One entry per year and month of the cash book's target dates, "yyyy/MM", earliest first.
/// io_rstSelect is rewritten to "yyyy/MM" ("" when it is no date) and selects its month.
int BuildTargetDateList(QWidget* i_robControl, const QString& i_rstAccountGuid, QString& io_rstSelect);

} // namespace Mdl_BuildLineItemList
