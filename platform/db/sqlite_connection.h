// The project database on SQLite: the library's default Connection.
//
// The host's SQL dialect (Jet SQL as the reports write it) is translated to SQLite in one place,
// jet_sql.h. SQLite's fallback that reads an unknown double-quoted name as a text is turned off,
// so a misspelt column is an error. Rows of a table without ORDER BY come in rowid order, which is
// stable for the same file.
#ifndef QZV_PLATFORM_DB_SQLITE_CONNECTION_H_
#define QZV_PLATFORM_DB_SQLITE_CONNECTION_H_

#include <qzv/qzv.h>

#include <memory>
#include <string>

namespace qzv::db {

// Opens the database named by a connection text of the ADO shape
// "Provider=...;Data Source=PATH" (any provider; the file is an SQLite database; PATH may stand
// in double or single quotes, a doubled quote inside standing for one). With
// createIfMissing false a missing file is an error naming it.
std::unique_ptr<Connection> OpenConnection(const std::string& connectionText,
                                           bool createIfMissing = false);

// The value of "Data Source" that names the file `path` and nothing else: the path as it is,
// or in double quotes (a '"' inside doubled) when it holds a ';' or a quote or begins or ends
// with a blank, so that the path is not cut at the ';'.
std::string DataSourceText(const std::string& path);

// The connection text for a database file: "Provider=SQLite;Data Source=" + DataSourceText.
std::string ConnectionTextForFile(const std::string& path);

}  // namespace qzv::db

#endif  // QZV_PLATFORM_DB_SQLITE_CONNECTION_H_
