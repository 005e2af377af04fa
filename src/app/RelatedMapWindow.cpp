/*
 * Puts the map view in a window with a toolbar above and a status line below. The buttons act
 * directly on the view, and its keyword clicks are passed on as the window's own signal. The
 * colouring choice drives the view and the legend together, so that the two always agree. Exports
 * go through one method, which reports success in the status line and failure in a message box.
 */
#include "RelatedMapWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/LibraryWindowTexts.h"
#include "app/RelatedMapTexts.h"
#include "app/RelatedMapView.h"
#include "app/SavedToText.h"
#include "dialogs/MessageBox.h"

namespace {

// The button has no parent yet; the window takes it over when the layout holding it is installed.
QPushButton *Button(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

RelatedMapWindow::RelatedMapWindow(const QString &title, const RelatedMap &map, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_title(title)
{
    setObjectName(QStringLiteral("RelatedMapWindow"));
    // Closing deletes the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kMapTitleText.arg(title));
    resize(1100, 820);
    m_view = new RelatedMapView;
    connect(m_view, &RelatedMapView::KeywordClicked, this, &RelatedMapWindow::KeywordClicked);

    m_colouring = new QComboBox;
    m_colouring->setObjectName(QStringLiteral("colouring"));
    m_colouring->addItems({kColourByIntentText, kColourByEngineText});
    m_legend = new QLabel;
    m_legend->setTextFormat(Qt::RichText);
    const auto recolour = [this](int choice) {
        // Relies on the order in which the items were added: 0 is by intent, 1 by engine.
        const auto colouring = choice == 0 ? MapColouring::Intent : MapColouring::Engine;
        m_view->SetColouring(colouring);
        m_legend->setText(colouring == MapColouring::Intent ? kIntentLegendText
                                                            : kEngineLegendText);
    };
    connect(m_colouring, &QComboBox::currentIndexChanged, this, recolour);
    // The items were added before the connection, so nothing has set the legend yet. The view has
    // no nodes at this point and just remembers the colouring for Show.
    recolour(0);
    QPushButton *zoomIn = Button(kZoomInText, "zoomIn");
    connect(zoomIn, &QPushButton::clicked, this, [this] { m_view->Zoom(1.25); });
    QPushButton *zoomOut = Button(kZoomOutText, "zoomOut");
    // The inverse of the step above, so one press of each button returns to the same scale, unless
    // a limit cut one short.
    connect(zoomOut, &QPushButton::clicked, this, [this] { m_view->Zoom(1 / 1.25); });
    QPushButton *whole = Button(kWholeMapText, "wholeMap");
    connect(whole, &QPushButton::clicked, m_view, &RelatedMapView::FitAll);
    QPushButton *png = Button(kExportPngText, "exportPng");
    connect(png, &QPushButton::clicked, this,
            [this] { Export(kExportPngText, "PNG (*.png)", "png"); });
    QPushButton *svg = Button(kExportSvgText, "exportSvg");
    connect(svg, &QPushButton::clicked, this,
            [this] { Export(kExportSvgText, "SVG (*.svg)", "svg"); });

    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(kColouringText));
    tools->addWidget(m_colouring);
    tools->addWidget(m_legend);
    tools->addStretch();
    tools->addWidget(zoomIn);
    tools->addWidget(zoomOut);
    tools->addWidget(whole);
    tools->addWidget(png);
    tools->addWidget(svg);
    m_status = new QLabel(kMapSummaryText.arg(map.nodes.size()));
    m_status->setObjectName(QStringLiteral("mapStatus"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    // The view takes all the height that the toolbar and status line leave.
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    // Fits the map to the view's present size; the view fits it again whenever it is resized,
    // until the first zoom.
    m_view->Show(map);
}

void RelatedMapWindow::Say(const QString &text)
{
    m_status->setText(text);
}

// The suffix does three jobs: it completes the proposed name, is added to a name typed without
// one, and picks the writer, where anything but "svg" means PNG.
void RelatedMapWindow::Export(const QString &caption, const char *filter, const char *suffix)
{
    QFileDialog dialog(
        this, caption,
        QDir::current().filePath(kMapFileName + QLatin1Char('.') + QLatin1String(suffix)),
        QLatin1String(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QLatin1String(suffix));
    // Cancelling leaves the status line as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    const std::optional<QString> problem = QLatin1String(suffix) == QLatin1String("svg")
        ? m_view->SaveSvg(path, windowTitle())
        : m_view->SavePng(path);
    if (problem)
        MessageBox::Critical(this, kCannotSaveText.arg(QDir::toNativeSeparators(path), *problem));
    else
        Say(SavedToText({path}));
}
