#pragma once
// Answers start-up's choice of the books (Fom_RecoveryChoice) when it opens, as a user does:
// clicks the file of the given index and "開く", or "起動しない" for -1. Keeps what the window
// said and whether "開く" waited for a choice.

#include "app/launch/Fom_RecoveryChoice.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

class RecoveryChoiceAnswer {
public:
    explicit RecoveryChoiceAnswer(int i_file) : m_file(i_file) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Answer(); });
        m_poll.start(5);
    }

    int opened = 0;          ///< times the window opened
    QString title;           ///< its caption
    QString message;         ///< its text above the files
    QStringList files;       ///< the texts of the files offered, in order
    bool openWaited = false; ///< "開く" was disabled until a file was chosen

private:
    void Answer() {
        auto* window = qobject_cast<Fom_RecoveryChoice*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) return;
        ++opened;
        title = window->windowTitle();
        message = window->findChild<QLabel*>(QStringLiteral("Lbl_Message"))->text();
        files.clear();
        for (int i = 0;; ++i) {
            auto* file = window->findChild<QRadioButton*>(QStringLiteral("OptBtn_File%1").arg(i));
            if (!file) break;
            files << file->text();
        }
        auto* open = window->findChild<QPushButton*>(QStringLiteral("CmdBtn_Open"));
        openWaited = !open->isEnabled();
        if (m_file < 0) {
            window->findChild<QPushButton*>(QStringLiteral("CmdBtn_Stop"))->click();
            return;
        }
        window->findChild<QRadioButton*>(QStringLiteral("OptBtn_File%1").arg(m_file))->click();
        open->click();
    }

    int m_file;
    QTimer m_poll;
};
