/*
 * Shows where the present library is and offers two ways to pick another, a file dialog and a
 * typed address, which both end in Choose. Choose tests the text, stores it and then announces it,
 * in that order, and a failure shows a message and stops there. The label is filled once and
 * m_library is const, so acting on Chosen is left to its receiver.
 */
#include "LibraryPlaceButton.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "app/LibraryWindowTexts.h"
#include "dialogs/MessageBox.h"
#include "library/LibraryFile.h"
#include "library/LibraryLocation.h"
#include "library/LibrarySetting.h"

namespace {

// What the label may take of the tool row; the whole place is in the tooltip.
constexpr int kPlaceWidth = 360;

}  // namespace

LibraryPlaceButton::LibraryPlaceButton(const QString &library, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
{
    // Never the text itself: an address with a password in it is shown as the reason it is
    // refused.
    const LocationReading reading = ReadLibraryLocation(library);
    // A reading without a location must carry a problem, as it is dereferenced here without a
    // test.
    const QString place = reading.location ? reading.location->Display() : *reading.problem;
    // A variable that is set but empty counts as not set, and the button stays on.
    const bool fixed = !qEnvironmentVariable("VORNIX_LIBRARY").isEmpty();

    m_place = new QLabel;
    m_place->setObjectName(QStringLiteral("libraryPlace"));
    // Cut in the middle, so that both the start and the end of a long place stay readable.
    m_place->setText(m_place->fontMetrics().elidedText(place, Qt::ElideMiddle, kPlaceWidth));
    m_button = new QPushButton(kChoosePlaceText);
    m_button->setObjectName(QStringLiteral("choosePlace"));
    auto *menu = new QMenu(m_button);
    QAction *file = menu->addAction(kChooseFileText, this, &LibraryPlaceButton::ChooseFile);
    file->setObjectName(QStringLiteral("chooseLibraryFile"));
    QAction *address = menu->addAction(kEnterAddressText, this, &LibraryPlaceButton::EnterAddress);
    address->setObjectName(QStringLiteral("enterLibraryAddress"));
    m_button->setMenu(menu);
    m_button->setEnabled(!fixed);
    setToolTip((fixed ? kPlaceFixedTip : kPlaceTip).arg(place));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_place);
    layout->addWidget(m_button);
}

void LibraryPlaceButton::ChooseFile()
{
    const LocationReading reading = ReadLibraryLocation(m_library);
    // Only a file library has a path to start from; for a server, or a place that could not be
    // read, the dialog opens with no file preset.
    const bool onFile = reading.location && reading.location->kind == LibraryLocation::Kind::File;
    QFileDialog dialog(this, kChooseFileText, onFile ? reading.location->path : QString(),
                       kLibraryFileFilter);
    // A new file is a new, empty library; an existing one is used as it is.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Save mode allows a name that does not exist yet, but its usual question about overwriting
    // would mislead, since picking an existing library does not replace it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without an ending, such as words, comes back as words.sqlite.
    dialog.setDefaultSuffix(QStringLiteral("sqlite"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Made absolute, so that the stored place does not depend on the directory the program is
    // started from.
    Choose(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

void LibraryPlaceButton::EnterAddress()
{
    const LocationReading reading = ReadLibraryLocation(m_library);
    const bool onServer =
        reading.location && reading.location->kind == LibraryLocation::Kind::Server;
    QInputDialog dialog(this);
    dialog.setWindowTitle(kEnterAddressText);
    dialog.setLabelText(kAddressPrompt);
    // The address is prefilled in its display form; without a server library the field starts with
    // the scheme, and the user types the rest.
    dialog.setTextValue(onServer ? reading.location->Display() : QStringLiteral("postgresql://"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Spaces pasted around an address would make it differ from m_library and slip past the test
    // for an unchanged place.
    Choose(dialog.textValue().trimmed());
}

void LibraryPlaceButton::Choose(const QString &text)
{
    // An emptied field or the present place again ends quietly: nothing is tested, stored or
    // emitted.
    if (text.isEmpty() || text == m_library)
        return;
    if (const std::optional<QString> refused = UnusableLibrary(text)) {
        MessageBox::Warning(this, *refused);
        return;
    }
    // Stored before the signal, so that a receiver of Chosen can count on the settings already
    // holding the new place; if storing fails, nothing is announced.
    if (!KeepChosenLibrary(text)) {
        MessageBox::Critical(this, kCannotKeepPlaceText);
        return;
    }
    Q_EMIT Chosen(text);
}
