#pragma once

class QApplication;

// Runs the message loop until the main window closes, then ends the process at once with the
// loop's status. Workers may still be running and waiting on the window; ending here keeps
// them from ever touching objects that are being torn down.
[[noreturn]] void RunUntilMainWindowCloses(QApplication &app);
