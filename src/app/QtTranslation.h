#pragma once

class QCoreApplication;

// Makes Qt's own texts (message box buttons, edit menus) Chinese, whatever the system locale:
// the whole interface is Chinese. Returns false when the compiled-in catalogue cannot be read.
bool InstallQtTranslation(QCoreApplication &app);
