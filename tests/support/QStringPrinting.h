#pragma once
// Texts in the messages of failed expectations read as the user would read them, not as
// GoogleTest's dump of a QString's bytes.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& i_rstText, std::ostream* o_obStream) {
    *o_obStream << '"' << i_rstText.toStdString() << '"';
}
