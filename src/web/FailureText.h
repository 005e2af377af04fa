#pragma once

#include <string>

#include "web/FailureCause.h"

// A cause in the short Chinese words users read (UTF-8), as the window, the batch mode and the
// CSV export show it: "无法连接 <host>：连接被拒绝", "超时", "HTTP 404", "被拦截（HTTP 403）",
// "无今日数据" for a page without its data. A blocked cause starts with "被拦截".
std::string FailureText(const FailureCause &cause);

// What a refusal looked like, without the word for it: "跳转到 https://…", "HTTP 429".
std::string FailureReason(const FailureCause &cause);
