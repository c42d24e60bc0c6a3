#pragma once
// What a test reads back from a file it had written or copied.

#include <QByteArray>
#include <QFile>
#include <QString>

// The file's bytes, or none when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
