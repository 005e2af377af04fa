#pragma once

#include <QString>

class QWidget;

// Tells a user busy in another program that what they waited for has ended: the window's entry
// in the task bar asks for attention, and where the desktop has a tray, a message there says
// what ended (a click on it brings the window back). Nothing while one of the program's windows
// is the active one: the user is looking.
void NoticeEnd(QWidget *window, const QString &title, const QString &text);
