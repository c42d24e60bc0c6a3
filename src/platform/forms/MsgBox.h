#pragma once
// Message boxes as the program shows them: a prompt, a set of buttons and an icon,
// under a title of their own or, without one, the title of their kind: "情報" for a box
// with the information icon, else the program's title "KM". Modal; returns the button
// the user chose (Esc chooses Cancel, or OK when OK is the only button).

#include <QString>

#include <functional>

class QWidget;

class MsgBox {
public:
    /// Buttons, icon and default button, added together (OkCancel | Exclamation).
    enum Style : int {
        OkOnly = 0,
        OkCancel = 1,
        YesNoCancel = 3,
        YesNo = 4,
        Critical = 16,
        Question = 32,
        Exclamation = 48,
        Information = 64,
        DefaultButton2 = 256,
    };
    enum Result : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

    /// Shows a box over i_obOwner (or the active window); an empty title gives "情報" with
    /// the information icon and "KM" otherwise.
    static int Show(QWidget* i_obOwner, const QString& i_rstPrompt, int i_inStyle = OkOnly,
                    const QString& i_rstTitle = QString());
    /// A failure the user can mend: OK alone, warning icon, title "警告".
    static int Warning(QWidget* i_obOwner, const QString& i_rstPrompt);
    /// A question before a step that cannot be undone: OK and Cancel, warning icon,
    /// title "確認"; True when the user chose OK.
    static bool Confirm(QWidget* i_obOwner, const QString& i_rstPrompt);

    /// A notice with nothing to answer: OK alone, information icon, title "情報".
    static int Notice(QWidget* i_obOwner, const QString& i_rstPrompt);

    /// The program's title, for boxes without a title of their own.
    static QString ProgramTitle() { return QStringLiteral("KM"); }
    /// The title of every box with the information icon that has no title of its own.
    static QString InformationTitle() { return QStringLiteral("情報"); }

    /// Answers boxes without showing them while set (tests); an empty function shows them again.
    using Responder =
        std::function<int(const QString& i_rstTitle, const QString& i_rstPrompt, int i_inStyle)>;
    static void SetResponder(Responder i_obResponder);
};
