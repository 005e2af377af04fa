/*
 * Opens a library window on a small SQLite library and checks the keyword map that its button
 * opens. Before each test init() writes the library, selects the run and opens the map, so the
 * tests start with both windows showing and reach them through the helpers, which look widgets up
 * by object name or type. Selections, clicks and labels may take effect only after events are
 * handled, hence the QTRY checks. The last test leaves those windows alone and feeds a dense
 * generated map to a view of its own.
 */
#include <memory>

#include <QAction>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "DenseMapRun.h"
#include "NextFileDialog.h"
#include "TestSettings.h"
#include "app/LibraryWindow.h"
#include "app/RelatedMapView.h"
#include "app/RelatedMapWindow.h"
#include "crawl/GbkText.h"
#include "library/LibraryWriter.h"

namespace {

std::string Gbk(const char *utf8)
{
    // The result is dereferenced without a check, so the text passed in has to be one that GBK can
    // encode.
    return *ToGbk(QString::fromUtf8(utf8));
}

// Builds a measured record. The origin runs from the seed down to the direct parent, so in this
// data its length equals the level: 手机壳定制 has level 2 and the origin 手机, 手机壳.
ResultRecord Found(Engine engine, int level, const char *keyword, std::int32_t index,
                   std::vector<const char *> origin)
{
    ResultRecord record;
    record.engine = engine;
    record.level = level;
    record.keyword = record.query = Gbk(keyword);
    record.indexValue = index;
    // Tied to the index so that a test can foresee it: 华为手机 with index 2000 gets 6000, the figure
    // its tooltip is expected to show.
    record.pageCount = index * 3;
    record.indexMeasured = record.pageCountMeasured = true;
    for (const char *above : origin)
        record.origin.push_back(Gbk(above));
    return record;
}

// One run for 手机 on both engines, three levels deep; 手机壳 found by both.
void FillLibrary(const QString &path)
{
    LibraryWriter writer(path);
    const RunId run = writer.BeginRun({.started = QDateTime(QDate(2026, 3, 5), QTime(10, 0)),
                                       .seed = Gbk("手机"),
                                       .engines = {Engine::Baidu, Engine::Sogou},
                                       .depth = 3});
    // Seven records but six different keywords, since 手机壳 comes once from each engine. The table
    // is expected to show six rows, and the map seven nodes once the filtered record below is
    // added.
    for (const ResultRecord &record :
         {Found(Engine::Baidu, 0, "手机", 3000, {}),
          Found(Engine::Baidu, 1, "手机壳", 700, {"手机"}),
          Found(Engine::Baidu, 2, "手机壳定制", 400, {"手机", "手机壳"}),
          Found(Engine::Baidu, 3, "手机壳定制价格", 350, {"手机", "手机壳", "手机壳定制"}),
          Found(Engine::Baidu, 1, "华为手机", 2000, {"手机"}),
          Found(Engine::Sogou, 1, "手机壳", 700, {"手机"}),
          Found(Engine::Sogou, 1, "手机怎么截屏", 900, {"手机"})})
        writer.AddRecord(run, record);
    // Below the low-index line: on the map, not in the table as it opens.
    ResultRecord low = Found(Engine::Baidu, 2, "手机壳便宜", 90, {"手机", "手机壳"});
    low.status = RecordStatus::Filtered;
    writer.AddRecord(run, low);
    writer.EndRun(run, RunOutcome::Completed, {6, 0, 0, 12});
    writer.Flush();
    QVERIFY2(!writer.Problem(), qPrintable(writer.Problem().value_or(QString())));
}

}  // namespace

class RelatedMapWindowTest : public QObject
{
    Q_OBJECT

private:
    QTableView *Table() const
    {
        return m_window->findChild<QTableView *>(QStringLiteral("keywords"));
    }
    QTableView *Runs() const { return m_window->findChild<QTableView *>(QStringLiteral("runs")); }
    // Null until a map window exists as a child of the library window, which is why init() tests
    // the pointer before it asks for visibility.
    RelatedMapWindow *Map() const { return m_window->findChild<RelatedMapWindow *>(); }

    QStringList ChosenKeywords() const
    {
        QStringList keywords;
        // selectedRows() gives the index in column 0 of each selected row, and the text there is
        // compared as the keyword.
        for (const QModelIndex &index : Table()->selectionModel()->selectedRows())
            keywords << index.data().toString();
        return keywords;
    }

    // Gives the number of nodes when the keyword is not on the map. Callers use the result as an
    // index directly, so they must name a keyword the map holds.
    std::size_t NodeOf(const QString &keyword) const
    {
        const RelatedMap &map = Map()->View()->Map();
        for (std::size_t i = 0; i < map.nodes.size(); ++i) {
            if (map.nodes[i].keyword == keyword)
                return i;
        }
        return map.nodes.size();
    }

private Q_SLOTS:
    // Runs before the first init(), which already opens the settings and clears them.
    void initTestCase() { KeepSettingsIn(m_settings.path()); }

    void init()
    {
        QSettings(QCoreApplication::applicationName()).clear();
        // Named after the running test, so each test fills a library file of its own in the shared
        // folder and the row counts below hold.
        m_path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                                QStringLiteral(".sqlite"));
        FillLibrary(m_path);
        m_window = std::make_unique<LibraryWindow>(m_path);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Waits until the runs table holds its two rows, 全部 and the run just written; only then is
        // there a row 1 to select.
        QTRY_VERIFY(Runs() && Runs()->model()->rowCount() == 2);
        // Row 0 is 全部, which has no map.
        auto *button = m_window->findChild<QPushButton *>(QStringLiteral("relatedMap"));
        QVERIFY(!button->isEnabled());
        Runs()->selectionModel()->select(Runs()->model()->index(1, 0),
                                         QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
        QTRY_VERIFY(button->isEnabled());
        // The map is opened only after the run's six keywords have reached the table, because
        // later tests select rows there by clicking nodes.
        QTRY_COMPARE(Table()->model()->rowCount(), 6);
        button->click();
        QTRY_VERIFY(Map() && Map()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(Map()));
    }

    void cleanup()
    {
        // The window goes first, so that anything it stores while closing is cleared as well.
        m_window.reset();
        QSettings(QCoreApplication::applicationName()).clear();
    }

    void holdsTheRunsKeywordsOnceEachWithTheirLevels()
    {
        const RelatedMap &map = Map()->View()->Map();
        QStringList keywords;
        for (const MapNode &node : map.nodes)
            keywords << node.keyword + QLatin1Char(' ') + QString::number(node.level);
        // Nodes are expected in the order the records were written. Sogou's 手机壳 adds no second
        // entry, and the filtered 手机壳便宜 comes last.
        QCOMPARE(keywords,
                 QString::fromUtf8("手机 0|手机壳 1|手机壳定制 2|手机壳定制价格 3|华为手机 "
                                   "1|手机怎么截屏 1|手机壳便宜 2")
                     .split(QLatin1Char('|')));
        QCOMPARE(map.nodes[NodeOf(QStringLiteral("手机怎么截屏"))].place, MapPlace::Ring);
        // 3 has two bits set, for the two engines that found this keyword.
        QCOMPARE(map.nodes[NodeOf(QStringLiteral("手机壳"))].engines, EngineMask(3));
        // Hovering tells a keyword's figures.
        RelatedMapView *view = Map()->View();
        const QGraphicsItem *huawei =
            view->itemAt(view->ViewPointOf(NodeOf(QStringLiteral("华为手机"))));
        QVERIFY(huawei);
        QCOMPARE(huawei->toolTip(),
                 QStringLiteral("华为手机\n百度指数：2000\n百度收录量：6000\n"
                                "层级：1\n引擎：百度\n意图：—"));
        // A handful of keywords fit with every label.
        for (std::size_t i = 0; i < map.nodes.size(); ++i)
            QVERIFY(Map()->View()->LabelShown(i));
    }

    void aClickChoosesTheKeywordInTheTable()
    {
        RelatedMapView *view = Map()->View();
        const std::size_t node = NodeOf(QStringLiteral("手机壳定制"));
        // A graphics view receives its mouse events through the viewport, so the click goes there,
        // at a point in viewport coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ViewPointOf(node));
        QTRY_COMPARE(ChosenKeywords(), QStringList({QStringLiteral("手机壳定制")}));
        QVERIFY(Map()
                    ->findChild<QLabel *>(QStringLiteral("mapStatus"))
                    ->text()
                    .contains(QStringLiteral("手机壳定制")));
    }

    void aKeywordTheTableDoesNotShowIsSaidToBeOutsideIt()
    {
        RelatedMapView *view = Map()->View();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->ViewPointOf(NodeOf(QStringLiteral("手机壳便宜"))));
        QTRY_VERIFY(Map()
                        ->findChild<QLabel *>(QStringLiteral("mapStatus"))
                        ->text()
                        .startsWith(QStringLiteral("“手机壳便宜”不在词库表")));
        // The filtered keyword has no row to select, and init() selected a row only in the runs
        // table, so the selection is still empty.
        QVERIFY(ChosenKeywords().isEmpty());
    }

    void theRunsContextMenuOpensAMapToo()
    {
        const QList<QAction *> actions = Runs()->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.front()->text(), QStringLiteral("关系图"));
        QVERIFY(actions.front()->isEnabled());
        actions.front()->trigger();
        // One map window comes from the button click in init(), the second from this action; the
        // first is not reused.
        QTRY_COMPARE(m_window->findChildren<RelatedMapWindow *>().size(), 2);
    }

    void plusAndMinusZoomInAndOut()
    {
        RelatedMapView *view = Map()->View();
        const double before = view->transform().m11();
        QTest::keyClick(view, Qt::Key_Plus);
        // One key press scales by 1.25 and the opposite key undoes it. QCOMPARE compares doubles
        // with a small tolerance, so rounding on the way back does no harm.
        QCOMPARE(view->transform().m11(), before * 1.25);
        QTest::keyClick(view, Qt::Key_Minus);
        QCOMPARE(view->transform().m11(), before);
    }

    void exportsPngAndSvgThatLoad()
    {
        const QString png = m_dir.filePath(QStringLiteral("map.png"));
        const QString svg = m_dir.filePath(QStringLiteral("map.svg"));
        bool answered = false;
        // Has to be queued before the click, which does not return until the modal dialog is
        // closed. The helper keeps a reference to the flag, so the flag must live until the timer
        // has fired.
        ChooseInNextFileDialog(png, answered);
        Map()->findChild<QPushButton *>(QStringLiteral("exportPng"))->click();
        QVERIFY(answered);
        const QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 200 && image.height() > 200);
        // Reset so that the check after the second click speaks for the SVG dialog and not for the
        // PNG one.
        answered = false;
        ChooseInNextFileDialog(svg, answered);
        Map()->findChild<QPushButton *>(QStringLiteral("exportSvg"))->click();
        QVERIFY(answered);
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The keywords go into the drawing as text, not as outlines.
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("手机壳定制价格")));
        QVERIFY(Map()->findChild<QLabel *>(QStringLiteral("mapStatus"))->text().contains(svg));
        // A folder that is not there: a reason, and no file.
        const QString missing = m_dir.filePath(QStringLiteral("missing/map"));
        QVERIFY(Map()->View()->SavePng(missing + QStringLiteral(".png")));
        QVERIFY(Map()->View()->SaveSvg(missing + QStringLiteral(".svg"), {}));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
    }

    // 1,210 keywords: ten of level 1, each with ten of level 2, each with ten of level 3, and a
    // hundred hints of Sogou's.
    void labelsOfADenseMapNeverOverlapAndAHiddenOneShowsZoomedIn()
    {
        const QString seed = QStringLiteral("手机");
        const std::vector<MapRecord> records = DenseMapRun(10, 100);
        RelatedMapView view;
        view.resize(1000, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Show(LayOutRelatedMap(seed, records));
        // The seed is a node too: 10 + 100 + 1000 + 100 keywords and the seed make 1211.
        QCOMPARE(view.Map().nodes.size(), 1211U);
        // Reads the view anew at each call, so the result holds the labels shown at that moment
        // and at that zoom.
        const auto shownLabels = [&] {
            std::vector<QRectF> shown;
            for (std::size_t i = 0; i < view.Map().nodes.size(); ++i) {
                if (view.LabelShown(i))
                    shown.push_back(view.LabelRect(i));
            }
            return shown;
        };
        QTRY_VERIFY(view.LabelShown(0));
        const std::vector<QRectF> whole = shownLabels();
        // Both bounds matter: more than 20 labels keep the overlap check from passing on a nearly
        // empty map, and fewer than 600 show that many labels were left out.
        QVERIFY2(whole.size() > 20 && whole.size() < 600,
                 qPrintable(QString::number(whole.size())));
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a label with itself.
            for (std::size_t j = i + 1; j < whole.size(); ++j)
                QVERIFY(!whole[i].intersects(whole[j]));
        }
        // A level-3 keyword without a label in the whole map gets one close up.
        std::size_t hidden = 0;
        // The search ends inside the list: of the 1000 level-3 keywords at most 599 can have a
        // label after the check above, so at least 401 have none.
        while (view.Map().nodes[hidden].level != 3 || view.LabelShown(hidden))
            ++hidden;
        view.centerOn(view.Map().nodes[hidden].position);
        // Twenty steps of 1.25 multiply to a factor of about 87.
        for (int i = 0; i < 20; ++i)
            view.Zoom(1.25);
        // Centred again because zooming can shift what lies in the middle, and the label is looked
        // for with its node in view.
        view.centerOn(view.Map().nodes[hidden].position);
        QTRY_VERIFY(view.LabelShown(hidden));
    }

private:
    // Members are destroyed in reverse order, so a window still open at the end would go before
    // the folder that holds its library.
    QTemporaryDir m_dir;
    QTemporaryDir m_settings;
    QString m_path;
    std::unique_ptr<LibraryWindow> m_window;
};

QTEST_MAIN(RelatedMapWindowTest)
#include "RelatedMapWindowTest.moc"
