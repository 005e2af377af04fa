/*
 * Sends the three notices and the yes/no question through Show, which either uses up an answer set
 * ahead or runs a modal QMessageBox and returns the button pressed.
 */
#include "MessageBox.h"

namespace {

const QString kMessageCaption = QStringLiteral("提示：");

}  // namespace

std::optional<MessageBox::Button> MessageBox::s_nextAnswer;

void MessageBox::Information(QWidget *owner, const QString &text)
{
    Show(owner, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::Warning(QWidget *owner, const QString &text)
{
    Show(owner, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::Critical(QWidget *owner, const QString &text)
{
    Show(owner, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

MessageBox::Button MessageBox::Question(QWidget *owner, const QString &text)
{
    return Show(owner, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No);
}

void MessageBox::SetNextAnswer(Button answer)
{
    s_nextAnswer = answer;
}

MessageBox::Button MessageBox::Show(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                                    QMessageBox::StandardButtons buttons, Button defaultButton)
{
    // std::exchange empties the slot as it reads it, so one SetNextAnswer serves one box and the
    // box after that is shown again. The notices use up a waiting answer too, though they return
    // nothing.
    if (const std::optional<Button> answer = std::exchange(s_nextAnswer, std::nullopt))
        return *answer;
    QMessageBox box(icon, kMessageCaption, text, buttons, owner);
    box.setDefaultButton(defaultButton);
    return Button(box.exec());
}
