#pragma once

#include <optional>

#include <QTimer>
#include <QWidget>

#include "library/KeywordSelect.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The library window's filter: words to include and -words to leave out, index and page-count
// ranges, an engine, and the box for keywords that were filtered or failed. Says Changed once
// typing pauses, and at once for a choice.
class LibraryFilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryFilterBar(QWidget *parent = nullptr);

    KeywordFilter Filter() const;
    // Why no keyword can pass, when a range's lower bound is above its upper one.
    std::optional<QString> Contradiction() const;

Q_SIGNALS:
    void Changed();

private:
    QTimer m_typing;
    QLineEdit *m_words = nullptr;
    QLineEdit *m_minIndex = nullptr;
    QLineEdit *m_maxIndex = nullptr;
    QLineEdit *m_minPages = nullptr;
    QLineEdit *m_maxPages = nullptr;
    QComboBox *m_engine = nullptr;
    QCheckBox *m_showUnlisted = nullptr;
};
