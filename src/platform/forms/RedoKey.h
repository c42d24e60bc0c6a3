#pragma once
// Ctrl+Y redoes in every text box of the program (one-line, multi-line and rich text boxes),
// beside the platform's own redo key (Ctrl+Shift+Z on Linux): the program's users come with the
// habits of Windows, where Ctrl+Y is redo. An editable box with the focus takes Ctrl+Y before
// any shortcut of its window, as it takes its other editing keys; wherever the focus is not in
// an editable text box, a window's own Ctrl+Y works as before.
// All functions are to be called from the main thread only.

class QCoreApplication;

/// Gives every text box of the application Ctrl+Y as redo, from now on. Installing twice
/// changes nothing.
void InstallRedoKey(QCoreApplication* i_obApplication);
