#pragma once

#include <string>

#include "web/FailureCause.h"

// A short Chinese text (UTF-8) for a cause, as the window, the batch mode and the CSV export
// show it: "无法连接 <host>：<why>", "超时", "HTTP 404", ... A blocked cause starts with "被拦截".
std::string FailureText(const FailureCause &cause);
