#pragma once

#include <QString>

// Who made a run: the machine's name and the user's login name, so that a library shared by a
// team tells whose runs are whose. Either may be empty where the system does not say.
struct RunMaker
{
    QString machine;
    QString user;
};

// This program's machine and user.
RunMaker ThisMaker();

// "user@machine", or the one of them that is known.
QString MakerText(const RunMaker &maker);
