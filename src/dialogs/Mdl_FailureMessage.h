#pragma once
// Tells the user, once, that what they asked for was not done and why: the window's own lead
// ("保存できませんでした。", "削除できませんでした。") over the reason the data layer gave, in a
// "警告" box. Windows call it from their catch blocks; nothing else changes their state.

#include <QString>

#include <exception>

class QWidget;

namespace Mdl_FailureMessage {

inline const QString kNotSaved = QStringLiteral("保存できませんでした。");
inline const QString kNotDeleted = QStringLiteral("削除できませんでした。");
inline const QString kNotRead = QStringLiteral("データを読み込めませんでした。");

/// The whole text shown: the lead, a line break, the reason.
QString RefusalText(const QString& i_rstLead, const std::exception& i_rException);

/// The same "警告" for a failure the window found itself rather than caught: the lead, a line
/// break, the reason (one of Mdl_FailureText's).
void ShowReason(QWidget* i_obOwner, const QString& i_rstLead, const QString& i_rstReason);

/// Shows RefusalText in a "警告" box over i_obOwner.
void ShowRefusal(QWidget* i_obOwner, const QString& i_rstLead, const std::exception& i_rException);

/// The same for a refusal that a data class ended as a status: the reason it noted in
/// Mdl_LastRefusal (taken), or the lead alone when it noted none.
void ShowLastRefusal(QWidget* i_obOwner, const QString& i_rstLead);

} // namespace Mdl_FailureMessage
