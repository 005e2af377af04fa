#pragma once

#include <optional>

#include <QSqlDatabase>
#include <QSqlError>

// Aggregates that SQLite lacks and the keyword list's merge of chosen runs needs, added to a
// library file's connection, in the names and meaning the statements use on either engine:
//   latest_value(found, id, value)    the value of the record latest by (found, id) among those
//                                     whose value is not NULL; NULL when there is none
//   earliest_value(found, id, value)  the same, earliest
//   bit_or(bits)                      the bits of all, as PostgreSQL's bit_or gives them
// and one function of a row:
//   keyword_intents(keyword)          the keyword's intents (KeywordIntent.h), as a mask; the
//                                     filter by intent reads it instead of one condition a word
// Without them SQLite builds a sortable text of every record and keeps a table of its distinct
// values per keyword, which costs the merge of a thousand runs a fifth of its time. Built without
// VORNIX_DIRECT_SQL this adds nothing, and the statements build those texts (KeywordSelect.cpp).
// The error when the connection is not SQLite's or refused them.
std::optional<QSqlError> AddSqliteAggregates(const QSqlDatabase &db);
