/*
 * Checks the translation of Jet SQL into SQLite's dialect, first as text and then by running it.
 * The JetSql tests compare the output of TranslateJetSql character by character, or look at its
 * error for a token left open. The JetOnSqlite tests hand Jet statements to a connection and judge
 * by rows, columns and errors, which also covers how SQLite understands the translated text. Each
 * of these starts with an empty database from DbTest.
 */
#include "platform/db/jet_sql.h"

#include <gtest/gtest.h>

#include "db_fixture.h"
#include "platform/db/names.h"

namespace qzv::db {
namespace {

TEST(JetSql, TranslatesOnlyWholeTokens) {
  // Four things change: the star of DELETE goes, a double-quoted text becomes a single-quoted one,
  // a bracketed name becomes a double-quoted one, and ORDER BY terms get COLLATE NOCASE unless
  // they name a collation. With three blanks on each side of the star three remain; with none, one
  // is put in so that the words do not join. Quotes are doubled or undone to suit the new
  // delimiter: "it's" becomes 'it''s'. All else, such as case, spacing, comments and the star of
  // count(*), must stay as it is.
  const struct {
    const char* jet;
    const char* sqlite;
  } cases[] = {
      {" DELETE * FROM P_CTJJ_YSB1 ", " DELETE FROM P_CTJJ_YSB1 "},
      {"delete   *   from qd", "delete   from qd"},
      {"delete*from t", "delete from t"},
      {"DELETE*FROM t WHERE a=\"*\"", "DELETE FROM t WHERE a='*'"},
      {"Delete From P_CTJJ_YSB1", "Delete From P_CTJJ_YSB1"},
      {"SELECT * FROM jbxx WHERE mc=\"工程名称\"", "SELECT * FROM jbxx WHERE mc='工程名称'"},
      {"SELECT * FROM t WHERE a=\"it's\"", "SELECT * FROM t WHERE a='it''s'"},
      {"SELECT * FROM t WHERE a=\"say \"\"hi\"\"\"", "SELECT * FROM t WHERE a='say \"hi\"'"},
      {"SELECT * FROM t WHERE a='x \"y\" ; DELETE * FROM t'",
       "SELECT * FROM t WHERE a='x \"y\" ; DELETE * FROM t'"},
      {"SELECT * FROM t WHERE a=\"DELETE * FROM t; [x]\"",
       "SELECT * FROM t WHERE a='DELETE * FROM t; [x]'"},
      {"SELECT [Key 0], [a\"b] FROM [QD]", "SELECT \"Key 0\", \"a\"\"b\" FROM \"QD\""},
      {"    XH        VarChar(20)  DEFAULT \"\"", "    XH        VarChar(20)  DEFAULT ''"},
      {"SELECT sum(hj_zhdj) FROM qd WHERE lbbz<>0 ORDER BY code ASC",
       "SELECT sum(hj_zhdj) FROM qd WHERE lbbz<>0 ORDER BY code COLLATE NOCASE ASC"},
      {"select * from qd order by key0,key1 desc, len(code), [x y]",
       "select * from qd order by key0 COLLATE NOCASE,key1 COLLATE NOCASE desc, len(code) "
       "COLLATE NOCASE, \"x y\" COLLATE NOCASE"},
      {"SELECT a FROM (SELECT a FROM t ORDER BY a) ORDER BY 1 DESC ",
       "SELECT a FROM (SELECT a FROM t ORDER BY a COLLATE NOCASE) ORDER BY 1 COLLATE NOCASE DESC "},
      {"SELECT a FROM t ORDER BY a COLLATE BINARY", "SELECT a FROM t ORDER BY a COLLATE BINARY"},
      {"SELECT a FROM t WHERE b=\"ORDER BY a\" ORDER BY a -- c\n",
       "SELECT a FROM t WHERE b='ORDER BY a' ORDER BY a COLLATE NOCASE -- c\n"},
      {"SELECT count(*) FROM t WHERE x=1.5E-3", "SELECT count(*) FROM t WHERE x=1.5E-3"},
      {"select * from qd_gznr where qdid=?", "select * from qd_gznr where qdid=?"},
      {"SELECT * FROM t -- \"x\"\n", "SELECT * FROM t -- \"x\"\n"},
  };
  // Without a second argument no column counts as a number column, so key0 and even the position 1
  // get COLLATE NOCASE.
  for (const auto& c : cases) EXPECT_EQ(TranslateJetSql(c.jet), c.sqlite) << c.jet;
}

// A term that is the name of a column holding numbers only is ordered as it is; any other term,
// and every term of a statement with more than one ORDER BY, is ordered COLLATE NOCASE.
TEST(JetSql, NumberColumnsOrderAsTheyAre) {
  // Plays the part of a table whose number columns are key0 and key 1. It is asked with the bare
  // name, so [key 1] has to arrive without its brackets.
  auto numbers = [](std::string_view name) {
    return EqualsIgnoringCase(name, "key0") || EqualsIgnoringCase(name, "key 1");
  };
  // Only a term that is the column name alone goes without a collation: key0+0 is an expression
  // and qd.key0 has a table in front, so both get one.
  const struct {
    const char* jet;
    const char* sqlite;
  } cases[] = {
      {"select * from qd order by KEY0, [key 1] desc, code",
       "select * from qd order by KEY0, \"key 1\" desc, code COLLATE NOCASE"},
      {"select * from qd order by key0+0, qd.key0, key0 COLLATE BINARY",
       "select * from qd order by key0+0 COLLATE NOCASE, qd.key0 COLLATE NOCASE, key0 COLLATE "
       "BINARY"},
      {"SELECT key0 FROM (SELECT key0 FROM t ORDER BY key0) ORDER BY key0",
       "SELECT key0 FROM (SELECT key0 FROM t ORDER BY key0 COLLATE NOCASE) ORDER BY key0 COLLATE "
       "NOCASE"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateJetSql(c.jet, numbers), c.sqlite) << c.jet;
}

TEST(JetSql, UnclosedTokensAreErrors) {
  for (const char* jet : {"SELECT \"abc", "SELECT 'abc", "SELECT [abc", "SELECT /* x"}) {
    try {
      TranslateJetSql(jet);
      ADD_FAILURE() << jet;
    } catch (const Error& e) {
      // The message must contain the whole statement, not just the token left open.
      EXPECT_NE(std::string(e.what()).find(jet), std::string::npos) << e.what();
    }
  }
}

using JetOnSqlite = DbTest;

// The first column of a statement's rows, each followed by a blank.
std::string FirstColumn(Connection& db, const std::string& sql) {
  std::string joined;
  for (const auto& row : db.Select(sql).rows) joined += row[0].AsText() + " ";
  return joined;
}

// The three work-table statements exactly as the reports write them.
TEST_F(JetOnSqlite, WorkTableStatementShapesRun) {
  db().Execute(
      " CREATE TABLE P_CTJJ_YSB1  (    SortIndex Integer      DEFAULT 0,    XH        "
      "VarChar(20)  DEFAULT \"\",    FBFXGCMC  LongChar     DEFAULT \"\",    DW        "
      "Varchar(10)  DEFAULT \"\",    SL        Double       DEFAULT 0,    BZ        VarChar(10)  "
      "DEFAULT 0) ");
  // The table is asked for in another case than it was created in, and the types must come back as
  // declared, length included.
  const std::vector<ColumnInfo> columns = db().TableColumns("p_ctjj_ysb1");
  ASSERT_EQ(columns.size(), 6u);
  EXPECT_EQ(columns[1].name, "XH");
  EXPECT_EQ(columns[1].type, "VarChar(20)");
  EXPECT_EQ(columns[2].type, "LongChar");
  EXPECT_EQ(columns[3].type, "Varchar(10)");
  EXPECT_EQ(columns[4].type, "Double");
  EXPECT_STRCASEEQ(columns[0].type.c_str(),
                   "Integer");  // SQLite spells its own type names in capitals

  db().Execute("INSERT INTO p_ctjj_ysb1 (SortIndex) VALUES (1)");
  RecordSet rows = db().Select("SELECT * FROM P_CTJJ_YSB1");
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0][1], Variant::Text(""));
  EXPECT_EQ(rows.rows[0][4], Variant::Float(0));
  EXPECT_EQ(rows.rows[0][5], Variant::Text("0"));  // the number default of a text column

  // This empties the table but leaves it in place, so the Delete below runs on no rows without an
  // error.
  db().Execute(" DELETE * FROM P_CTJJ_YSB1 ");
  EXPECT_TRUE(db().Select("SELECT * FROM P_CTJJ_YSB1").rows.empty());
  db().Execute("Delete From P_CTJJ_YSB1");
  db().Execute(" DROP TABLE P_CTJJ_YSB1 ");
  // With the table gone, asking for its columns, dropping it again and deleting from it are all
  // errors; none passes silently.
  EXPECT_THROW(db().TableColumns("P_CTJJ_YSB1"), Error);
  EXPECT_THROW(db().Execute(" DROP TABLE P_CTJJ_YSB1 "), Error);
  EXPECT_THROW(db().Execute(" DELETE * FROM P_CTJJ_YSB1 "), Error);
}

TEST_F(JetOnSqlite, DoubleQuotesAreTextsAndUnknownNamesAreErrors) {
  db().Execute("CREATE TABLE jbxx (mc LongChar, nr LongChar)");
  db().Execute("INSERT INTO jbxx (mc, nr) VALUES (\"工程名称\", \"某住宅楼\")");
  db().Execute("INSERT INTO jbxx (mc, nr) VALUES (\"mc\", \"x\")");
  // "mc" is a text here, not the column: only the row whose mc is the text mc matches.
  RecordSet rows = db().Select("SELECT nr FROM jbxx WHERE mc=\"mc\"");
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0][0].AsText(), "x");
  EXPECT_EQ(db().Select("SELECT nr FROM JBXX WHERE MC=\"工程名称\"").rows[0][0].AsText(),
            "某住宅楼");

  try {
    db().Select("SELECT nr FROM jbxx WHERE nosuchcolumn=1");
    FAIL();
  } catch (const Error& e) {
    // SQLite's reason and the statement are looked for apart, as the message has to carry both.
    EXPECT_NE(std::string(e.what()).find("no such column: nosuchcolumn"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("WHERE nosuchcolumn=1"), std::string::npos);
  }
  // SQLite's own fallback would read an unknown "name" as a text; it is off.
  EXPECT_THROW(db().Select("SELECT [nosuchcolumn] FROM jbxx"), Error);
}

// Jet orders texts without regard to case.
TEST_F(JetOnSqlite, TextsOrderWithoutRegardToCase) {
  db().Execute("CREATE TABLE t (code LongChar, n Double)");
  for (const char* code : {"b2", "A1", "a3", "B1", "010", "9"}) {
    // The row "9" gets n = 9 and the others 10, so n DESC puts it last and leaves the order of the
    // other five to code DESC.
    db().Execute("INSERT INTO t (code, n) VALUES (?, ?)",
                 {Variant::Text(code), Variant::Float(std::string(code) == "9" ? 9 : 10)});
  }
  auto codes = [&](const std::string& sql) { return FirstColumn(db(), sql); };
  // By bytes B1 would come before a3, since capitals precede small letters; without regard to case
  // a3 stands between A1 and B1.
  EXPECT_EQ(codes("SELECT code FROM t ORDER BY code"), "010 9 A1 a3 B1 b2 ");
  EXPECT_EQ(codes("SELECT code FROM t ORDER BY n DESC, code DESC"), "b2 B1 a3 A1 010 9 ");
  // A position followed by COLLATE still means the result column at that position.
  EXPECT_EQ(codes("SELECT code AS c FROM t ORDER BY 1"), "010 9 A1 a3 B1 b2 ");
}

// Keys in Integer columns with an index over them order as numbers, the texts after them
// without regard to case, whether the statement reads the index in its order or sorts.
TEST_F(JetOnSqlite, IntegerKeysOrderAsNumbersBeforeTextTerms) {
  db().Execute("CREATE TABLE qd (key0 Integer, key1 Integer, code LongChar, n Double)");
  // SQLite can take the order from this index only for terms with the index's own collation, so
  // COLLATE NOCASE on key0 or key1 would force a sort.
  db().Execute("CREATE INDEX qd_keys ON qd (key0, key1)");
  const struct {
    int key0, key1;
    const char* code;
  } rows[] = {{1, 10, "b"}, {1, 9, "a"}, {0, 2, "D"}, {1, 9, "C"}, {-1, 0, "e"}};
  for (const auto& r : rows) {
    db().Execute("INSERT INTO qd (key0, key1, code, n) VALUES (?, ?, ?, ?)",
                 {Variant::Integer(r.key0), Variant::Integer(r.key1), Variant::Text(r.code),
                  Variant::Float(1)});
  }
  auto codes = [&](const std::string& sql) { return FirstColumn(db(), sql); };
  // The keys give (-1, 0), (0, 2), (1, 9) twice, then (1, 10). As texts, 10 would come before 9.
  // The two rows with (1, 9) are left to code, where a precedes C only if case is ignored.
  EXPECT_EQ(codes("SELECT code FROM qd ORDER BY key0, key1, code"), "e D a C b ");
  EXPECT_EQ(codes("SELECT code, key0 FROM qd ORDER BY key0 DESC, [key1], code"), "a C b D e ");
  // Here key0 is the alias of n, which SQLite prefers to the table's column in ORDER BY. It is 1
  // in each row, so code alone decides; the real key0 would begin with e.
  EXPECT_EQ(codes("SELECT code, n AS key0 FROM qd ORDER BY key0, code"), "a b C D e ");
  // The codes a, b and C of the rows with key0 = 1 belong to the keys 9, 10 and 9.
  EXPECT_EQ(codes("SELECT key1 FROM qd WHERE key0=1 ORDER BY code"), "9 10 9 ");
}

TEST_F(JetOnSqlite, SqlInsideLiteralsAndParametersChangesNothing) {
  db().Execute("CREATE TABLE t (a LongChar)");
  const std::string evil = "x'; DROP TABLE t; --";
  // Pasted into the statement, the quote in this text would end the literal. Bound as a parameter
  // it is stored, and found again below, as a plain value.
  db().Execute("INSERT INTO t (a) VALUES (?)", {Variant::Text(evil)});
  // Inside the literal each doubled quote stands for one, so the stored text ends in "[x]" with
  // its quotes, and the star and the brackets are left untouched.
  db().Execute("INSERT INTO t (a) VALUES (\"DELETE * FROM t; \"\"[x]\"\"\")");
  RecordSet rows = db().Select("SELECT a FROM t WHERE a=?", {Variant::Text(evil)});
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0][0].AsText(), evil);
  EXPECT_EQ(db().Select("SELECT a FROM t").rows[1][0].AsText(), "DELETE * FROM t; \"[x]\"");
  EXPECT_THROW(db().Execute("DELETE FROM t; DROP TABLE t"), Error);
  // Both rows are still there, so the text with two statements was refused before its leading
  // DELETE ran.
  EXPECT_EQ(db().Select("SELECT a FROM t").rows.size(), 2u);
}

}  // namespace
}  // namespace qzv::db
