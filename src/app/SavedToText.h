#pragma once

#include <QString>
#include <QStringList>

// What the window says once Save or an export has written: every file by its full path, so that
// it can be found again ("已保存到 /home/u/baidu_result.txt、/home/u/sogou_result.txt").
QString SavedToText(const QStringList &paths);
