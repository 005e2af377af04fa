#include "KeywordIntent.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <QHash>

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

IntentMask IntentsOf(const QString &keyword)
{
    // The table's words by their first character, and its Latin words whole: a keyword is read
    // once, as SQLite's filter reads a whole library's keywords this way.
    struct Index
    {
        QHash<QChar, std::vector<std::pair<QString, IntentMask>>> byFirst;
        QHash<QString, IntentMask> latin;
    };
    static const Index index = [] {
        Index built;
        for (const IntentRule &rule : kIntentRules) {
            for (const QString &word : rule.words) {
                if (IsLatinWord(word))
                    built.latin[LatinLowered(word)] |= IntentBit(rule.intent);
                else
                    built.byFirst[word.front()].emplace_back(word, IntentBit(rule.intent));
            }
        }
        return built;
    }();
    IntentMask intents = 0;
    const QStringView text(keyword);
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A Latin word is a whole run of letters, and only A to Z change case, as SQLite's
        // lower() changes them: the filter in SQL on a server must agree.
        if (IsLatinLetter(text[at]) && (at == 0 || !IsLatinLetter(text[at - 1]))) {
            qsizetype end = at;
            while (end < text.size() && IsLatinLetter(text[end]))
                ++end;
            intents |= index.latin.value(LatinLowered(text.sliced(at, end - at).toString()), 0);
        }
        const auto words = index.byFirst.constFind(text[at]);
        if (words == index.byFirst.constEnd())
            continue;
        for (const auto &[word, bit] : *words) {
            if (text.sliced(at).startsWith(word))
                intents |= bit;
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
