/*
 * Builds the filter controls and turns their present state into a KeywordFilter each time it is
 * asked, keeping no copy of its own. Edits in the text fields restart a 200 ms timer whose timeout
 * is Changed, while the engine list and the check box emit it directly. Filter hands out reversed
 * ranges as they stand; Contradiction is the separate test for them.
 */
#include "LibraryFilterBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/KeywordCell.h"
#include "app/LibraryWindowTexts.h"
#include "crawl/Engines.h"

namespace {

// An empty field fails the conversion and so means no bound, which is different from a typed 0:
// that gives a bound of 0.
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
    // Fifteen digits end at 999999999999999, well inside qint64, so Bound cannot fail by overflow
    // on typed text. No sign can be entered, and the empty text is allowed. The edit owns the
    // validator.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), edit));
    edit->setMaximumWidth(90);
    return edit;
}

// A missing end contradicts nothing, and equal ends are a range of one value: 5 to 5 is fine, 6 to
// 5 is reversed.
bool Reversed(const std::optional<qint64> &from, const std::optional<qint64> &to)
{
    return from && to && *from > *to;
}

}  // namespace

LibraryFilterBar::LibraryFilterBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filterBar"));
    m_words = new QLineEdit;
    m_words->setObjectName(QStringLiteral("words"));
    m_words->setPlaceholderText(kWordsPlaceholder);
    m_words->setClearButtonEnabled(true);
    m_minIndex = BoundEdit("minIndex");
    m_maxIndex = BoundEdit("maxIndex");
    m_minPages = BoundEdit("minPages");
    m_maxPages = BoundEdit("maxPages");
    m_typing.setSingleShot(true);
    m_typing.setInterval(200);
    connect(&m_typing, &QTimer::timeout, this, &LibraryFilterBar::Changed);
    // Starting a running timer begins its wait again, so five quick keystrokes give one Changed,
    // 200 ms after the last.
    for (QLineEdit *edit : {m_words, m_minIndex, m_maxIndex, m_minPages, m_maxPages})
        connect(edit, &QLineEdit::textChanged, &m_typing, qOverload<>(&QTimer::start));
    const auto chosen = [this] {
        // Filter reads the text fields as well, so this signal already covers typing that was
        // still waiting; without the stop a second Changed would follow for the same filter.
        m_typing.stop();
        Q_EMIT Changed();
    };

    m_engine = new QComboBox;
    m_engine->setObjectName(QStringLiteral("engine"));
    // Added without data, which is how Filter recognises it: an invalid QVariant leaves the engine
    // unset.
    m_engine->addItem(kAllText);
    for (const EngineEntry &entry : AllEngines())
        m_engine->addItem(EnginesText(EngineBit(entry.engine)), int(entry.engine));
    // Connected after the items are in, because the first item added to an empty combo box changes
    // the current index.
    connect(m_engine, &QComboBox::currentIndexChanged, this, chosen);
    m_showUnlisted = new QCheckBox(kShowUnlistedText);
    m_showUnlisted->setObjectName(QStringLiteral("showUnlisted"));
    connect(m_showUnlisted, &QCheckBox::toggled, this, chosen);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *first = new QHBoxLayout;
    first->addWidget(m_words, 1);
    first->addWidget(new QLabel(kEngineChoiceText));
    first->addWidget(m_engine);
    first->addWidget(m_showUnlisted);
    auto *second = new QHBoxLayout;
    const auto range = [second](const QString &name, QLineEdit *from, QLineEdit *to) {
        second->addWidget(new QLabel(name));
        second->addWidget(from);
        second->addWidget(new QLabel(kRangeToText));
        second->addWidget(to);
        second->addSpacing(16);
    };
    range(kIndexRangeText, m_minIndex, m_maxIndex);
    range(kPageRangeText, m_minPages, m_maxPages);
    second->addStretch();
    rows->addLayout(first);
    rows->addLayout(second);
}

KeywordFilter LibraryFilterBar::Filter() const
{
    KeywordFilter filter;
    filter.words = m_words->text();
    filter.minIndex = Bound(m_minIndex);
    filter.maxIndex = Bound(m_maxIndex);
    filter.minPages = Bound(m_minPages);
    filter.maxPages = Bound(m_maxPages);
    if (const QVariant engine = m_engine->currentData(); engine.isValid())
        filter.engine = Engine(engine.toInt());
    filter.showUnlisted = m_showUnlisted->isChecked();
    return filter;
}

std::optional<QString> LibraryFilterBar::Contradiction() const
{
    const KeywordFilter filter = Filter();
    // When both ranges are reversed, only the index range is named. The message takes the same
    // text as the label beside the fields.
    if (Reversed(filter.minIndex, filter.maxIndex))
        return kReversedRangeText.arg(kIndexRangeText);
    if (Reversed(filter.minPages, filter.maxPages))
        return kReversedRangeText.arg(kPageRangeText);
    return std::nullopt;
}
