#include "FailureText.h"

#include <string_view>

namespace {

struct DetailWords
{
    std::string_view start;  // how the system's (or the reader's) words begin
    std::string_view words;
};

// The details that come up most, from glibc, Winsock, the resolver and the answer reader.
constexpr DetailWords kDetailWords[] = {
    {"Connection refused", "连接被拒绝"},  {"Connection reset", "连接被重置"},
    {"Host not found", "找不到主机"},      {"No such host is known", "找不到主机"},
    {"Host has no address", "找不到主机"}, {"connection closed early", "连接提前关闭"},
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

std::string UnreachableText(const FailureCause &cause)
{
    std::string text = "无法连接";
    if (!cause.address.empty())
        text += " " + cause.address;
    if (!cause.detail.empty())
        text += "：" + DetailText(cause.detail);
    return text;
}

}  // namespace

std::string FailureText(const FailureCause &cause)
{
    const std::string blocked = "被拦截";
    switch (cause.kind) {
    case FailureKind::Unreachable:
        return UnreachableText(cause);
    case FailureKind::TimedOut:
        return "超时";
    case FailureKind::HttpStatus: {
        const std::string status = "HTTP " + std::to_string(cause.status);
        return IsBlocked(cause) ? blocked + "（" + status + "）" : status;
    }
    case FailureKind::RedirectedAway:
        return blocked + "（跳转到 " + cause.address + "）";
    case FailureKind::UnexpectedPage:
        return blocked + "（不是预期的页面）";
    case FailureKind::NotANumber:
        return "不是数字";
    case FailureKind::TooLarge:
        return "页面过大";
    case FailureKind::BadSetting:
        return "设置不是整数";
    }
    return UnreachableText(cause);
}
