#include "LibraryWindow.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "app/LibraryKeywordModel.h"
#include "app/WindowTexts.h"
#include "crawl/Engines.h"
#include "library/LibraryView.h"

namespace {

// A cell as one field of a tab-separated line.
QString TabField(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString RunLine(const RunSummary &run)
{
    QStringList engines;
    for (const Engine engine : EnginesIn(run.engines))
        engines << QString::fromUtf8(EntryOf(engine).name);
    return kRunLineText
        .arg(run.started.toString(QStringLiteral("yyyy-MM-dd HH:mm")), run.seed,
             engines.join(QLatin1Char('+')))
        .arg(run.counts.listed)
        .arg(run.counts.filtered)
        .arg(run.counts.skipped);
}

}  // namespace

LibraryWindow::LibraryWindow(const QString &libraryPath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_view(std::make_unique<LibraryView>(libraryPath))
{
    setObjectName(QStringLiteral("LibraryWindow"));
    setWindowTitle(kLibraryWindowTitle);
    resize(1100, 650);

    m_runs = new QListWidget;
    m_runs->setObjectName(QStringLiteral("runs"));
    m_runs->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(kFilterHint);
    m_filter->setClearButtonEnabled(true);
    m_showUnlisted = new QCheckBox(kShowUnlistedText);
    m_showUnlisted->setObjectName(QStringLiteral("showUnlisted"));
    auto *problem = new QLabel(m_view->Problem().value_or(QString()));
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    problem->setVisible(m_view->Problem().has_value());

    m_model = new LibraryKeywordModel(*m_view, this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("keywords"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSortIndicator(int(KeywordColumn::IndexValue),
                                                  Qt::DescendingOrder);
    m_table->installEventFilter(this);

    auto *filters = new QHBoxLayout;
    filters->addWidget(m_filter, 1);
    filters->addWidget(m_showUnlisted);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(problem);
    rightLayout->addLayout(filters);
    rightLayout->addWidget(m_table, 1);
    auto *splitter = new QSplitter;
    splitter->addWidget(m_runs);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    Refresh();
    // The first query: sorting by the indicator's column shows the table.
    m_table->setSortingEnabled(true);
    connect(m_runs, &QListWidget::itemSelectionChanged, this, &LibraryWindow::ShowKeywords);
    connect(m_filter, &QLineEdit::textChanged, this, &LibraryWindow::ShowKeywords);
    connect(m_showUnlisted, &QCheckBox::toggled, this, &LibraryWindow::ShowKeywords);
}

LibraryWindow::~LibraryWindow()
{
    // The model's query belongs to the view's connection, which must outlive it.
    delete m_model;
}

void LibraryWindow::Refresh()
{
    const QSignalBlocker blocker(m_runs);
    m_runs->clear();
    m_runs->addItem(kAllRunsText);
    for (const RunSummary &run : m_view->Runs()) {
        auto *item = new QListWidgetItem(RunLine(run), m_runs);
        item->setData(Qt::UserRole, qint64(run.id));
    }
    m_runs->setCurrentRow(0);
    ShowKeywords();
}

bool LibraryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        CopySelectedRows();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryWindow::ShowKeywords()
{
    std::vector<RunId> runs;
    for (const QListWidgetItem *item : m_runs->selectedItems()) {
        // "全部" among the chosen runs chooses all of them.
        if (m_runs->row(item) == 0) {
            runs.clear();
            break;
        }
        runs.push_back(item->data(Qt::UserRole).toLongLong());
    }
    KeywordFilter filter;
    filter.words = m_filter->text();
    filter.showUnlisted = m_showUnlisted->isChecked();
    m_model->Show(std::move(runs), std::move(filter));
}

void LibraryWindow::CopySelectedRows()
{
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList heads;
    for (int column = 0; column < m_model->columnCount(); ++column)
        heads << m_model->headerData(column, Qt::Horizontal).toString();
    QString text = heads.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QModelIndex &row : rows) {
        QStringList cells;
        for (int column = 0; column < m_model->columnCount(); ++column)
            cells << TabField(m_model->index(row.row(), column).data().toString());
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text);
}
