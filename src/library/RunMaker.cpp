#include "RunMaker.h"

#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

QString LoginName()
{
    // USER and LOGNAME on Unix, USERNAME on Windows; a service or a container may set none.
    for (const char *name : {"USER", "LOGNAME", "USERNAME"}) {
        if (QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    }
#ifdef Q_OS_UNIX
    if (const passwd *account = getpwuid(geteuid()); account && account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
#endif
    return QStringLiteral("");
}

}  // namespace

RunMaker ThisMaker()
{
    // Read once for the program: getpwuid answers in a buffer that a call on another thread
    // overwrites. Never null: both are stored in columns that hold no NULL.
    static const RunMaker maker = [] {
        const QString machine = QSysInfo::machineHostName();
        return RunMaker{machine.isNull() ? QStringLiteral("") : machine, LoginName()};
    }();
    return maker;
}

QString MakerText(const RunMaker &maker)
{
    if (maker.user.isEmpty() || maker.machine.isEmpty())
        return maker.user + maker.machine;
    return maker.user + QLatin1Char('@') + maker.machine;
}
