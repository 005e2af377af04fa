#include "FailureText.h"

std::string FailureReason(const FailureCause &cause)
{
    switch (cause.kind) {
    case FailureKind::Unreachable:
        return "无法连接 " + cause.address + (cause.detail.empty() ? "" : "：" + cause.detail);
    case FailureKind::TimedOut:
        return "超时";
    case FailureKind::HttpStatus:
        return "HTTP " + std::to_string(cause.status);
    case FailureKind::RedirectedAway:
        return "跳转到 " + cause.address;
    case FailureKind::UnexpectedPage:
        return "不是预期的页面";
    case FailureKind::NotANumber:
        return "不是数字";
    case FailureKind::TooLarge:
        return "页面过大";
    case FailureKind::BadSetting:
        return "设置不是整数";
    }
    return {};
}

std::string FailureText(const FailureCause &cause)
{
    if (IsBlocked(cause))
        return "被拦截（" + FailureReason(cause) + "）";
    return FailureReason(cause);
}
