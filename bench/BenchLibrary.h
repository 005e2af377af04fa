#pragma once

#include <QString>

// Where a benchmark keeps its runs: the PostgreSQL server's library that VORNIX_BENCH_LIBRARY
// names (postgresql://user@host:port/database, the password from ~/.pgpass or PGPASSWORD), else
// `file`, a library of the benchmark's own.
inline QString BenchLibrary(const QString &file)
{
    const QString server = qEnvironmentVariable("VORNIX_BENCH_LIBRARY");
    return server.isEmpty() ? file : server;
}
