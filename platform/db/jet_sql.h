// The one translation of the host's SQL dialect (Jet SQL as the reports write it) into SQLite.
//
// The statement is split into tokens (literals, bracketed and quoted names, words, numbers,
// comments, punctuation) and only whole tokens are rewritten, so nothing inside a literal ever
// changes:
//   - "text" is a text literal in Jet: it becomes 'text' ("" inside stands for one quote, a '
//     inside is doubled);
//   - [name] becomes the SQLite name "name";
//   - DELETE * FROM becomes DELETE FROM;
//   - every term of an ORDER BY is ordered COLLATE NOCASE, before its own ASC or DESC: Jet
//     orders texts without regard to case (numbers order as before); in a statement of one
//     ORDER BY, a term that is one name for which `numberColumn` says the column holds numbers
//     only (a column declared Integer, which in Jet takes no text) is left as it is;
//   - everything else (types such as VarChar(20), LongChar, Double, Integer, DEFAULT, <>,
//     sum(...), '?' placeholders, names in any case) stands as written:
//     SQLite reads it the same way, and declared column types stay readable as written.
#ifndef QZV_PLATFORM_DB_JET_SQL_H_
#define QZV_PLATFORM_DB_JET_SQL_H_

#include <functional>
#include <string>
#include <string_view>

namespace qzv::db {

// Translates one Jet statement into SQLite's dialect. Throws Error naming the statement when a
// literal, bracketed name or comment is not closed.
std::string TranslateJetSql(std::string_view jet,
                            const std::function<bool(std::string_view)>& numberColumn = nullptr);

}  // namespace qzv::db

#endif  // QZV_PLATFORM_DB_JET_SQL_H_
