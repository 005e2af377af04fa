#include "help.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "library/KeywordIntent.h"

namespace {

// Help's lines hold about 60 GBK bytes: two for a Chinese character, one for ASCII.
constexpr int kLineBytes = 60;

int GbkWidth(const QString &text)
{
    int bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

// The intent table itself, an intent a paragraph, its words wrapped at the lines' width.
QString IntentLines()
{
    QStringList lines;
    for (const IntentRule &rule : IntentRules()) {
        QString line = QStringLiteral("  ") + rule.name + QStringLiteral("：");
        for (const QString &word : rule.words) {
            if (GbkWidth(line) + 1 + GbkWidth(word) > kLineBytes) {
                lines << line;
                line.clear();
            } else if (!line.endsWith(QStringLiteral("："))) {
                line += QLatin1Char(' ');
            }
            line += word;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString UsageText()
{
    QFile file(QStringLiteral(":/vornix/usage.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("{intents}"), IntentLines());
    // The file ends its last line with a newline; the box must not show an empty line after it.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

}  // namespace

Tfrm_help::Tfrm_help(QWidget *parent)
    : InfoDialog(parent, QStringLiteral("frm_help"), QStringLiteral(u"帮助"),
                 Qt::WindowMinMaxButtonsHint)
{
    // The box was laid out as 430 x 270 with its frame; the window manager adds the frame, so
    // the client area is that size less a classic 4-pixel border and 30-pixel title bar.
    resize(430 - 2 * 4, 270 - 4 - 30);

    // Created first so that it comes first in the tab order.
    m_btn_ok = new QPushButton(QStringLiteral(u"确定"), this);
    m_btn_ok->setObjectName(QStringLiteral("btn_ok"));
    m_btn_ok->setGeometry(320, 200, 75, 25);
    m_btn_ok->setDefault(true);
    connect(m_btn_ok, &QPushButton::clicked, this, &Tfrm_help::btn_okClick);

    m_Memo1 = new QPlainTextEdit(this);
    m_Memo1->setObjectName(QStringLiteral("Memo1"));
    m_Memo1->setGeometry(16, 16, 385, 169);
    m_Memo1->setFrameShape(QFrame::NoFrame);
    m_Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_Memo1->setReadOnly(true);
    m_Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_Memo1->setTabChangesFocus(true);
    m_Memo1->setFocusPolicy(Qt::StrongFocus);
    QPalette memoPalette = m_Memo1->palette();
    memoPalette.setColor(QPalette::Base, QColor(236, 233, 216));
    m_Memo1->setPalette(memoPalette);
    m_Memo1->setPlainText(UsageText());

    setTabOrder(m_btn_ok, m_Memo1);
    m_btn_ok->setFocus();
}

void Tfrm_help::btn_okClick()
{
    close();
}
