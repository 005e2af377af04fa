#pragma once

#include <vector>

#include <QLabel>
#include <QStringList>

class QFontMetrics;

// `text` as wide as `width` at most: whole where it fits, else cut where QFontMetrics::elidedText
// cuts it, moved back to the end of a word (a run of letters, digits and signs such as a host and
// its port) or of a Chinese character, and ended with "…". Empty when not even "…" fits.
QString ElideAtWordEnd(const QString &text, const QFontMetrics &metrics, int width);

// A label whose lines fit the width it is given, whatever that is: each line shows the first of
// its forms (fullest first) that fits, else its last form elided at a word's end, again on every
// resize. It asks for no width of its own, so a long text never widens its window; the tooltip,
// which should hold the whole, is the owner's.
class FittingLabel : public QLabel
{
public:
    explicit FittingLabel(QWidget *parent = nullptr);

    // One list of forms per line.
    void SetLines(std::vector<QStringList> lines);
    void SetLine(const QString &text) { SetLines({QStringList{text}}); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Fit();

    std::vector<QStringList> m_lines;
};
