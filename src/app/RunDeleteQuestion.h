#pragma once

#include <vector>

#include <QString>

#include "library/RunMaker.h"

// What 删除运行 asks before the runs made by `makers` (one per run) go: how many, and when some
// of them were made by another than `self` (another user, another machine, or no one recorded),
// how many of them and by whom, each maker named once.
QString RunDeleteQuestion(const std::vector<RunMaker> &makers, const RunMaker &self);
