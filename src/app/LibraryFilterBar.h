#pragma once

#include <optional>

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "library/KeywordSelect.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The library window's filter: words to include (a|b for either) and -words to leave out, with
// the last filters used to choose from again, an intent, index and page-count ranges, an engine,
// the box for keywords that were filtered or failed, and the user's 否定词 left out while their
// box is ticked. The last filters and the 否定词 are kept in the program's settings. Says Changed
// once typing pauses, and at once for a choice.
class LibraryFilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryFilterBar(QWidget *parent = nullptr);

    KeywordFilter Filter() const;
    // Why no keyword can pass, when a range's lower bound is above its upper one.
    std::optional<QString> Contradiction() const;

    // The 否定词, one a line in the settings; SetLeftOutWords keeps them there and applies them.
    QStringList LeftOutWords() const { return m_leftOutWords; }
    void SetLeftOutWords(const QStringList &words);

Q_SIGNALS:
    void Changed();

private:
    // Puts the words typed first among the last filters, once typing is done.
    void RememberWords();
    void EditLeftOutWords();

    QTimer m_typing;
    QComboBox *m_lastWords = nullptr;
    QLineEdit *m_words = nullptr;
    QComboBox *m_intent = nullptr;
    QLineEdit *m_minIndex = nullptr;
    QLineEdit *m_maxIndex = nullptr;
    QLineEdit *m_minPages = nullptr;
    QLineEdit *m_maxPages = nullptr;
    QComboBox *m_engine = nullptr;
    QCheckBox *m_showUnlisted = nullptr;
    QCheckBox *m_leaveOut = nullptr;
    QStringList m_leftOutWords;
};
