/*
 * Checks what a connection opened from a connection text does with a real SQLite file: which file
 * the text leads to, how values, errors and transactions come back, and that a statement run again
 * sees a rebuilt table. Each test gets its own empty database from DbTest, whose SetUp has created
 * the file at path_ and left it open as db_. Tests reach it through db(), and those that must read
 * from the file again drop the connection or call Reopen. Failures are expected as Error, and
 * several tests look for the file, field or statement in its text.
 */
#include "platform/db/sqlite_connection.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db_fixture.h"

namespace qzv::db {
namespace {

using SqliteConnection = DbTest;

TEST_F(SqliteConnection, OpensByTheDataSourceOfAnyProvider) {
  db().Execute("CREATE TABLE qd_fb_2 ([key] VarChar(4), BM VarChar(20), MC LongChar)");
  db().Execute("INSERT INTO qd_fb_2 ([key], BM, MC) VALUES (\"01\", \"A\", \"土石方工程\")");
  // With the first connection closed, each connection below has to find the table in the file.
  // TearDown resets db_ again, which does nothing to an empty pointer.
  db_.reset();
  // The three texts differ in provider, in the case of the keys, in blanks around key and value,
  // in a further key at the end and in quoting; all must lead to path_.
  for (const std::string& text :
       {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_,
        "provider=SQLite; data source = " + path_ + " ;Persist Security Info=False",
        "Data Source=\"" + path_ + "\""}) {
    auto other = OpenConnection(text);
    EXPECT_EQ(other->ConnectionString(), text);
    EXPECT_EQ(other->Select("SELECT MC FROM QD_FB_2 WHERE [KEY]=\"01\"").rows.at(0).at(0).AsText(),
              "土石方工程");
  }
  EXPECT_EQ(ConnectionTextForFile("/p/x.db"), "Provider=SQLite;Data Source=/p/x.db");
}

// Any path opens itself: a ';', a quote or a blank at an end of it does not cut the connection
// text, and a database at the cut path is not opened instead.
TEST_F(SqliteConnection, PathsWithSemicolonsQuotesOrBlanksOpenThemselves) {
  // The decoy table goes into the file at path_ itself. If ";x.db" were cut off at its ';', path_
  // would be opened, and the check for decoy below would find the table.
  db().Execute("CREATE TABLE decoy (a Integer)");
  for (const char* tail :
       {";x.db", ";Data Source=y.db", "\"q\".db", "'q'.db", " b.db ", "a\";\"b.db"}) {
    const std::string path = path_ + tail;
    SCOPED_TRACE(path);
    {
      // The second argument lets the file be created. The block closes this connection, so the one
      // after it opens an existing file without that permission.
      auto created = OpenConnection(ConnectionTextForFile(path), true);
      created->Execute("CREATE TABLE own (a Integer)");
    }
    auto reopened = OpenConnection(ConnectionTextForFile(path));
    EXPECT_NO_THROW(reopened->TableColumns("own"));
    EXPECT_THROW(reopened->TableColumns("decoy"), Error);
    std::remove(path.c_str());
  }
  // An opening quote without its closing one is an error, although the file behind it exists.
  EXPECT_THROW(OpenConnection("Provider=SQLite;Data Source=\"" + path_), Error);
}

TEST_F(SqliteConnection, MissingOrBrokenFilesAreErrorsNamingThem) {
  const std::string missing = path_ + ".missing";
  try {
    // Without the second argument a file that does not exist is reported, not created.
    OpenConnection(ConnectionTextForFile(missing));
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
  }
  EXPECT_THROW(OpenConnection("Provider=SQLite"), Error);
  EXPECT_THROW(OpenConnection("Provider=SQLite;Data Source="), Error);

  const std::string broken = path_ + ".broken";
  // The temporary stream is destroyed at the end of the statement, which writes the text out and
  // closes the file before it is opened as a database.
  std::ofstream(broken) << "this is no database, only some text that is long enough to matter";
  try {
    OpenConnection(ConnectionTextForFile(broken));
    // Unlike FAIL, this does not leave the test, so the broken file is still removed below.
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(broken), std::string::npos);
  }
  std::remove(broken.c_str());
}

TEST_F(SqliteConnection, ValuesKeepTheirStorageKinds) {
  db().Execute("CREATE TABLE t (i Integer, d Double, s VarChar(5), m LongChar)");
  // The float 2.0 is a whole number but must come back as a float, not as the integer 2. The empty
  // Variant is stored as NULL.
  db().Execute("INSERT INTO t VALUES (?, ?, ?, ?)",
               {Variant::Integer(7), Variant::Float(2.0), Variant::Text("四"), Variant()});
  const RecordSet rows = db().Select("SELECT * FROM t");
  EXPECT_EQ(rows.fields, (std::vector<std::string>{"i", "d", "s", "m"}));
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0][0], Variant::Integer(7));
  EXPECT_EQ(rows.rows[0][1], Variant::Float(2.0));
  EXPECT_EQ(rows.rows[0][2], Variant::Text("四"));
  EXPECT_TRUE(rows.rows[0][3].IsNull());
  // SQLite itself would take placeholders without a value as NULL; here one value for four
  // placeholders is an error.
  EXPECT_THROW(db().Execute("INSERT INTO t VALUES (?, ?, ?, ?)", {Variant::Integer(1)}), Error);
}

// A text that is not UTF-8 is an error where it is read, naming table, field and record.
TEST_F(SqliteConnection, TextThatIsNotUtf8IsAnErrorNamingTableFieldAndRecord) {
  db().Execute("CREATE TABLE QD (ID Integer, xmmc LongChar)");
  // Each entry is an SQL expression pasted into the INSERT below. CAST turns the bytes of a hex
  // literal into a text without checking them, so SQLite ends up holding text that is not UTF-8.
  const char* values[] = {
      "CAST(X'B9A4B3CC' AS TEXT)",  // 工程 in GBK
      "X'B9A4B3CC'",                // the same bytes as a BLOB
      "CAST(X'EDA080' AS TEXT)",    // an encoded surrogate
      "CAST(X'41C3' AS TEXT)",      // a character cut off
  };
  for (const char* value : values) {
    SCOPED_TRACE(value);
    db().Execute("DELETE FROM QD");
    db().Execute("INSERT INTO QD VALUES (1, \"fine\")");
    db().Execute(std::string("INSERT INTO QD VALUES (2, ") + value + ")");
    try {
      // The column is selected under an alias, yet the message must give its real name and table.
      // The valid row with ID 1 is read first, so the bad one is record 2.
      db().Select("SELECT ID, xmmc AS name FROM QD ORDER BY ID");
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("field 'xmmc' of table 'QD', record 2, is not valid UTF-8"),
                std::string::npos)
          << message;
    }
    // An expression has no column behind it, so only the error is expected here, not a field name.
    EXPECT_THROW(db().Select("SELECT xmmc || '' FROM QD"), Error);
    // Valid texts and BLOBs read as before.
    EXPECT_EQ(db().Select("SELECT xmmc FROM QD WHERE ID = 1").rows.at(0).at(0).AsText(), "fine");
    EXPECT_EQ(db().Select("SELECT X'E5B7A5' AS b").rows.at(0).at(0).AsText(), "工");
  }
}

TEST_F(SqliteConnection, KeptStatementsFollowTableChanges) {
  db().Execute(" CREATE TABLE P_X  (    SortIndex Integer      DEFAULT 0) ");
  db().Execute("INSERT INTO P_X (SortIndex) VALUES (1)");
  EXPECT_EQ(db().Select("SELECT * FROM P_X").fields.size(), 1u);
  db().Execute(" DROP TABLE P_X ");
  db().Execute(
      " CREATE TABLE P_X  (    SortIndex Integer      DEFAULT 0,    XH        VarChar(20)  "
      "DEFAULT \"\") ");
  // Word for word the INSERT used before the table was dropped, as is the SELECT after it. A
  // statement kept from the old table would still give one field; both the field list and the row
  // must have two.
  db().Execute("INSERT INTO P_X (SortIndex) VALUES (1)");
  const RecordSet rows = db().Select("SELECT * FROM P_X");
  EXPECT_EQ(rows.fields, (std::vector<std::string>{"SortIndex", "XH"}));
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0].size(), 2u);
  // No row matches, yet both fields are listed: they come from the statement, not from a first
  // row.
  EXPECT_EQ(db().Select("SELECT * FROM P_X WHERE SortIndex=2").fields.size(), 2u);
}

TEST_F(SqliteConnection, TransactionsDoNotNestAndCommitKeepsRows) {
  db().Execute("CREATE TABLE t (a Integer)");
  EXPECT_THROW(db().Commit(), Error);
  db().BeginTransaction();
  // The refused second begin must leave the first transaction open, since the INSERT and Commit
  // after it still have to work.
  EXPECT_THROW(db().BeginTransaction(), Error);
  db().Execute("INSERT INTO t VALUES (1)");
  db().Commit();
  Reopen();
  EXPECT_EQ(db().Select("SELECT * FROM t").rows.size(), 1u);
}

TEST_F(SqliteConnection, ErrorsNameTheStatement) {
  try {
    db().Execute(" DELETE * FROM P_NOSUCH ");
    FAIL();
  } catch (const Error& e) {
    // The statement is quoted as the caller wrote it, with the star and the outer blanks, not in
    // its translated form.
    EXPECT_EQ(std::string(e.what()),
              "no such table: P_NOSUCH in statement \" DELETE * FROM P_NOSUCH \"");
  }
  EXPECT_THROW(db().Execute("   "), Error);
}

}  // namespace
}  // namespace qzv::db
