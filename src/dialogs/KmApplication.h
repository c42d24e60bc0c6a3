#pragma once
// The program's application object. Its event dispatch holds the last-resort net: an
// exception that escapes a slot, an event override, a timer or a lambda is caught there,
// the user is told once in a "警告" box what failed (the reason the data layer gave), and
// the event loop goes on. Whatever the failed action had begun in the file was rolled back
// when the exception left its unit of work. Windows catch their own failures and do what
// they must; a failure that reaches this net is a defect of the window it came from, which
// is why the net counts what it caught and lets a test program watch it. It also gives every
// text box Ctrl+Y as redo (RedoKey).
// All member functions are to be called from the main thread only.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

class KmApplication : public QApplication {
    Q_OBJECT
public:
    KmApplication(int& io_rArgc, char** io_pArgv);

    bool notify(QObject* i_obReceiver, QEvent* i_obEvent) override;

    /// How many exceptions the net has caught in this run.
    static int CaughtCount();

    /// The whole text the net shows for an exception (nullptr: one of unknown type).
    static QString NetText(const std::exception* i_pException);

    /// Called with the text before the box is shown; returning true means the watcher dealt
    /// with it and no box is shown (test programs). An empty function removes the watcher.
    using Watcher = std::function<bool(const QString& i_rstText)>;
    static void SetWatcher(Watcher i_obWatcher);

private:
    void report(const std::exception* i_pException);
};
