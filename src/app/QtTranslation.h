#pragma once

class QCoreApplication;

// Makes Qt's own texts (message box buttons, edit menus) Chinese, whatever the system locale:
// the whole interface is Chinese, and so is the locale Qt's dialogs show dates and numbers in.
// Returns false when the compiled-in catalogue cannot be read; the locale then stays as it was.
bool InstallQtTranslation(QCoreApplication &app);
