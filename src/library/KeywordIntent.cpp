#include "KeywordIntent.h"

#include <algorithm>
#include <array>

namespace {

// Longer words beside the shorter ones they hold are no mistake: 哪个好 is a question and a
// comparison, 多少钱 a question and a purchase.
const std::array<IntentRule, 4> kIntentRules = {{
    {Intent::Question, QStringLiteral("问题"),
     QStringLiteral("怎么 如何 什么 为什么 哪里 哪个 哪些 哪家 多少 吗 几 是否 能不能 可以 "
                    "怎样 咋 有没有 要不要 会不会 是不是 多久 多大 教程 方法")
         .split(QLatin1Char(' '))},
    {Intent::Comparison, QStringLiteral("比较"),
     QStringLiteral("哪个好 对比 区别 排行 推荐 评测 十大 好不好 vs 比较 哪家好 怎么样 测评 "
                    "优缺点 差别 不同 pk")
         .split(QLatin1Char(' '))},
    {Intent::Purchase, QStringLiteral("交易"),
     QStringLiteral("价格 多少钱 购买 哪里买 报价 优惠 批发 团购 便宜 低价 价钱 价位 售价 促销 "
                    "打折 折扣 特价 二手 租赁 出售 转让 厂家 代理 加盟 定制 包邮 优惠券")
         .split(QLatin1Char(' '))},
    {Intent::Navigation, QStringLiteral("导航"),
     QStringLiteral("官网 登录 登陆 下载 入口 app 官方网站 网址 首页 客户端 注册 安装包 "
                    "在线 网页版 apk")
         .split(QLatin1Char(' '))},
}};

bool IsLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString LatinLowered(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

}  // namespace

std::span<const IntentRule> IntentRules()
{
    return kIntentRules;
}

bool IsLatinWord(const QString &word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), IsLatinLetter);
}

bool HoldsIntentWord(const QString &keyword, const QString &word)
{
    if (!IsLatinWord(word))
        return keyword.contains(word);
    // Only A to Z change case, as SQLite's lower() changes them: the filter in SQL must agree.
    const QString lowered = LatinLowered(keyword);
    const QString wanted = LatinLowered(word);
    for (qsizetype at = lowered.indexOf(wanted); at >= 0; at = lowered.indexOf(wanted, at + 1)) {
        const qsizetype end = at + wanted.size();
        if ((at == 0 || !IsLatinLetter(lowered[at - 1])) &&
            (end == lowered.size() || !IsLatinLetter(lowered[end])))
            return true;
    }
    return false;
}

IntentMask IntentsOf(const QString &keyword)
{
    IntentMask intents = 0;
    for (const IntentRule &rule : kIntentRules) {
        for (const QString &word : rule.words) {
            if (HoldsIntentWord(keyword, word)) {
                intents |= IntentBit(rule.intent);
                break;
            }
        }
    }
    return intents;
}

QString IntentsText(IntentMask intents)
{
    QStringList names;
    for (const IntentRule &rule : kIntentRules) {
        if (intents & IntentBit(rule.intent))
            names << rule.name;
    }
    return names.join(QStringLiteral("、"));
}
