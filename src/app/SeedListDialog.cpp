/*
 * Runs a queue of seeds through the main form, one at a time. Start reads the editor into the
 * queue and RunCurrent hands the current seed to the form; the form's RunEnded signal leads to
 * SeedEnded, which asks the queue whether to go on or to halt. m_running is up while a seed of the
 * list is running and guards the editor, the buttons and the public calls, and m_stopAsked tells
 * the queue that the user ended the run. After a halt the queue keeps its place, which Resume
 * uses.
 */
#include "SeedListDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/EndNotice.h"
#include "app/SeedFileDrop.h"
#include "app/SeedListTexts.h"
#include "app/Unit1.h"
#include "crawl/TallyText.h"
#include "dialogs/DialogFont.h"
#include "dialogs/MessageBox.h"

namespace {

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A list with a control character in a line is no list of keywords: the user is told which line.
bool RefusedForControl(QWidget *parent, const SeedRead &read)
{
    if (!read.controlLine)
        return false;
    MessageBox::Warning(parent, kSeedControlText.arg(QString::number(*read.controlLine)));
    return true;
}

}  // namespace

SeedListDialog::SeedListDialog(TForm1 *form)
    : QWidget(form, Qt::Window)
    , m_form(form)
{
    setObjectName(QStringLiteral("SeedList"));
    setWindowTitle(kSeedListTitle);
    setFont(DialogFont());
    resize(360, 420);

    m_seedsEdit = new QPlainTextEdit(this);
    m_seedsEdit->setObjectName(QStringLiteral("seedsEdit"));
    m_seedsEdit->setPlaceholderText(kSeedListHint);
    m_readNote = new QLabel(this);
    m_readNote->setObjectName(QStringLiteral("seedsRead"));
    m_readNote->setWordWrap(true);
    m_progressText = new QLabel(this);
    m_progressText->setObjectName(QStringLiteral("seedProgress"));
    m_progressText->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("seedProgressBar"));
    m_progress->setFormat(QStringLiteral("%v / %m"));
    m_progress->setValue(0);

    m_import = Button(this, QStringLiteral("btn_seedImport"), kImportCaption);
    m_start = Button(this, QStringLiteral("btn_seedStart"), kStartCaption);
    m_stop = Button(this, QStringLiteral("btn_seedStop"), kStopCaption);
    m_resume = Button(this, QStringLiteral("btn_seedResume"), kResumeCaption);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_import);
    buttons->addStretch();
    for (QPushButton *button : {m_start, m_stop, m_resume})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_seedsEdit, 1);
    layout->addWidget(m_readNote);
    layout->addWidget(m_progressText);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_import, &QPushButton::clicked, this, &SeedListDialog::Import);
    connect(m_start, &QPushButton::clicked, this, &SeedListDialog::Start);
    connect(m_stop, &QPushButton::clicked, this, &SeedListDialog::Stop);
    connect(m_resume, &QPushButton::clicked, this, &SeedListDialog::Resume);
    // An edited list is another list: it starts from its first seed, and says anew what it read.
    connect(m_seedsEdit, &QPlainTextEdit::textChanged, this, [this] {
        // OpenFiles sets the text while no seed runs, so it passes through here too and loses the
        // old queue and note.
        if (!m_running) {
            m_queue = SeedQueue();
            m_readNote->clear();
            UpdateButtons();
        }
    });
    // The window's own end of a run, whoever stopped it; the next seed starts once the window
    // has finished with this one.
    connect(m_form, &TForm1::RunEnded, this, [this](RunOutcome outcome) {
        // Runs the user starts from the main window also raise this signal; with m_running down
        // they are ignored.
        if (m_running)
            QTimer::singleShot(0, this, [this, outcome] { SeedEnded(outcome); });
    });
    UpdateButtons();
    // A seed file dropped on the list opens in it, as one imported would.
    new SeedFileDrop(
        this, [this] { return !m_running; },
        [this](const QStringList &files) { OpenFiles(files); });
}

void SeedListDialog::Import()
{
    const QString path = QFileDialog::getOpenFileName(this, kImportTitle, {}, kImportFilter);
    if (!path.isEmpty())
        OpenFiles({path});
}

bool SeedListDialog::OpenFiles(const QStringList &paths)
{
    if (m_running || paths.isEmpty())
        return false;
    // The files one after another, as one list; repeats across them are left out too.
    QStringList texts;
    int repeats = 0;
    int blanks = 0;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            MessageBox::Critical(
                this, kImportFailedText.arg(QDir::toNativeSeparators(path), file.errorString()));
            return false;
        }
        const QByteArray bytes = file.readAll();
        const bool csv =
            QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0;
        const SeedRead read = csv ? ReadSeedCsv(bytes) : ReadSeedLines(bytes);
        // Any file that fails ends the whole import before the editor is touched, so the list
        // stays as it was.
        if (RefusedForControl(this, read))
            return false;
        for (const Seed &seed : read.seeds)
            texts.append(seed.text);
        repeats += read.repeats;
        blanks += read.blanks;
    }
    // Reading the joined seeds again finds the repeats between files. With A, B, A in one file and
    // B, C in another, the first pass counts 1 repeat and this one 1 more, so the note says 2 and
    // the list is A, B, C.
    SeedRead read = ReadSeedLines(texts.join(QLatin1Char('\n')).toUtf8());
    read.repeats += repeats;
    read.blanks += blanks;
    texts.clear();
    for (const Seed &seed : read.seeds)
        texts.append(seed.text);
    m_seedsEdit->setPlainText(texts.join(QLatin1Char('\n')));
    // This has to follow setPlainText, whose textChanged signal clears the note.
    ShowRead(read);
    show();
    raise();
    activateWindow();
    return true;
}

void SeedListDialog::ShowRead(const SeedRead &read)
{
    m_readNote->setText(kSeedCountText.arg(QString::number(read.seeds.size()),
                                           QString::number(read.repeats),
                                           QString::number(read.blanks)));
}

void SeedListDialog::Start()
{
    if (m_running)
        return;
    SeedRead read = ReadSeedLines(m_seedsEdit->toPlainText().toUtf8());
    if (RefusedForControl(this, read))
        return;
    // An imported list keeps the note of what its file held.
    if (m_readNote->text().isEmpty())
        ShowRead(read);
    if (read.seeds.empty()) {
        MessageBox::Warning(this, kSeedListEmptyText);
        return;
    }
    m_queue = SeedQueue(std::move(read.seeds));
    m_progress->setRange(0, int(m_queue.Total()));
    // When Restart returns false no seed is run. The empty message leaves only the note on
    // passed-over seeds, if there are some.
    if (!m_queue.Restart())
        return Halt(QString());
    RunCurrent();
}

void SeedListDialog::Resume()
{
    if (!m_running && m_queue.HasCurrent())
        RunCurrent();
}

void SeedListDialog::Stop()
{
    if (!m_running)
        return;
    // The flag is set before the form is told to stop, so SeedEnded finds it however soon the run
    // ends. m_running stays up until then.
    m_stopAsked = true;
    m_form->Button2Click();
    UpdateButtons();
}

void SeedListDialog::RunCurrent()
{
    if (m_form->IsRunning()) {
        MessageBox::Warning(this, kWindowBusyText);
        return;
    }
    // Up before StartSeed, because a RunEnded that came during that call would otherwise be
    // ignored.
    m_running = true;
    m_stopAsked = false;
    // The bar counts the seeds already behind: while seed 3 of 120 runs it reads 2 / 120.
    m_progress->setValue(m_queue.Current().number - 1);
    m_progressText->setText(SeedText(kSeedProgressText));
    m_form->LockRunSettings(true);
    // The window says itself why it did not start (no engine chosen, ...).
    if (!m_form->StartSeed(*m_queue.Current().gbk)) {
        // The queue has not moved, so this seed is still the current one and Resume can try it
        // again.
        m_running = false;
        m_form->LockRunSettings(false);
    }
    UpdateButtons();
}

void SeedListDialog::SeedEnded(RunOutcome outcome)
{
    // The queue weighs the outcome together with the user's wish to stop. The stopped and refused
    // messages read the current seed only after this call.
    switch (m_queue.Finished(outcome, m_stopAsked)) {
    case SeedQueue::Step::Next:
        m_running = false;
        return RunCurrent();
    case SeedQueue::Step::Stopped:
        return Halt(SeedText(kSeedStoppedText));
    case SeedQueue::Step::Refused: {
        const Seed &seed = m_queue.Current();
        const QString sites = RefusingSites(m_form->Tally());
        return Halt(kSeedRefusedText.arg(QString::number(seed.number),
                                         QString::number(m_queue.Total()), seed.text,
                                         sites.isEmpty() ? kSomeSiteText : sites));
    }
    case SeedQueue::Step::Done:
        // RunCurrent left the bar one short of the seed's number, at 119 after seed 120 of 120, so
        // it is filled here.
        m_progress->setValue(m_progress->maximum());
        return Halt(kSeedsDoneText.arg(QString::number(m_queue.Total())));
    }
}

void SeedListDialog::Halt(const QString &message)
{
    m_running = false;
    m_form->LockRunSettings(false);
    QStringList text{message};
    // The message gives the number of seeds passed over but names only the first.
    if (const auto &passed = m_queue.PassedOver(); !passed.empty())
        text.append(kSeedsPassedOverText.arg(QString::number(passed.size()), passed.front().text));
    // Without this, an empty message would leave the text starting with the separator.
    text.removeAll(QString());
    m_progressText->setText(text.join(QStringLiteral("；")));
    UpdateButtons();
    // The list's own words on where it stands, for a user who is elsewhere.
    NoticeEnd(this, kSeedListTitle, m_progressText->text());
}

QString SeedListDialog::SeedText(const QString &format) const
{
    // Callers must make sure that the queue has a current seed.
    const Seed &seed = m_queue.Current();
    // All three values go into one arg call, so a seed that itself contains "%1" is shown as it is
    // and not filled in.
    return format.arg(QString::number(seed.number), QString::number(m_queue.Total()), seed.text);
}

void SeedListDialog::UpdateButtons()
{
    // The text cannot be edited during a run, so it stays the list the queue was made from.
    m_seedsEdit->setReadOnly(m_running);
    m_import->setEnabled(!m_running);
    m_start->setEnabled(!m_running);
    // One request is enough: the button goes grey until RunCurrent clears the flag for the next
    // seed.
    m_stop->setEnabled(m_running && !m_stopAsked);
    // Editing the list empties the queue, which turns this off until Start has filled it again.
    m_resume->setEnabled(!m_running && m_queue.HasCurrent());
}
