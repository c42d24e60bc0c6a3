#pragma once
// Where the program begins: refuses a second instance, shows the splash window, derives
// the database and help file paths from the program folder, has a missing database file
// created, opens the connection and the table modules, and hands over to the main window.
// A failure shows one message (title "KM", OK alone) and ends start-up with the database
// state closed again: the step's own, or, when the cause lies outside the file (another
// program holds it, it is read-only, the disk is full), that cause; a sound file is never
// called damaged. A database that cannot be written ends start-up before anything is
// written, so no save can be refused unseen later. The data half of Mdl_Main (connection, path, opening
// and closing) is in data/Mdl_Main.h.
// All functions are to be called from the main thread only, with a QApplication made.

#include "data/Mdl_Main.h"

#include <QString>

#include <functional>

class Fom_AccountBook;

namespace Mdl_Main {

/// The three start-up messages, shown with MsgBox (tests answer them with its responder).
inline constexpr char16_t MsgCannotCreate[] = u"データベースファイルが開けません";
inline constexpr char16_t MsgNoConnection[] = u"コネクションが確立できません";
inline constexpr char16_t MsgDamaged[] = u"データベースファイルが異常です";
/// A database file that cannot be written, or one in a folder that cannot be written to.
inline constexpr char16_t MsgReadOnly[] =
    u"データベースファイル（KM.mdb）に書き込めないため、起動できません。\n"
    u"ファイルまたはそれがあるフォルダーが読み取り専用になっていないか確認してください。";
/// A database file that is a symbolic link leading to no file: "%1" says how, "%2" names
/// where it leads.
inline constexpr char16_t MsgLinkLeadsNowhere[] =
    u"データベースファイル（KM.mdb）はリンクですが、%1ため、起動できません。\n"
    u"リンク先：%2";
/// The lead of a step that failed for a reason outside the file (another program holds it,
/// the disk is full); the reason follows on the next line.
inline constexpr char16_t MsgCannotStart[] = u"データベースファイルを開けないため、起動できません。";

/// The name of the database file and of the manual (the index page of the HTML manual in
/// its folder), beside the program.
inline constexpr char16_t DatabaseFileName[] = u"KM.mdb";
inline constexpr char16_t HelpFileName[] = u"manual/index.html";

/// Ticks the splash window stays up at least (one tick per Mdl_Timer::kTickInterval ms).
inline constexpr int32_t SplashTicks = 70;
/// The longest the splash wait lasts whatever the tick count says, in milliseconds.
inline constexpr int SplashWaitLimit = 5000;

/// What start-up takes from its surroundings: the program folder (the executable's) and the
/// test whether another instance runs (the forms layer's instance lock).
struct StartupSite {
    QString ProgramFolder;
    std::function<bool()> PrevInstance;
};

/// Start-up in the executable's folder under the forms layer's instance lock. 0 when the
/// main window is shown (the event loop then drives the program until it closes); 2 when
/// start-up ended: another instance runs (nothing shown), or a failure after its message.
int Main();
/// The same steps with the program folder and the instance test given.
int Main(const StartupSite& i_rstSite);

/// The main window that start-up showed; nullptr before, after a failed start-up and once
/// the window has closed (it deletes itself on closing).
Fom_AccountBook* MainWindow();

/// The database file of a program folder: in the folder's nearest existing folder (the
/// longest existing ancestor when the folder itself is gone). Linux has no network paths,
/// so the program folder is never taken unchanged.
QString DatabasePathOf(const QString& i_rstProgramFolder);
/// Where the manual is looked for: beside the database file, in the same nearest folder.
QString HelpFilePathOf(const QString& i_rstProgramFolder);

} // namespace Mdl_Main
