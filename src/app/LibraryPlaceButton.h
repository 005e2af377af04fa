#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Where the library lives, and 词库… to choose another: a file (a file dialog) or a PostgreSQL
// server's address (typed). A choice is checked before anything changes: one that cannot be used
// (a password in the address, a file of another program) is refused with the reason and not
// kept. An accepted one is kept in the settings (LibrarySetting) and announced. While
// VORNIX_LIBRARY names the library, it decides and the button is off.
class LibraryPlaceButton : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryPlaceButton(const QString &library, QWidget *parent = nullptr);

Q_SIGNALS:
    // The library was chosen and kept.
    void Chosen(const QString &library);

private:
    void ChooseFile();
    void EnterAddress();
    void Choose(const QString &text);

    const QString m_library;
    QLabel *m_place = nullptr;
    QPushButton *m_button = nullptr;
};
