#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "crawl/GbkText.h"
#include "library/KeywordGroups.h"
#include "library/KeywordWords.h"
#include "library/WordList.h"

// Failures show texts as texts.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString Joined(const QStringList &words)
{
    return words.join(QLatin1Char('|'));
}

struct SplitCase
{
    const char *keyword;
    const char *withList;  // split with the shipped word list
    const char *icuAlone;  // split by ICU without a word list
};

// What a keyword researcher sees in a 词根 list: brand and product words whole with the list,
// Latin and digit runs whole either way, case and full-width letters folded.
const SplitCase kSplits[] = {
    {"华为手机怎么截屏", "华为|手机|怎么|截屏", "华|为|手机|怎么|截|屏"},
    {"二手笔记本电脑", "二手|笔记本|电脑", "二手|笔记|本|电脑"},
    {"iphone15promax", "iphone15promax", "iphone15promax"},
    {"iPhone15ProMax多少钱", "iphone15promax|多少钱", "iphone15promax|多少钱"},
    {"ＩＰＨＯＮＥ 15", "iphone|15", "iphone|15"},
    {"华为p40pro和小米的区别", "华为|p40pro|和|小米|的|区别", "华|为|p40pro|和|小米|的|区别"},
    {"手机壳定制图片", "手机壳|定制|图片", "手机|壳|定制|图片"},
    {"苹果手机价格多少钱", "苹果|手机|价格|多少钱", "苹果|手机|价格|多少钱"},
    {"电脑，截屏 快捷键!", "电脑|截屏|快捷键", "电脑|截|屏|快捷|键"},
    {"", "", ""},
    {" ，。", "", ""},
};

TEST(KeywordWords, SplitsWithAndWithoutTheWordList)
{
    const KeywordWords listed(WordList::Shipped());
    const KeywordWords bare{WordList()};
    for (const SplitCase &split : kSplits) {
        const QString keyword = QString::fromUtf8(split.keyword);
        EXPECT_EQ(Joined(listed.Split(keyword)), QString::fromUtf8(split.withList))
            << split.keyword;
        EXPECT_EQ(Joined(bare.Split(keyword)), QString::fromUtf8(split.icuAlone)) << split.keyword;
    }
}

// Groups are made of words that say what is searched: no single Chinese character, no function
// word, each word once per keyword.
TEST(KeywordWords, GroupWordsLeaveOutSingleCharactersAndFunctionWords)
{
    const KeywordWords words(WordList::Shipped());
    const struct
    {
        const char *keyword;
        const char *groups;
    } cases[] = {
        {"华为p40pro和小米的区别", "华为|p40pro|小米|区别"},
        {"手机膜哪种好", "手机膜|哪种"},
        {"手机或者电脑以及平板", "手机|电脑|平板"},
        {"手机 手机壳 手机", "手机|手机壳"},
        {"iPhone和IPHONE", "iphone"},
        {"的了吗", ""},
        {"x", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Joined(words.GroupWords(QString::fromUtf8(c.keyword))),
                  QString::fromUtf8(c.groups))
            << c.keyword;
}

// The longest listed word wins where listed words overlap, and a listed word never cuts a run of
// letters and digits.
TEST(KeywordWords, LongestListedWordWinsAndRunsStayWhole)
{
    const KeywordWords words(
        WordList({QStringLiteral("手机"), QStringLiteral("手机壳"), QStringLiteral("华为"),
                  QStringLiteral("华为p1"), QStringLiteral("截屏1")}));
    EXPECT_EQ(Joined(words.Split(QStringLiteral("手机壳手机"))), QStringLiteral("手机壳|手机"));
    EXPECT_EQ(Joined(words.Split(QStringLiteral("华为p10pro"))), QStringLiteral("华为|p10pro"));
    EXPECT_EQ(Joined(words.Split(QStringLiteral("华为p1 pro"))), QStringLiteral("华为p1|pro"));
    EXPECT_EQ(Joined(words.Split(QStringLiteral("截屏10"))), QStringLiteral("截|屏|10"));
}

class UserWordList : public testing::Test
{
protected:
    void SetUp() override { QFile::remove(UserWordListPath()); }
    void TearDown() override { QFile::remove(UserWordListPath()); }

    static void WriteUserList(const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(UserWordListPath()).path()));
        QFile file(UserWordListPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(UserWordList, MissingFileLeavesTheShippedList)
{
    EXPECT_EQ(WordList::Standard().Size(), WordList::Shipped().Size());
    EXPECT_EQ(Joined(KeywordWords().Split(QStringLiteral("华为蓝屏"))),
              QStringLiteral("华为|蓝屏"));
}

// The user's words add to the shipped ones, whether the file is UTF-8 (with a byte-order mark,
// CR LF) or GBK; blank lines and spaces around a word count for nothing.
TEST_F(UserWordList, UserWordsAddInUtf8OrGbk)
{
    const QByteArray utf8 = QByteArrayLiteral("\xef\xbb\xbf") +
        QStringLiteral("  鸿蒙系统 \r\n\r\n\n  \r\n星闪\r\n").toUtf8();
    const std::string gbk = *ToGbk(QStringLiteral("鸿蒙系统\n\n星闪\n"));
    for (const QByteArray &bytes : {utf8, QByteArray::fromStdString(gbk)}) {
        WriteUserList(bytes);
        const WordList list = WordList::Standard();
        EXPECT_EQ(list.Size(), WordList::Shipped().Size() + 2);
        const KeywordWords words(list);
        EXPECT_EQ(Joined(words.Split(QStringLiteral("华为鸿蒙系统星闪"))),
                  QStringLiteral("华为|鸿蒙系统|星闪"));
    }
}

TEST(KeywordGroupsTest, CountsEachKeywordOncePerWordAndSortsByCountThenSum)
{
    const KeywordWords words(WordList::Shipped());
    KeywordGroups groups(words);
    groups.Add(QStringLiteral("华为手机"), 100);
    groups.Add(QStringLiteral("华为手机壳 手机"), 50);
    groups.Add(QStringLiteral("小米手机"), std::nullopt);
    groups.Add(QStringLiteral("小米的手机壳"), 7);
    QStringList shown;
    for (const WordGroup &group : groups.Sorted())
        shown << QStringLiteral("%1,%2,%3")
                     .arg(group.word, QString::number(group.keywords),
                          QString::number(group.indexSum));
    EXPECT_EQ(shown,
              QStringList({QStringLiteral("手机,3,150"), QStringLiteral("华为,2,150"),
                           QStringLiteral("手机壳,2,57"), QStringLiteral("小米,2,7")}));
    ASSERT_EQ(groups.Sorted(1).size(), 1U);
    EXPECT_EQ(groups.Sorted(1).front().word, QStringLiteral("手机"));
    EXPECT_EQ(groups.Sorted(100).size(), 4U);
}

}  // namespace

int main(int argc, char *argv[])
{
    // The user's word list lives in the data folder: a temporary one.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornix-test"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
