#pragma once

// Qt's SQL module and drivers warn on standard error in their own words ("QSqlQuery::exec:
// database not open", "Unable to free statement: ..." after a server went away) about what the
// library says once in its own. Installed once at the program's start, this handler drops those
// warnings and hands every other message to the handler before it.
void KeepQtSqlWarningsQuiet();
