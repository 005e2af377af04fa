#include "LibraryWindow.h"

#include <algorithm>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/KeywordCell.h"
#include "app/KeywordDisplayModel.h"
#include "app/LibraryWindowTexts.h"
#include "crawl/Engines.h"
#include "library/LibraryView.h"
#include "results/TableCsv.h"
#include "results/TableXlsx.h"

struct LibraryWindow::ExportFormat
{
    const QString &caption;
    const char *filter;
    const char *suffix;
    bool (*save)(const QString &path, const TableSource &table, QString &reason);
};

namespace {

// A run's entry keeps its id; 全部 has none.
constexpr int kRunIdRole = Qt::UserRole;
// A run that is still running is not deleted: its writer would go on adding records to it.
constexpr int kRunningRole = Qt::UserRole + 1;

void ShowMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, kMessageCaption, text, QMessageBox::Ok, owner);
    box.exec();
}

QStringList ColumnNames()
{
    return QStringList(kKeywordColumnNames.begin(), kKeywordColumnNames.end());
}

// A cell on the clipboard: tabs and line breaks would split it into other cells.
QString ClipboardCell(const TableCell &cell)
{
    QString text = TableCellText(cell);
    for (const QChar separator : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        text.replace(separator, QLatin1Char(' '));
    return text;
}

std::optional<qint64> Bound(const QLineEdit *edit)
{
    bool ok = false;
    const qint64 value = edit->text().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QLineEdit *BoundEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(kNoBoundPlaceholder);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), edit));
    edit->setMaximumWidth(90);
    return edit;
}

}  // namespace

LibraryWindow::LibraryWindow(const QString &libraryPath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_library(std::make_unique<LibraryView>(libraryPath))
{
    setObjectName(QStringLiteral("LibraryWindow"));
    setWindowTitle(kLibraryWindowTitle);
    resize(1000, 640);
    auto *layout = new QHBoxLayout(this);
    if (!m_library->Usable()) {
        auto *problem = new QLabel(m_library->Problem().value_or(QString()));
        problem->setObjectName(QStringLiteral("problem"));
        problem->setWordWrap(true);
        problem->setAlignment(Qt::AlignCenter);
        layout->addWidget(problem);
        return;
    }

    m_model = new QSqlQueryModel(this);
    m_display = new KeywordDisplayModel(this);
    m_display->setSourceModel(m_model);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("keywords"));
    m_table->setModel(m_display);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // One line a keyword: a date or an origin that does not fit is cut, not wrapped.
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->installEventFilter(this);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(int(m_order.column), m_order.order);
    // The header flips the order of a column clicked again and starts another with its
    // InitialSortOrderRole; the query sorts.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                m_order = {KeywordColumn(column), order};
                Requery();
            });
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { ChooseRow(index.row()); });
    m_queryProblem = new QLabel;
    m_queryProblem->setObjectName(QStringLiteral("queryProblem"));
    m_queryProblem->setWordWrap(true);
    m_queryProblem->hide();

    static const ExportFormat kFormats[] = {
        {kExportCsvText, "CSV (*.csv)", "csv", SaveTableCsv},
        {kExportExcelText, "Excel (*.xlsx)", "xlsx", SaveTableXlsx},
    };
    auto *exports = new QHBoxLayout;
    for (const ExportFormat &format : kFormats) {
        auto *button = new QPushButton(format.caption);
        button->setObjectName(QLatin1String(format.suffix) + QStringLiteral("Export"));
        connect(button, &QPushButton::clicked, this, [this, &format] { Export(format); });
        exports->addWidget(button);
    }
    exports->addStretch();

    auto *keywords = new QWidget;
    auto *right = new QVBoxLayout(keywords);
    right->setContentsMargins(0, 0, 0, 0);
    // A damaged file that was moved aside: the library is new, and the user should know why.
    if (const std::optional<QString> &problem = m_library->Problem())
        right->addWidget(new QLabel(*problem));
    right->addWidget(MakeFilterBar());
    right->addWidget(m_table, 1);
    right->addWidget(m_queryProblem);
    right->addWidget(MakeTrendChart());
    right->addLayout(exports);

    auto *split = new QSplitter;
    split->addWidget(MakeRunsPane());
    split->addWidget(keywords);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 740});
    layout->addWidget(split);

    m_typing.setSingleShot(true);
    m_typing.setInterval(200);
    connect(&m_typing, &QTimer::timeout, this, &LibraryWindow::Requery);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LibraryWindow::ShowTrend);
    Refresh();
}

LibraryWindow::~LibraryWindow()
{
    // The model's query uses the view's connection, which closes with the view.
    if (m_model)
        m_model->clear();
}

void LibraryWindow::Refresh()
{
    if (!m_model)
        return;
    LoadRuns();
    Requery();
}

QWidget *LibraryWindow::MakeRunsPane()
{
    m_runs = new QListWidget;
    m_runs->setObjectName(QStringLiteral("runs"));
    m_runs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_runs, &QListWidget::itemSelectionChanged, this, [this] {
        m_deleteRuns->setEnabled(!DeletableRuns().empty());
        Requery();
    });
    m_deleteRuns = new QPushButton(kDeleteRunsText);
    m_deleteRuns->setObjectName(QStringLiteral("deleteRuns"));
    m_deleteRuns->setEnabled(false);
    connect(m_deleteRuns, &QPushButton::clicked, this, &LibraryWindow::DeleteChosenRuns);

    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_runs, 1);
    layout->addWidget(m_deleteRuns);
    return pane;
}

QWidget *LibraryWindow::MakeFilterBar()
{
    m_words = new QLineEdit;
    m_words->setObjectName(QStringLiteral("words"));
    m_words->setPlaceholderText(kWordsPlaceholder);
    m_words->setClearButtonEnabled(true);
    m_minIndex = BoundEdit("minIndex");
    m_maxIndex = BoundEdit("maxIndex");
    m_minPages = BoundEdit("minPages");
    m_maxPages = BoundEdit("maxPages");
    for (QLineEdit *edit : {m_words, m_minIndex, m_maxIndex, m_minPages, m_maxPages})
        connect(edit, &QLineEdit::textChanged, &m_typing, qOverload<>(&QTimer::start));

    m_engine = new QComboBox;
    m_engine->setObjectName(QStringLiteral("engine"));
    m_engine->addItem(kAllText);
    for (const EngineEntry &entry : AllEngines())
        m_engine->addItem(EnginesText(EngineBit(entry.engine)), int(entry.engine));
    connect(m_engine, &QComboBox::currentIndexChanged, this, &LibraryWindow::Requery);
    m_showUnlisted = new QCheckBox(kShowUnlistedText);
    m_showUnlisted->setObjectName(QStringLiteral("showUnlisted"));
    connect(m_showUnlisted, &QCheckBox::toggled, this, &LibraryWindow::Requery);

    auto *bar = new QWidget;
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *first = new QHBoxLayout;
    first->addWidget(m_words, 1);
    first->addWidget(new QLabel(kEngineChoiceText));
    first->addWidget(m_engine);
    first->addWidget(m_showUnlisted);
    auto *second = new QHBoxLayout;
    const auto range = [second](const QString &name, QLineEdit *from, QLineEdit *to) {
        second->addWidget(new QLabel(name));
        second->addWidget(from);
        second->addWidget(new QLabel(kRangeToText));
        second->addWidget(to);
        second->addSpacing(16);
    };
    range(kIndexRangeText, m_minIndex, m_maxIndex);
    range(kPageRangeText, m_minPages, m_maxPages);
    second->addStretch();
    rows->addLayout(first);
    rows->addLayout(second);
    return bar;
}

QWidget *LibraryWindow::MakeTrendChart()
{
    m_trend = new QLineSeries;
    m_trend->setObjectName(QStringLiteral("trend"));
    m_trend->setPointsVisible(true);
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->addSeries(m_trend);
    m_trendTime = new QDateTimeAxis;
    // Runs of one day are hours apart: the time tells them apart.
    m_trendTime->setFormat(QStringLiteral("MM-dd HH:mm"));
    m_trendIndex = new QValueAxis;
    m_trendIndex->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_trendTime, Qt::AlignBottom);
    chart->addAxis(m_trendIndex, Qt::AlignLeft);
    m_trend->attachAxis(m_trendTime);
    m_trend->attachAxis(m_trendIndex);
    m_trendView = new QChartView(chart);
    m_trendView->setObjectName(QStringLiteral("trendView"));
    m_trendView->setRenderHint(QPainter::Antialiasing);
    m_trendView->setFixedHeight(200);
    m_trendView->hide();
    return m_trendView;
}

void LibraryWindow::LoadRuns()
{
    const QSignalBlocker quiet(m_runs);
    m_runs->clear();
    m_runs->addItem(kAllText);
    m_runs->item(0)->setSelected(true);
    for (const RunSummary &run : m_library->Runs()) {
        auto *item = new QListWidgetItem(
            kRunLineText.arg(TableCellText(run.started), run.seed, EnginesText(run.engines))
                .arg(run.counts.listed)
                .arg(run.counts.filtered)
                .arg(run.counts.skipped),
            m_runs);
        item->setData(kRunIdRole, qint64(run.id));
        item->setData(kRunningRole, run.outcome == RunOutcome::Running);
    }
    m_deleteRuns->setEnabled(false);
}

void LibraryWindow::Requery()
{
    m_typing.stop();
    m_model->setQuery(m_library->Keywords(ChosenRuns(), Filter(), m_order));
    const QSqlError error = m_model->lastError();
    m_queryProblem->setText(error.text());
    m_queryProblem->setVisible(error.isValid());
    ShowTrend();
}

std::vector<RunId> LibraryWindow::ChosenRuns() const
{
    std::vector<RunId> runs;
    for (const QListWidgetItem *item : m_runs->selectedItems()) {
        if (!item->data(kRunIdRole).isValid())
            return {};
        runs.push_back(item->data(kRunIdRole).toLongLong());
    }
    return runs;
}

std::vector<RunId> LibraryWindow::DeletableRuns() const
{
    std::vector<RunId> runs;
    for (const QListWidgetItem *item : m_runs->selectedItems()) {
        if (item->data(kRunIdRole).isValid() && !item->data(kRunningRole).toBool())
            runs.push_back(item->data(kRunIdRole).toLongLong());
    }
    return runs;
}

KeywordFilter LibraryWindow::Filter() const
{
    KeywordFilter filter;
    filter.words = m_words->text();
    filter.minIndex = Bound(m_minIndex);
    filter.maxIndex = Bound(m_maxIndex);
    filter.minPages = Bound(m_minPages);
    filter.maxPages = Bound(m_maxPages);
    if (const QVariant engine = m_engine->currentData(); engine.isValid())
        filter.engine = Engine(engine.toInt());
    filter.showUnlisted = m_showUnlisted->isChecked();
    return filter;
}

std::vector<int> LibraryWindow::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LibraryWindow::CopySelection()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    QStringList lines{ColumnNames().join(QLatin1Char('\t'))};
    for (const int row : rows) {
        QStringList cells;
        for (const TableCell &cell : KeywordCells(m_model->record(row)))
            cells << ClipboardCell(cell);
        lines << cells.join(QLatin1Char('\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void LibraryWindow::Export(const ExportFormat &format)
{
    const QString suffix = QLatin1String(format.suffix);
    QFileDialog dialog(this, format.caption,
                       QDir::current().filePath(kExportFileName + QLatin1Char('.') + suffix),
                       QLatin1String(format.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    TableSource table{ColumnNames(), {}};
    if (const std::vector<int> rows = SelectedRows(); !rows.empty()) {
        auto at = std::make_shared<std::size_t>(0);
        table.next = [this, rows, at](std::vector<TableCell> &row) {
            if (*at == rows.size())
                return false;
            row = KeywordCells(m_model->record(rows[(*at)++]));
            return true;
        };
    } else {
        // The model holds only the rows fetched so far: the same query runs again, forward
        // only, so that its rows are not cached on the way to the file.
        auto query =
            std::make_shared<QSqlQuery>(m_library->Keywords(ChosenRuns(), Filter(), m_order));
        query->finish();
        query->setForwardOnly(true);
        query->exec();
        table.next = [query](std::vector<TableCell> &row) {
            if (!query->next())
                return false;
            row = KeywordCells(query->record());
            return true;
        };
        table.problem = [query] {
            return query->lastError().isValid() ? query->lastError().text() : QString();
        };
    }
    QString reason;
    if (!format.save(path, table, reason))
        ShowMessage(this, QMessageBox::Critical,
                    kCannotSaveText.arg(QDir::toNativeSeparators(path), reason));
}

void LibraryWindow::DeleteChosenRuns()
{
    const std::vector<RunId> runs = DeletableRuns();
    if (runs.empty())
        return;
    QMessageBox box(QMessageBox::Question, kMessageCaption, kConfirmDeleteRunsText.arg(runs.size()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    // The shown query holds a read on the connection that deletes.
    m_model->clear();
    const bool deleted = m_library->DeleteRuns(runs);
    Refresh();
    if (!deleted)
        ShowMessage(this, QMessageBox::Critical, m_library->Problem().value_or(QString()));
}

void LibraryWindow::ChooseRow(int row)
{
    if (row >= 0)
        Q_EMIT KeywordChosen(m_model->index(row, kKeywordGbkColumn).data().toByteArray());
}

void LibraryWindow::ShowTrend()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1) {
        m_trendView->hide();
        return;
    }
    const QSqlRecord record = m_model->record(rows.front());
    QList<QPointF> points;
    qint64 highest = 0;
    for (const IndexPoint &point :
         m_library->IndexTrend(record.value(kKeywordGbkColumn).toByteArray())) {
        points << QPointF(qreal(point.started.toMSecsSinceEpoch()), qreal(point.indexValue));
        highest = std::max(highest, point.indexValue);
    }
    // Shown first: axes that change range while hidden keep the label room of their old range.
    m_trendView->show();
    m_trend->replace(points);
    m_trendView->chart()->setTitle(record.value(int(KeywordColumn::Keyword)).toString());
    if (!points.isEmpty()) {
        // One run alone still gets a span of time to stand in.
        const qint64 day = 24 * 60 * 60 * 1000;
        m_trendTime->setRange(QDateTime::fromMSecsSinceEpoch(qint64(points.front().x()) - day),
                              QDateTime::fromMSecsSinceEpoch(qint64(points.back().x()) + day));
        m_trendIndex->setRange(0, qreal(std::max<qint64>(highest, 1)) * 1.1);
        m_trendIndex->applyNiceNumbers();
    }
}

bool LibraryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopySelection();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ChooseRow(m_table->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
