#pragma once

#include <QIcon>

// The program's own picture in every size it is drawn in, for the title bars of its windows.
QIcon ProgramIcon();
