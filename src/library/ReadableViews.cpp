/*
 * Writes the SQL that shows stored runs, records and keywords in readable form, with Chinese words
 * for codes, engine names for bit masks and moments for milliseconds. Nothing is executed here:
 * both public functions return statements for the caller to run in order. Small helpers turn a
 * column name into an SQL expression, and the view builders set these into their SELECTs, so the
 * translating happens in the database whenever a view is read. The table comments describe the
 * same views, so they can be set only once the views exist.
 */
#include "ReadableViews.h"

#include <utility>
#include <vector>

#include "crawl/RunTexts.h"
#include "library/StoredValues.h"
#include "web/NumberReading.h"

namespace {

using Words = std::vector<std::pair<QString, QString>>;

// Makes an SQL string literal. Quotes inside are doubled so that they do not end it: run's becomes
// 'run''s'. replace() changes the string it is called on, hence the copy.
QString Quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
        QLatin1Char('\'');
}

// The word for each stored value of `column`; NULL for a value without one.
QString WordOf(const QString &column, const Words &words)
{
    QString sql = QStringLiteral("CASE ") + column;
    for (const auto &[stored, shown] : words)
        sql += QStringLiteral(" WHEN ") + Quoted(stored) + QStringLiteral(" THEN ") + Quoted(shown);
    return sql + QStringLiteral(" END");
}

// Names a bit mask of engines by giving each possible mask its own WHEN. With two engines the loop
// covers 1, 2 and 3, so a column holding 3 shows the text for both. A mask of 0, or one with a bit
// beyond kEngineCount, matches nothing and gives NULL. Unlike in WordOf, the stored value goes in
// unquoted, as a number.
QString EnginesOf(const QString &column)
{
    Words names;
    for (EngineMask mask = 1; mask < (1u << kEngineCount); ++mask)
        names.emplace_back(QString::number(mask), EnginesText(mask));
    QString sql = QStringLiteral("CASE ") + column;
    for (const auto &[mask, shown] : names)
        sql += QStringLiteral(" WHEN ") + mask + QStringLiteral(" THEN ") + Quoted(shown);
    return sql + QStringLiteral(" END");
}

// Milliseconds since 1970 UTC as a moment: a timestamp with time zone on a server, ISO 8601 text
// in UTC in a file, which SQLite's date functions read.
QString MomentOf(SqlDialect dialect, const QString &column)
{
    // Dividing by 1000.0 keeps the fraction: 1500 becomes 1.5 seconds. NULL, as for a run that has
    // not ended, stays NULL in both dialects.
    if (dialect == SqlDialect::PostgreSql)
        return QStringLiteral("to_timestamp(%1 / 1000.0)").arg(column);
    // Here the division is between whole numbers, so 1500 becomes second 1. The Z is plain text,
    // and holds because 'unixepoch' counts in UTC. arg() fills only a % followed by a number, so
    // strftime's %Y or %S pass through untouched.
    return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%SZ', %1 / 1000, 'unixepoch')").arg(column);
}

// Bytes that hold UTF-8 text as text. A server refuses bytes that are not UTF-8, so that there
// they come through readable_text(), which shows such bytes escaped rather than failing the
// whole query.
QString TextOf(SqlDialect dialect, const QString &column)
{
    if (dialect == SqlDialect::PostgreSql)
        return QStringLiteral("readable_text(%1)").arg(column);
    return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
}

// The system's words that the window turns into its own, by how they begin; others stay.
QString DetailWordsOf(const QString &detail)
{
    // The comparison minds case and starts at the first character, so an entry has to repeat the
    // message's beginning exactly.
    static const Words kDetails{
        {QStringLiteral("Connection refused"), QStringLiteral("连接被拒绝")},
        {QStringLiteral("Connection reset"), QStringLiteral("连接被重置")},
        {QStringLiteral("Host not found"), QStringLiteral("找不到主机")},
        {QStringLiteral("No such host is known"), QStringLiteral("找不到主机")},
        {QStringLiteral("Host has no address"), QStringLiteral("找不到主机")},
        {QStringLiteral("connection closed early"), QStringLiteral("连接提前关闭")},
        {QStringLiteral("malformed answer"), QStringLiteral("应答无法解析")},
    };
    QString sql = QStringLiteral("CASE");
    for (const auto &[start, words] : kDetails) {
        // The first entry gives substr(..., 1, 18) = 'Connection refused', so a longer message
        // that begins this way matches too, and its tail is not shown. size() counts UTF-16 units
        // and substr characters, which agree while the beginnings are plain ASCII.
        sql += QStringLiteral(" WHEN substr(%1, 1, %2) = %3 THEN %4")
                   .arg(detail, QString::number(start.size()), Quoted(start), Quoted(words));
    }
    // A NULL detail matches no WHEN and leaves through the ELSE as NULL; CauseOf checks for an
    // empty detail before it uses this.
    return sql + QStringLiteral(" ELSE ") + detail + QStringLiteral(" END");
}

// A record's cause in the window's words, as its 状态 follows "查询失败：" with them; a site that
// refused (sent away, status 403, 429 or 503) "被拦截（…）", a page without its data "无今日数据",
// a proxy's own failure naming the proxy. A kind without words here shows its stored name.
QString CauseOf(SqlDialect dialect)
{
    // The alias r is fixed in these expressions, so they work only in a query that reads records
    // as r, as RecordsView does.
    const QString address = TextOf(dialect, QStringLiteral("r.cause_address"));
    // In SQL, joining NULL with || gives NULL and would blank the whole phrase, so address and
    // detail are checked with coalesce below. An empty detail also leaves out the colon before it.
    const QString detail = TextOf(dialect, QStringLiteral("r.cause_detail"));
    // A site's 403 reads 被拦截（HTTP 403）, while 404 reads just HTTP 404. For a proxy's failure, 0 is
    // worded as no connection to the proxy, 407 as a demand for authentication, and another status
    // is shown as its number.
    const QString status = QStringLiteral("CAST(r.cause_status AS TEXT)");
    // TooLarge has two wordings, told apart by the detail: one that begins with kOutOfRangeDetail
    // is a number too large, any other a page too large. A NULL cause_kind matches no kind and
    // stays NULL.
    const auto kind = [](FailureKind value) { return Quoted(StoredName(value)); };
    // arg() is called three times, and each call fills the lowest numbers still left: %1 to %9,
    // %10 to %18, then %19. That is why address (%2, %18), detail (%3, %14) and its translated
    // words (%4, %19) are passed twice. Adding or dropping a marker shifts the arguments after it.
    // Later calls also scan the text that earlier ones put in, so none of it may hold a % followed
    // by a digit.
    return QStringLiteral("CASE r.cause_kind "
                          "WHEN %1 THEN '无法连接 ' || coalesce(%2, '') || "
                          "CASE WHEN coalesce(%3, '') = '' THEN '' ELSE '：' || %4 END "
                          "WHEN %5 THEN '超时' "
                          "WHEN %6 THEN CASE WHEN r.cause_status IN (403, 429, 503) "
                          "THEN '被拦截（HTTP ' || %7 || '）' ELSE 'HTTP ' || %7 END "
                          "WHEN %8 THEN '被拦截（跳转到 ' || coalesce(%2, '') || '）' "
                          "WHEN %9 THEN '无今日数据' "
                          "WHEN %10 THEN '不是数字' "
                          "WHEN %11 THEN CASE WHEN substr(coalesce(%14, ''), 1, %15) = %16 "
                          "THEN '数字过大' ELSE '页面过大' END "
                          "WHEN %12 THEN '设置不是整数' "
                          "WHEN %13 THEN '未请求：网站拒绝' "
                          "WHEN %17 THEN CASE WHEN r.cause_status = 0 "
                          "THEN '无法连接代理 ' || coalesce(%18, '') || "
                          "CASE WHEN coalesce(%14, '') = '' THEN '' ELSE '：' || %19 END "
                          "WHEN r.cause_status = 407 "
                          "THEN '代理 ' || coalesce(%18, '') || ' 要求认证（HTTP 407）' "
                          "ELSE '代理 ' || coalesce(%18, '') || ' 出错（HTTP ' || %7 || '）' END "
                          "ELSE r.cause_kind END")
        .arg(kind(FailureKind::Unreachable), address, detail, DetailWordsOf(detail),
             kind(FailureKind::TimedOut), kind(FailureKind::HttpStatus), status,
             kind(FailureKind::RedirectedAway), kind(FailureKind::UnexpectedPage))
        .arg(kind(FailureKind::NotANumber), kind(FailureKind::TooLarge),
             kind(FailureKind::BadSetting), kind(FailureKind::NotAsked), detail,
             QString::number(kOutOfRangeDetail.size()),
             Quoted(QString::fromLatin1(kOutOfRangeDetail.data(),
                                        qsizetype(kOutOfRangeDetail.size()))),
             kind(FailureKind::ProxyFailed), address)
        .arg(DetailWordsOf(detail));
}

QString RunsView(SqlDialect dialect)
{
    // The keys come from StoredName, so they follow the names used for storing. An outcome without
    // an entry here shows as NULL.
    const Words outcomes{
        {StoredName(RunOutcome::Running), QStringLiteral("进行中")},
        {StoredName(RunOutcome::Completed), QStringLiteral("完成")},
        {StoredName(RunOutcome::Stopped), QStringLiteral("已停止")},
        {StoredName(RunOutcome::Error), QStringLiteral("出错")},
        {StoredName(RunOutcome::Refused), QStringLiteral("被拒绝")},
        {StoredName(RunOutcome::Closed), QStringLiteral("已关闭")},
        {StoredName(RunOutcome::Interrupted), QStringLiteral("中断")},
    };
    const Words kinds{
        {StoredName(RunKind::Crawl), QStringLiteral("抓取")},
        {StoredName(RunKind::Retry), QStringLiteral("重试")},
        {StoredName(RunKind::Refresh), QStringLiteral("更新")},
    };
    const Words modes{
        {StoredName(RunMode::Window), QStringLiteral("窗口")},
        {StoredName(RunMode::Batch), QStringLiteral("批量")},
    };
    // A server replaces a view only if its existing columns keep their names, order and types, so
    // a new column goes after maker. maker has an @ only when both halves are filled: user and pc1
    // give user@pc1, user with an empty machine gives user. One arg() call fills all six markers
    // at once, so the text of a moment is not scanned again.
    return QStringLiteral(
               "CREATE VIEW readable_runs AS SELECT r.id AS run, %1 AS started, %2 AS ended, "
               "r.seed, %3 AS engines, r.depth, r.interval AS interval_seconds, "
               "r.low_index_filter <> 0 AS low_index_filter, %4 AS mode, %5 AS kind, "
               "r.retry_of, %6 AS outcome, r.listed, r.filtered, r.skipped AS failed, "
               "r.requests, CASE WHEN r.user_name = '' OR r.machine = '' "
               "THEN r.user_name || r.machine ELSE r.user_name || '@' || r.machine END AS maker "
               "FROM runs r")
        .arg(MomentOf(dialect, QStringLiteral("r.started")),
             MomentOf(dialect, QStringLiteral("r.ended")), EnginesOf(QStringLiteral("r.engines")),
             WordOf(QStringLiteral("r.mode"), modes), WordOf(QStringLiteral("r.kind"), kinds),
             WordOf(QStringLiteral("r.outcome"), outcomes));
}

QString RecordsView(SqlDialect dialect)
{
    // These words become part of the view's text, so a changed constant shows only after the view
    // is created again.
    const Words statuses{
        {StoredName(RecordStatus::Listed), QStringLiteral("列出")},
        {StoredName(RecordStatus::Filtered), kFilteredStatusText},
        {StoredName(RecordStatus::Skipped), kSkippedStatusText},
    };
    const Words lookups{
        {StoredName(Lookup::Index), QStringLiteral("百度指数")},
        {StoredName(Lookup::PageCount), QStringLiteral("百度收录量")},
        {StoredName(Lookup::Interval), QStringLiteral("间隔")},
        {StoredName(Lookup::Page), QStringLiteral("页面")},
    };
    // New columns go after failed_lookup, for the reason given in RunsView. r.engine holds a
    // single engine's bit, which EnginesOf reads as a mask like any other.
    return QStringLiteral(
               "CREATE VIEW readable_records AS SELECT r.id AS record, r.run, %1 AS found, "
               "%2 AS engine, r.level, r.keyword, r.index_value, r.page_count, r.origin, "
               "%3 AS status, %4 AS cause, %5 AS failed_lookup FROM records r")
        .arg(MomentOf(dialect, QStringLiteral("r.found")), EnginesOf(QStringLiteral("r.engine")),
             WordOf(QStringLiteral("r.status"), statuses), CauseOf(dialect),
             WordOf(QStringLiteral("r.failed_lookup"), lookups));
}

// Merges nothing itself: the keywords table already holds one row for each keyword, and only times
// and engines are translated. New columns go after origin.
QString KeywordsView(SqlDialect dialect)
{
    return QStringLiteral(
               "CREATE VIEW readable_keywords AS SELECT k.keyword, k.index_value, "
               "%1 AS index_measured, k.page_count, %2 AS page_count_measured, k.competition, "
               "%3 AS engines, k.level, k.times, k.listed, %4 AS first_found, "
               "%5 AS last_updated, k.origin FROM keywords k")
        .arg(MomentOf(dialect, QStringLiteral("k.index_time")),
             MomentOf(dialect, QStringLiteral("k.page_time")),
             EnginesOf(QStringLiteral("k.engines")),
             MomentOf(dialect, QStringLiteral("k.first_found")),
             MomentOf(dialect, QStringLiteral("k.last_updated")));
}

}  // namespace

// The statements have to run in the order given, since the drops or the function must come before
// the views.
QStringList ReadableViewStatements(SqlDialect dialect)
{
    // A server replaces a view in place (it may gain columns at the end, and a drop would say so
    // on standard error); SQLite knows no replacing.
    QStringList statements;
    if (dialect == SqlDialect::Sqlite) {
        // The names must match the views built below: one missing here would make its CREATE VIEW
        // fail the second time, as the view is already there. IF EXISTS lets the first run on a
        // new file pass.
        for (const char *view : {"readable_runs", "readable_records", "readable_keywords"})
            statements << QStringLiteral("DROP VIEW IF EXISTS ") + QLatin1StringView(view);
    } else {
        // Comes first because a server looks up a view's functions when it creates the view, and
        // readable_records calls this one. STRICT gives NULL for NULL without running the body.
        // One bad byte puts the whole value in escaped form: FF reads \377, and good Chinese text
        // beside it turns octal too. The body holds semicolons, so the text must be sent as one
        // statement and not be split at them.
        statements << QStringLiteral(
            "CREATE OR REPLACE FUNCTION readable_text(bytes bytea) RETURNS text "
            "LANGUAGE plpgsql IMMUTABLE STRICT AS $$ BEGIN RETURN convert_from(bytes, 'UTF8'); "
            "EXCEPTION WHEN character_not_in_repertoire OR untranslatable_character "
            "OR invalid_parameter_value THEN RETURN encode(bytes, 'escape'); END $$");
    }
    for (const QString &view : {RunsView(dialect), RecordsView(dialect), KeywordsView(dialect)}) {
        // The words CREATE VIEW are matched literally. If a builder spelled them otherwise, its
        // view would go out without OR REPLACE and fail on the next run because it already exists.
        statements << (dialect == SqlDialect::Sqlite
                           ? view
                           : QString(view).replace(QStringLiteral("CREATE VIEW"),
                                                   QStringLiteral("CREATE OR REPLACE VIEW")));
    }
    return statements;
}

// PostgreSQL knows COMMENT ON and SQLite does not, so these statements are for a server only. The
// tables and views they name must exist by then. Running them again overwrites the earlier
// comments.
QStringList TableCommentStatements()
{
    struct Comment
    {
        const char *on;  // "runs" for the table, "runs.started" for a column
        const char *text;
    };
    // The readable_ entries use the column aliases of the view builders, so an alias renamed there
    // must be renamed here too, or its statement fails on an unknown column. Words quoted from the
    // views, such as 中断 or 抓取, are also kept in step by hand.
    static const Comment kComments[] = {
        {"runs", "One run: a crawl, a retry or a re-check, as the library window lists it"},
        {"runs.id", "The run's number in this library"},
        {"runs.session", "The writer that owns the run while it runs"},
        {"runs.started", "When it started, in ms since 1970 UTC (readable_runs.started)"},
        {"runs.ended", "When it ended, in ms since 1970 UTC; NULL while running"},
        {"runs.seed", "The seed keyword as typed"},
        {"runs.seed_gbk", "The seed as GBK bytes, as the sites were asked"},
        {"runs.engines", "Bits of the engines that ran: 1 Baidu (百度), 2 Sogou (搜狗)"},
        {"runs.depth", "How deep the Baidu walk went (1 to 3)"},
        {"runs.interval", "Seconds waited before each keyword"},
        {"runs.low_index_filter", "1 when keywords of index value 300 or less were filtered"},
        {"runs.mode", "window or batch"},
        {"runs.outcome",
         "How it ended: running, completed, stopped, error, refused, closed, interrupted"},
        {"runs.listed", "Keywords listed"},
        {"runs.filtered", "Keywords filtered for a low index value"},
        {"runs.skipped", "Keywords whose lookup failed"},
        {"runs.requests", "Requests made"},
        {"runs.kind", "What it did: crawl, retry or refresh (a re-check)"},
        {"runs.retry_of", "For a retry, the run it retried"},
        {"runs.machine", "The machine that made the run"},
        {"runs.user_name", "The user who made the run"},
        {"records", "Every keyword a run found or looked up, listed or not, in the order found"},
        {"records.id", "The record's number, in the order written"},
        {"records.run", "The run (runs.id)"},
        {"records.engine", "1 Baidu (百度), 2 Sogou (搜狗)"},
        {"records.level", "0 for the seed, then 1 to 3"},
        {"records.keyword", "The keyword as text"},
        {"records.keyword_gbk", "The keyword as GBK bytes, its identity"},
        {"records.index_value", "Baidu Index value, only where a page showed it"},
        {"records.page_count", "Baidu page count, only where a page showed it"},
        {"records.origin", "The keywords that led to it, seed first, joined by ' > '"},
        {"records.status", "listed, filtered or skipped (its lookup failed)"},
        {"records.cause_kind", "Why a lookup failed or a site refused, as a code"},
        {"records.cause_status", "For http_status: the HTTP status"},
        {"records.cause_address", "The address asked or sent to, as UTF-8 bytes"},
        {"records.cause_detail", "The system's or page's own words, as bytes"},
        {"records.failed_lookup", "The lookup that failed: index, page_count, interval, page"},
        {"records.found", "When it was written, in ms since 1970 UTC"},
        {"keywords", "Each distinct keyword merged over all runs, as the library window shows"},
        {"keywords.id", "The row's number"},
        {"keywords.keyword_gbk", "The keyword as GBK bytes, its identity"},
        {"keywords.keyword", "The keyword as text"},
        {"keywords.sort_key", "The collation key that orders keywords as the window does"},
        {"keywords.index_value", "The latest measured Baidu Index value"},
        {"keywords.index_time", "When it was measured, in ms since 1970 UTC"},
        {"keywords.page_count", "The latest measured page count"},
        {"keywords.page_time", "When it was measured, in ms since 1970 UTC"},
        {"keywords.competition", "竞争度: page count divided by index value"},
        {"keywords.engines", "Bits of the engines that found it: 1 Baidu, 2 Sogou"},
        {"keywords.level", "Its shallowest level"},
        {"keywords.times", "How often crawls found it"},
        {"keywords.listed", "How often it was listed"},
        {"keywords.first_found", "When a crawl first found it, in ms since 1970 UTC"},
        {"keywords.last_updated", "When it last changed, in ms since 1970 UTC"},
        {"keywords.origin", "One chain of keywords that led to it"},
        {"readable_runs", "The runs with times, engines and words as the library window shows"},
        {"readable_runs.run", "The run's number (runs.id)"},
        {"readable_runs.started", "When it started"},
        {"readable_runs.ended", "When it ended; NULL while running"},
        {"readable_runs.seed", "The seed keyword"},
        {"readable_runs.engines", "百度, 搜狗 or 百度+搜狗"},
        {"readable_runs.depth", "How deep the Baidu walk went (1 to 3)"},
        {"readable_runs.interval_seconds", "Seconds waited before each keyword"},
        {"readable_runs.low_index_filter",
         "Whether keywords of index value 300 or less were filtered"},
        {"readable_runs.mode", "窗口 (the window) or 批量 (a batch)"},
        {"readable_runs.kind", "抓取 (a crawl), 重试 (a retry) or 更新 (a re-check)"},
        {"readable_runs.retry_of", "For a retry, the run it retried"},
        {"readable_runs.outcome",
         "完成, 已停止, 出错, 被拒绝, 已关闭, 中断, or 进行中 while running"},
        {"readable_runs.listed", "Keywords listed"},
        {"readable_runs.filtered", "Keywords filtered for a low index value"},
        {"readable_runs.failed", "Keywords whose lookup failed"},
        {"readable_runs.requests", "Requests made"},
        {"readable_runs.maker", "Who made it, as user@machine"},
        {"readable_records", "The records with times, engines and the window's words"},
        {"readable_records.record", "The record's number (records.id)"},
        {"readable_records.run", "The run (readable_runs.run)"},
        {"readable_records.found", "When it was written"},
        {"readable_records.engine", "百度 or 搜狗"},
        {"readable_records.level", "0 for the seed, then 1 to 3"},
        {"readable_records.keyword", "The keyword"},
        {"readable_records.index_value", "Baidu Index value, only where a page showed it"},
        {"readable_records.page_count", "Baidu page count, only where a page showed it"},
        {"readable_records.origin", "The keywords that led to it, seed first, joined by ' > '"},
        {"readable_records.status", "列出 (listed), 低指数已过滤 (filtered) or 查询失败 (failed)"},
        {"readable_records.cause",
         "Why, in the window's words, such as 超时 or 被拦截（HTTP 403）"},
        {"readable_records.failed_lookup",
         "The lookup that failed: 百度指数, 百度收录量, 间隔, 页面"},
        {"readable_keywords", "The merged keywords with times and engine names"},
        {"readable_keywords.keyword", "The keyword"},
        {"readable_keywords.index_value", "The latest measured Baidu Index value"},
        {"readable_keywords.index_measured", "When it was measured"},
        {"readable_keywords.page_count", "The latest measured page count"},
        {"readable_keywords.page_count_measured", "When it was measured"},
        {"readable_keywords.competition", "竞争度: page count divided by index value"},
        {"readable_keywords.engines", "The engines that found it: 百度, 搜狗 or 百度+搜狗"},
        {"readable_keywords.level", "Its shallowest level"},
        {"readable_keywords.times", "How often crawls found it"},
        {"readable_keywords.listed", "How often it was listed"},
        {"readable_keywords.first_found", "When a crawl first found it"},
        {"readable_keywords.last_updated", "When it last changed"},
        {"readable_keywords.origin", "One chain of keywords that led to it"},
    };
    QStringList statements;
    for (const Comment &comment : kComments) {
        const QString on = QLatin1StringView(comment.on);
        // The dot is tested first: readable_runs.started is a COLUMN although it begins with
        // readable_. Without a dot, readable_runs is a VIEW and runs a TABLE. The kind has to be
        // right, because a server refuses COMMENT ON TABLE for a view.
        const QString what = on.contains(QLatin1Char('.')) ? QStringLiteral("COLUMN")
            : on.startsWith(QStringLiteral("readable_"))   ? QStringLiteral("VIEW")
                                                           : QStringLiteral("TABLE");
        // The entry runs.id gives COMMENT ON COLUMN runs.id IS 'The run''s number in this
        // library'. The name goes in unquoted, so it has to be a plain lower-case one; the text is
        // read as UTF-8 for its Chinese words.
        statements << QStringLiteral("COMMENT ON %1 %2 IS %3")
                          .arg(what, on, Quoted(QString::fromUtf8(comment.text)));
    }
    return statements;
}
