#pragma once

#include <optional>

#include <QMessageBox>
#include <QString>

// The program's one way to tell or ask the user something in a box, with the caption 提示：.
// Tests answer the next box ahead with SetNextAnswer instead of finding and clicking it.
class MessageBox
{
public:
    using Button = QMessageBox::StandardButton;

    static void Information(QWidget *owner, const QString &text);
    static void Warning(QWidget *owner, const QString &text);
    static void Critical(QWidget *owner, const QString &text);
    // Yes or No, No the default.
    static Button Question(QWidget *owner, const QString &text);

    // The next box is not shown, and answers `answer`.
    static void SetNextAnswer(Button answer);

private:
    static Button Show(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                       QMessageBox::StandardButtons buttons, Button defaultButton);

    static std::optional<Button> s_nextAnswer;
};
