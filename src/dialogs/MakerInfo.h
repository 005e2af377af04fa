#pragma once

#include <QString>

// Who makes Vornix and how to reach them; the about box and the usage text say the same.
namespace MakerInfo {

inline QString ProductName()
{
    return QStringLiteral("Vornix");
}

inline QString MakerName()
{
    return QStringLiteral(u"Vornix 团队");
}

inline QString WebAddress()
{
    return QStringLiteral("https://vornix.example.com");
}

inline QString Copyright()
{
    return QStringLiteral(u"版权所有 (C) Vornix 团队  保留所有权利");
}

inline QString Contact()
{
    return QStringLiteral(u"QQ：10000000  手机：13800000000");
}

}  // namespace MakerInfo
