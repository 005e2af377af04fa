/*
 * Builds the about box from child widgets at fixed positions and shows the version read back from
 * the running program's own file. The constructor creates the labels before it calls FormCreate,
 * which fills two of them. The link is a plain QLabel: the event filter watches it for mouse
 * releases and hands a click to lbl_comClick, which opens the web address.
 */
#include "about.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include "dialogs/GetFileVersionText.h"
#include "dialogs/MakerInfo.h"
#include "dialogs/VersionBlock.h"
#include "resources/ProgramVersion.h"

#ifndef _WIN32
namespace {

// Linux has no version resource, so the program carries this block for GetFileVersionText to
// find in its own file. It sits here because every program that shows the about box links it.
[[gnu::used]] constexpr VersionBlockBytes kEmbeddedVersionBlock = SerializeVersionBlock({
    MakeVersionWord(ProgramVersion::kMajor, ProgramVersion::kMinor),
    MakeVersionWord(ProgramVersion::kRelease, ProgramVersion::kBuild),
    MakeVersionWord(ProgramVersion::kMajor, ProgramVersion::kMinor),
    MakeVersionWord(ProgramVersion::kRelease, ProgramVersion::kBuild),
});

}  // namespace
#endif

Tfrm_about::Tfrm_about(QWidget *parent)
    : InfoDialog(parent, QStringLiteral("frm_about"), QStringLiteral(u"关于"),
                 Qt::MSWindowsFixedSizeDialogHint)
{
    // The children sit at absolute coordinates with no layout to move them, so the box must not be
    // resized.
    setFixedSize(422, 236);

    m_Image2 = new QLabel(this);
    m_Image2->setObjectName(QStringLiteral("Image2"));
    m_Image2->setGeometry(0, 0, 120, 180);
    m_Image2->setPixmap(QPixmap(QStringLiteral(":/vornix/about.png")));

    // Labels get only a position here. With no layout to size them, each needs adjustSize after
    // its text is set, or the text may be cut off.
    auto makeLabel = [this](const QString &name, int top) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->move(144, top);
        return label;
    };
    m_lbl_ver = makeLabel(QStringLiteral("lbl_ver"), 16);
    m_lbl_copyright = makeLabel(QStringLiteral("lbl_copyright"), 48);
    m_lbl_com = makeLabel(QStringLiteral("lbl_com"), 80);
    m_lbl_qq = makeLabel(QStringLiteral("lbl_qq"), 112);

    m_lbl_com->setText(MakerInfo::MakerName() + QStringLiteral("  ") + MakerInfo::WebAddress());
    QPalette linkPalette = m_lbl_com->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    m_lbl_com->setPalette(linkPalette);
    m_lbl_com->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the label's events pass through eventFilter first.
    m_lbl_com->installEventFilter(this);
    m_lbl_com->adjustSize();

    m_lbl_qq->setText(MakerInfo::Contact());
    m_lbl_qq->adjustSize();

    m_Button1 = new QPushButton(QStringLiteral(u"确定"), this);
    m_Button1->setObjectName(QStringLiteral("Button1"));
    m_Button1->setGeometry(288, 176, 75, 25);
    m_Button1->setDefault(true);
    // InfoDialog lets Enter through only while a push button has the focus, so being the default
    // button is not enough: the focus must start here.
    m_Button1->setFocus();
    connect(m_Button1, &QPushButton::clicked, this, &Tfrm_about::Button1Click);

    FormCreate();
}

void Tfrm_about::FormCreate()
{
    // Mode 0 gives all four version numbers. If no version block can be read the text is empty,
    // and the label shows just the name and the "V".
    const QString version = GetFileVersionText(QCoreApplication::applicationFilePath(), 0);
    m_lbl_ver->setText(QStringLiteral("Vornix V ") + version);
    m_lbl_ver->adjustSize();
    m_lbl_copyright->setText(MakerInfo::Copyright());
    m_lbl_copyright->adjustSize();
}

void Tfrm_about::Button1Click()
{
    close();
}

void Tfrm_about::lbl_comClick()
{
    // Whether a browser opened is not our business; the box stays as it is either way.
    QDesktopServices::openUrl(QUrl(MakerInfo::WebAddress()));
}

bool Tfrm_about::eventFilter(QObject *watched, QEvent *event)
{
    // The click counts on release, and only with the pointer still over the label, so dragging off
    // it before letting go cancels the click. The position and rect() are both in the label's own
    // coordinates.
    if (watched == m_lbl_com && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_lbl_com->rect().contains(mouse->position().toPoint())) {
            lbl_comClick();
            return true;
        }
    }
    return InfoDialog::eventFilter(watched, event);
}
