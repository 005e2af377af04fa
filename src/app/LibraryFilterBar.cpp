/*
 * Gathers the conditions for a keyword read from edits and choices, and tells through Changed when
 * they are different. Typing restarts the single-shot timer m_typing, whose timeout emits Changed;
 * a choice or a tick stops the timer and emits at once. Changed carries no values: Filter reads
 * them from the widgets, and Contradiction reports a range whose ends are reversed. Recent words,
 * the left-out words and the leave-out tick are kept in QSettings; the other conditions start
 * unset with each bar.
 */
#include "LibraryFilterBar.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/KeywordCell.h"
#include "app/LibraryWindowTexts.h"
#include "crawl/Engines.h"

namespace {

// In the program's settings, beside the chosen library.
const QString kLastWordsKey = QStringLiteral("libraryWindow/lastFilters");
const QString kLeftOutKey = QStringLiteral("libraryWindow/leftOutWords");
const QString kLeaveOutKey = QStringLiteral("libraryWindow/leaveOut");
constexpr int kLastWordsKept = 12;

// Each call makes a fresh object on the same store; its destructor sees that changes are written,
// so nothing here calls sync.
QSettings Settings()
{
    return QSettings(QCoreApplication::applicationName());
}

// Empty text does not parse and so means no bound, unlike 0, which is a bound.
std::optional<qint64> Bound(const QLineEdit *edit)
{
    bool ok = false;
    const qint64 value = edit->text().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QLineEdit *BoundEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(kNoBoundPlaceholder);
    // At most fifteen digits can be typed, which keeps the number below 10^15, far inside qint64,
    // so Bound cannot fail on overflow.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), edit));
    // Eight digits in view at any window size: squeezed, the bounds showed only "…".
    const int width = edit->fontMetrics().horizontalAdvance(QString(8, u'0')) + 14;
    edit->setMinimumWidth(width);
    edit->setMaximumWidth(std::max(width, 90));
    return edit;
}

bool Reversed(const std::optional<qint64> &from, const std::optional<qint64> &to)
{
    // Equal ends are not reversed: 5 to 5 gives false, 5 to 4 gives true, and a range with an open
    // end gives false.
    return from && to && *from > *to;
}

}  // namespace

LibraryFilterBar::LibraryFilterBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filterBar"));
    m_lastWords = new QComboBox;
    m_lastWords->setObjectName(QStringLiteral("lastWords"));
    m_lastWords->setEditable(true);
    m_lastWords->setInsertPolicy(QComboBox::NoInsert);
    m_lastWords->setMaxCount(kLastWordsKept);
    // Completing inline would filter by a last filter while a new one is typed.
    m_lastWords->setCompleter(nullptr);
    m_lastWords->setMinimumWidth(m_lastWords->fontMetrics().horizontalAdvance(QString(6, u'字')));
    m_lastWords->addItems(Settings().value(kLastWordsKey).toStringList().mid(0, kLastWordsKept));
    // Adding items to an empty box selects the first one; this and the clear below keep the bar
    // from starting with the last filter applied.
    m_lastWords->setCurrentIndex(-1);
    m_words = m_lastWords->lineEdit();
    m_words->setObjectName(QStringLiteral("words"));
    m_words->setPlaceholderText(kWordsPlaceholder);
    m_words->setClearButtonEnabled(true);
    m_words->clear();
    connect(m_words, &QLineEdit::editingFinished, this, &LibraryFilterBar::RememberWords);
    // After the list is done choosing: remembering rebuilds it.
    connect(m_lastWords, &QComboBox::textActivated, this, &LibraryFilterBar::RememberWords,
            Qt::QueuedConnection);
    m_minIndex = BoundEdit("minIndex");
    m_maxIndex = BoundEdit("maxIndex");
    m_minPages = BoundEdit("minPages");
    m_maxPages = BoundEdit("maxPages");
    m_typing.setSingleShot(true);
    // Each change restarts the 200 ms, so four letters typed quickly give one Changed, not four.
    m_typing.setInterval(200);
    connect(&m_typing, &QTimer::timeout, this, &LibraryFilterBar::Changed);
    for (QLineEdit *edit : {m_words, m_minIndex, m_maxIndex, m_minPages, m_maxPages})
        connect(edit, &QLineEdit::textChanged, &m_typing, qOverload<>(&QTimer::start));
    const auto chosen = [this] {
        // A pending timer is dropped, as this signal already covers the typed text; otherwise a
        // second Changed would follow for the same filter.
        m_typing.stop();
        Q_EMIT Changed();
    };

    m_intent = new QComboBox;
    m_intent->setObjectName(QStringLiteral("intent"));
    // This entry has no data, and Filter takes an invalid currentData as no condition. The last
    // entry added below does carry data, a mask of 0, and so is a condition of its own.
    m_intent->addItem(kAllText);
    for (const IntentRule &rule : IntentRules())
        m_intent->addItem(rule.name, IntentBit(rule.intent));
    m_intent->addItem(kNoIntentText, IntentMask(0));
    // Connected after filling, because the first addItem already changes the current index.
    connect(m_intent, &QComboBox::currentIndexChanged, this, chosen);

    m_engine = new QComboBox;
    m_engine->setObjectName(QStringLiteral("engine"));
    m_engine->addItem(kAllText);
    for (const EngineEntry &entry : AllEngines())
        m_engine->addItem(EnginesText(EngineBit(entry.engine)), int(entry.engine));
    connect(m_engine, &QComboBox::currentIndexChanged, this, chosen);
    m_showUnlisted = new QCheckBox(kShowUnlistedText);
    m_showUnlisted->setObjectName(QStringLiteral("showUnlisted"));
    connect(m_showUnlisted, &QCheckBox::toggled, this, chosen);
    m_leftOutWords = Settings().value(kLeftOutKey).toStringList();
    m_leaveOut = new QCheckBox(kLeaveOutText);
    m_leaveOut->setObjectName(QStringLiteral("leaveOut"));
    // Ticked before the connection, so restoring the setting neither stores it again nor emits
    // Changed.
    m_leaveOut->setChecked(Settings().value(kLeaveOutKey, false).toBool());
    connect(m_leaveOut, &QCheckBox::toggled, this, [chosen](bool ticked) {
        Settings().setValue(kLeaveOutKey, ticked);
        chosen();
    });
    m_leaveOut->setToolTip(m_leftOutWords.join(QStringLiteral("、")));
    auto *editLeftOut = new QPushButton(kEditLeftOutText);
    editLeftOut->setObjectName(QStringLiteral("editLeftOut"));
    connect(editLeftOut, &QPushButton::clicked, this, &LibraryFilterBar::EditLeftOutWords);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *first = new QHBoxLayout;
    first->addWidget(m_lastWords, 1);
    first->addWidget(new QLabel(kIntentChoiceText));
    first->addWidget(m_intent);
    first->addWidget(new QLabel(kEngineChoiceText));
    first->addWidget(m_engine);
    first->addWidget(m_showUnlisted);
    auto *second = new QHBoxLayout;
    const auto range = [second](const QString &name, QLineEdit *from, QLineEdit *to) {
        second->addWidget(new QLabel(name));
        second->addWidget(from);
        second->addWidget(new QLabel(kRangeToText));
        second->addWidget(to);
        second->addSpacing(8);
    };
    range(kIndexRangeText, m_minIndex, m_maxIndex);
    range(kPageRangeText, m_minPages, m_maxPages);
    second->addWidget(m_leaveOut);
    second->addWidget(editLeftOut);
    second->addStretch();
    rows->addLayout(first);
    rows->addLayout(second);
}

KeywordFilter LibraryFilterBar::Filter() const
{
    KeywordFilter filter;
    // Read straight from the edit, so a call made before the timer has run out already sees the
    // newest text.
    filter.words = m_words->text();
    filter.minIndex = Bound(m_minIndex);
    filter.maxIndex = Bound(m_maxIndex);
    filter.minPages = Bound(m_minPages);
    filter.maxPages = Bound(m_maxPages);
    if (const QVariant engine = m_engine->currentData(); engine.isValid())
        filter.engine = Engine(engine.toInt());
    filter.showUnlisted = m_showUnlisted->isChecked();
    if (const QVariant intents = m_intent->currentData(); intents.isValid())
        filter.intents = intents.toUInt();
    if (m_leaveOut->isChecked())
        filter.leftOut = m_leftOutWords;
    return filter;
}

void LibraryFilterBar::SetLeftOutWords(const QStringList &words)
{
    m_leftOutWords.clear();
    for (const QString &word : words) {
        // The lines " a ", "" and "a" leave the one word a. The comparison is case-sensitive, so a
        // and A are two words.
        if (const QString kept = word.trimmed(); !kept.isEmpty() && !m_leftOutWords.contains(kept))
            m_leftOutWords << kept;
    }
    Settings().setValue(kLeftOutKey, m_leftOutWords);
    m_leaveOut->setToolTip(m_leftOutWords.join(QStringLiteral("、")));
    if (m_leaveOut->isChecked()) {
        m_typing.stop();
        Q_EMIT Changed();
    }
}

void LibraryFilterBar::RememberWords()
{
    const QString words = m_words->text().trimmed();
    if (words.isEmpty())
        return;
    QStringList last = Settings().value(kLastWordsKey).toStringList();
    // Taking the words out first moves a reused filter to the front without a duplicate; in a full
    // list of twelve, a new one pushes the oldest out.
    last.removeAll(words);
    last.prepend(words);
    last = last.mid(0, kLastWordsKept);
    Settings().setValue(kLastWordsKey, last);
    // The list changes under the text being edited; the text stays as typed.
    const QString typed = m_words->text();
    // Refilling the box changes its index and text; unblocked, that would start m_typing and lead
    // to a Changed though the filter is the same.
    const QSignalBlocker listBlocker(m_lastWords);
    const QSignalBlocker textBlocker(m_words);
    m_lastWords->clear();
    m_lastWords->addItems(last);
    m_lastWords->setCurrentIndex(-1);
    m_words->setText(typed);
}

void LibraryFilterBar::EditLeftOutWords()
{
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(
        this, kLeftOutTitle, kLeftOutPrompt, m_leftOutWords.join(QLatin1Char('\n')), &ok);
    // An accepted empty text splits into one empty line, which SetLeftOutWords drops, so it clears
    // the list; a cancelled dialog leaves the list alone.
    if (ok)
        SetLeftOutWords(text.split(QLatin1Char('\n')));
}

// Reports the first reversed range only: with index 500 to 100 and pages 9 to 3, the index range
// is named.
std::optional<QString> LibraryFilterBar::Contradiction() const
{
    const KeywordFilter filter = Filter();
    if (Reversed(filter.minIndex, filter.maxIndex))
        return kReversedRangeText.arg(kIndexRangeText);
    if (Reversed(filter.minPages, filter.maxPages))
        return kReversedRangeText.arg(kPageRangeText);
    return std::nullopt;
}
