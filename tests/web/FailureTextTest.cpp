#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "web/FailureText.h"

namespace {

// A cause with its full expected text; the comparison is exact, including the full-width
// punctuation.
struct TextCase
{
    const char *name;
    FailureCause cause;
    std::string text;
};

// Keeps failure output to the case name; it must stay in the namespace of TextCase to be found.
void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << c.name;
}

class Words : public testing::TestWithParam<TextCase>
{
};

TEST_P(Words, AreShortAndChinese)
{
    const TextCase &c = GetParam();
    const std::string text = FailureText(c.cause);
    EXPECT_EQ(text, c.text);
    // Works in both directions: a blocked cause must begin with this prefix, and any other cause
    // must not. A new blocked kind therefore needs a text with the prefix as well as its row here.
    EXPECT_EQ(text.starts_with("被拦截"), IsBlocked(c.cause)) << text;
}

INSTANTIATE_TEST_SUITE_P(
    FailureText, Words,
    testing::Values(
        TextCase{"Refused",
                 {FailureKind::Unreachable, 0, "www.baidu.com", "Connection refused"},
                 "无法连接 www.baidu.com：连接被拒绝"},
        TextCase{"Reset",
                 {FailureKind::Unreachable, 0, "127.0.0.1:8080", "Connection reset by peer"},
                 "无法连接 127.0.0.1:8080：连接被重置"},
        TextCase{"NameNotFound",
                 {FailureKind::Unreachable, 0, "nowhere.example", "Host not found (authoritative)"},
                 "无法连接 nowhere.example：找不到主机"},
        TextCase{"ClosedEarly",
                 {FailureKind::Unreachable, 0, "a.example:80", "connection closed early"},
                 "无法连接 a.example:80：连接提前关闭"},
        TextCase{"OtherSystemWordsStay",
                 {FailureKind::Unreachable, 0, "a.example", "Network is unreachable"},
                 "无法连接 a.example：Network is unreachable"},
        TextCase{"TimedOut", {FailureKind::TimedOut, 0, "a.example", "whole request"}, "超时"},
        TextCase{"Status404", {FailureKind::HttpStatus, 404, "a.example", {}}, "HTTP 404"},
        TextCase{
            "Status403", {FailureKind::HttpStatus, 403, "a.example", {}}, "被拦截（HTTP 403）"},
        TextCase{"RedirectedAway",
                 {FailureKind::RedirectedAway, 0, "https://a.example/login", {}},
                 "被拦截（跳转到 https://a.example/login）"},
        TextCase{"UnexpectedPage",
                 {FailureKind::UnexpectedPage, 0, "index.baidu.com", {}},
                 "无今日数据"},
        TextCase{"NotANumber", {FailureKind::NotANumber, 0, "a.example", "'x' is not"}, "不是数字"},
        TextCase{"TooLarge", {FailureKind::TooLarge, 0, "a.example", {}}, "页面过大"},
        TextCase{"NumberTooLarge",
                 {FailureKind::TooLarge, 0, "a.example", "outside the 32-bit range: 2147483648"},
                 "数字过大"},
        TextCase{"BadSetting", {FailureKind::BadSetting, 0, {}, {}}, "设置不是整数"},
        TextCase{
            "NotAsked", {FailureKind::NotAsked, 0, "index.baidu.com", {}}, "未请求：网站拒绝"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
