#pragma once
// Small steps every part of the benchmark takes: a status checked, a child widget found,
// pending events handled.

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace BenchSteps {

/// Throws, naming the step, unless the status is 0.
inline void Check(int i_inStatus, const char* i_stStep) {
    if (i_inStatus != 0) throw std::runtime_error(std::string(i_stStep) + " failed");
}

/// The child widget of that object name; throws when there is none.
template <typename T> T* Child(QWidget* i_obParent, const char* i_stName) {
    T* w = i_obParent->findChild<T*>(QString::fromLatin1(i_stName));
    if (!w) throw std::runtime_error(std::string("no widget ") + i_stName);
    return w;
}

/// Handles the events that closing or hiding a window left behind (deferred deletes too).
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace BenchSteps
