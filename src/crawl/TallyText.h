#pragma once

#include <QString>
#include <QStringList>

#include "crawl/Engine.h"
#include "crawl/RunTally.h"

// The words of a tally, made where they are shown: the window's status bar and its tooltip, and
// a batch's seed line.

// "百度：列出 12 · 过滤 5 · 失败 3 · 请求 48"
QString TallyCounts(Engine engine, const EngineTally &tally);
// What went wrong, plainly and briefly, with advice where there is one; empty when nothing did.
// A refusal names the site that refused and its host, whichever engine's worker met it.
QString TallyNotice(Engine engine, const EngineTally &tally);
// The same for the status bar, whose width holds no more: a refusal names the site that refused
// without its host and how.
QString TallyShortNotice(Engine engine, const EngineTally &tally);
// The failures by kind, most first, one a line: "百度指数（index.baidu.com）超时：2", then the
// keywords whose page had no data, which went wrong nowhere and so have no notice:
// "百度指数（index.baidu.com）无今日数据：3".
QString TallyFailures(const EngineTally &tally);

// The counts and the notice in the forms a narrow line may show, fullest first: the words get
// shorter, and what matters least goes first (the requests, a host, the advice).
QStringList TallyCountsForms(Engine engine, const EngineTally &tally);
// The first is TallyShortNotice; none when nothing went wrong.
QStringList TallyNoticeForms(Engine engine, const EngineTally &tally);
// The sites that refused in the run, or were asked nothing more after refusing, by name:
// "百度指数" or "百度指数、搜狗"; empty when none did.
QString RefusingSites(const RunTally &tally);
