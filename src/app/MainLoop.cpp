/*
 * Runs Qt's event loop, then flushes stdio by hand, as std::_Exit need not.
 */
#include "MainLoop.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>

void RunUntilMainWindowCloses(QApplication &app)
{
    const int status = QApplication::exec();
    Q_UNUSED(app);
    std::fflush(nullptr);
    std::_Exit(status);
}
