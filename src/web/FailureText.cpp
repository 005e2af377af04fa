#include "FailureText.h"

#include <string_view>

#include "web/NumberReading.h"

namespace {

struct DetailWords
{
    std::string_view start;  // how the system's (or the answer reader's) words begin
    std::string_view words;
};

// The details that come up most; any other detail is shown in the system's words.
constexpr DetailWords kDetailWords[] = {
    {"Connection refused", "连接被拒绝"},  // glibc, and Winsock as WinsockError words it
    {"Connection reset", "连接被重置"},
    {"Host not found", "找不到主机"},  // the resolver on Linux
    {"No such host is known", "找不到主机"},  // the resolver on Windows
    {"Host has no address", "找不到主机"},  // the host lookup
    {"connection closed early", "连接提前关闭"},  // the answer reader
    {"malformed answer", "应答无法解析"},
};

std::string DetailText(const std::string &detail)
{
    for (const DetailWords &known : kDetailWords) {
        if (detail.starts_with(known.start))
            return std::string(known.words);
    }
    return detail;
}

}  // namespace

std::string FailureReason(const FailureCause &cause)
{
    switch (cause.kind) {
    case FailureKind::Unreachable:
        return "无法连接 " + cause.address +
            (cause.detail.empty() ? "" : "：" + DetailText(cause.detail));
    case FailureKind::TimedOut:
        return "超时";
    case FailureKind::HttpStatus:
        return "HTTP " + std::to_string(cause.status);
    case FailureKind::RedirectedAway:
        return "跳转到 " + cause.address;
    case FailureKind::UnexpectedPage:
        return "无今日数据";
    case FailureKind::NotANumber:
        return "不是数字";
    case FailureKind::TooLarge:
        return cause.detail.starts_with(kOutOfRangeDetail) ? "数字过大" : "页面过大";
    case FailureKind::BadSetting:
        return "设置不是整数";
    case FailureKind::NotAsked:
        return "未请求：网站拒绝";
    case FailureKind::ProxyFailed:
        if (cause.status == 0)
            return "无法连接代理 " + cause.address +
                (cause.detail.empty() ? "" : "：" + DetailText(cause.detail));
        if (cause.status == 407)
            return "代理 " + cause.address + " 要求认证（HTTP 407）";
        return "代理 " + cause.address + " 出错（HTTP " + std::to_string(cause.status) + "）";
    }
    return {};
}

std::string FailureText(const FailureCause &cause)
{
    if (IsBlocked(cause))
        return "被拦截（" + FailureReason(cause) + "）";
    return FailureReason(cause);
}
