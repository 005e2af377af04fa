#pragma once

#include <string>

#include "web/FailureCause.h"

// A cause in the words users read (UTF-8): "超时", "HTTP 404", "被拦截（HTTP 403）".
std::string FailureText(const FailureCause &cause);

// What a refusal looked like, without the word for it: "跳转到 https://…", "HTTP 429".
std::string FailureReason(const FailureCause &cause);
