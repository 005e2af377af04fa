#pragma once

#include <QLabel>
#include <QString>

// A one-line label that never widens its window: a text longer than its width is shortened in
// the middle with "…", so that both ends of a path stay in sight, and its tooltip has it whole.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    void SetWholeText(const QString &text);
    const QString &WholeText() const { return m_whole; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Elide();

    QString m_whole;
};
