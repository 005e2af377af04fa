#include "FittingLabel.h"

#include <algorithm>

#include <QFontMetrics>

namespace {

const QChar kEllipsis(0x2026);

// A Chinese character (or any other wide one, full-width signs included) is a word of its own;
// spaces part words.
bool PartsWords(QChar c)
{
    return c.isSpace() || c.unicode() >= 0x2E80;
}

// Whether the text may be cut before position `at`: never inside a word, nor between the halves
// of a surrogate pair.
bool MayCutBefore(const QString &text, qsizetype at)
{
    if (at <= 0 || at >= text.size())
        return true;
    if (text[at].isLowSurrogate())
        return false;
    return PartsWords(text[at - 1]) || PartsWords(text[at]);
}

// What a cut line should not end with: it would announce what was cut away.
bool Dangles(QChar c)
{
    static const QString kDangling = QStringLiteral("·（(：:，,、；;");
    return c.isSpace() || kDangling.contains(c);
}

}  // namespace

QString ElideAtWordEnd(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    qsizetype kept = 0;
    if (elided.endsWith(kEllipsis))
        kept = elided.size() - 1;
    else if (elided.endsWith(QLatin1String("...")))
        kept = elided.size() - 3;
    if (!text.startsWith(elided.left(kept)))
        kept = 0;
    while (kept > 0 && !MayCutBefore(text, kept))
        --kept;
    while (kept > 0 && Dangles(text[kept - 1]))
        --kept;
    if (kept > 0)
        return text.left(kept) + kEllipsis;
    return metrics.horizontalAdvance(kEllipsis) <= width ? QString(kEllipsis) : QString();
}

FittingLabel::FittingLabel(QWidget *parent)
    : QLabel(parent)
{
    // Outside text (a keyword, a host) is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
}

void FittingLabel::SetLines(std::vector<QStringList> lines)
{
    if (lines == m_lines)
        return;
    // Its height is its count of lines.
    const bool otherHeight = lines.size() != m_lines.size();
    m_lines = std::move(lines);
    Fit();
    if (otherHeight)
        updateGeometry();
}

QSize FittingLabel::sizeHint() const
{
    return minimumSizeHint();
}

QSize FittingLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int lines = std::max<int>(1, int(m_lines.size()));
    return {margins.left() + margins.right() + fontMetrics().horizontalAdvance(kEllipsis) +
                2 * margin(),
            margins.top() + margins.bottom() + lines * fontMetrics().lineSpacing() + 2 * margin()};
}

void FittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    Fit();
}

void FittingLabel::Fit()
{
    const int width = contentsRect().width() - 2 * margin();
    const QFontMetrics metrics = fontMetrics();
    QStringList shown;
    for (const QStringList &forms : m_lines) {
        if (forms.isEmpty()) {
            shown << QString();
            continue;
        }
        const auto fits = std::find_if(forms.begin(), forms.end(), [&](const QString &form) {
            return metrics.horizontalAdvance(form) <= width;
        });
        shown << (fits != forms.end() ? *fits : ElideAtWordEnd(forms.back(), metrics, width));
    }
    setText(shown.join(QLatin1Char('\n')));
}
