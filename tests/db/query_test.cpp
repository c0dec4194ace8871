/*
 * Checks Query and Table on top of a connection. A Query reads its whole result in Open and then
 * moves a cursor over it; a Table reads in index order, locates records and appends rows, whose
 * values are checked and converted on the way to the database. QueryTest provides a filled table
 * qd to read and an empty work table P_T to write. Calls have an order: the SQL or table name,
 * then Open, and for writing Append, SetField and Post, with an Error for a step out of turn.
 * Written values are read back with Select on the connection.
 */
#include "platform/db/query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "db_fixture.h"
#include "testing/passing_connection.h"

namespace qzv::db {
namespace {

// Has a column of each kind that Post treats differently: Integer, Double, a long text and two
// texts with limits of 10 and 1 characters. BZ is a text column with a number as its default.
constexpr const char* kWorkTable =
    " CREATE TABLE P_T  (    SortIndex Integer      DEFAULT 0,    XH        VarChar(10)  DEFAULT "
    "\"\",    MC        LongChar     DEFAULT \"\",    SL        Double       DEFAULT 0,    BZ    "
    "    VarChar(1)   DEFAULT 0) ";

class QueryTest : public DbTest {
 protected:
  void SetUp() override {
    // Must come first, as it opens the database that db() refers to.
    DbTest::SetUp();
    db().Execute(
        "CREATE TABLE qd (ID Integer, key0 Integer, key1 Integer, code VarChar(20), gcl "
        "Double, xmmc LongChar)");
    // The rows go in as ID 3, 1, 2, which is neither ID order nor key order, so a read that loses
    // its ORDER BY shows. The row with ID 1 has NULL in both gcl and xmmc.
    const char* rows[] = {
        "(3, 1, 2, '010101001001', 2.5, '挖土方')",
        "(1, 1, 1, '010101001002', NULL, NULL)",
        "(2, 1, 1, '010101001003', 4, '回填')",
    };
    for (const char* row : rows) {
      db().Execute(std::string("INSERT INTO qd (ID, key0, key1, code, gcl, xmmc) VALUES ") + row);
    }
    db().Execute(kWorkTable);
  }
};

TEST_F(QueryTest, ReadsAllRowsBeforeTheLoop) {
  Query q(db());
  q.SetSQL("SELECT * FROM QD WHERE KEY0=1 ORDER BY key1, ID");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 3);
  std::vector<std::int64_t> ids;
  // The count can be taken once before the loop, because Open has read all rows and Next only
  // moves the cursor.
  for (int i = 0, n = q.RecordCount(); i < n; ++i) {
    ids.push_back(q.FieldByName("id").AsInteger());
    q.Next();
  }
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_TRUE(q.Eof());
  // After the last record there is no current row, so even a field that exists cannot be read.
  EXPECT_THROW(q.FieldByName("ID"), Error);

  q.First();
  EXPECT_TRUE(q.Bof());
  EXPECT_EQ(q.FieldByName("Gcl").AsText(), "");  // NULL
  EXPECT_EQ(q.FieldByName("GCL").AsFloat(), 0);
  EXPECT_TRUE(q.FieldByName("xmmc").IsNull());
  EXPECT_EQ(q.FieldCount(), 6);
  EXPECT_EQ(q.FieldName(3), "code");
  EXPECT_EQ(q.Field(3).AsText(), "010101001002");
  q.Last();
  EXPECT_EQ(q.FieldByName("xmmc").AsText(), "挖土方");
  q.Prior();
  // This is the row with ID 2. Its 4 was inserted as an integer, but the Double column makes it a
  // float, which is still written without a decimal point.
  EXPECT_EQ(q.FieldByName("gcl").kind(), Variant::Kind::kFloat);
  EXPECT_EQ(q.FieldByName("gcl").AsText(), "4");
  try {
    q.FieldByName("nosuch");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("'nosuch'"), std::string::npos);
  }
}

TEST_F(QueryTest, HoldsEveryValueAsTheDatabaseGaveIt) {
  // The column x has no declared type, so SQLite converts nothing and each value keeps the kind it
  // was inserted with.
  db().Execute("CREATE TABLE v (n Integer, x)");
  const std::string big(300 * 1024, 'z');  // longer than a block of the rows held
  db().Execute("INSERT INTO v VALUES (1, NULL), (2, ''), (3, ?), (4, ?), (5, ?), (6, ?), (7, ?)",
               {Variant::Integer(INT64_MIN), Variant::Integer(INT64_MAX), Variant::Float(-0.0),
                Variant::Float(1e-300), Variant::Text(big)});
  // One transaction around the thousands of INSERTs saves a commit to disk for each of them.
  db().BeginTransaction();
  for (int i = 8; i <= 5000; ++i) {  // many blocks of rows
    db().Execute("INSERT INTO v VALUES (?, ?)",
                 {Variant::Integer(i), Variant::Text("第" + std::to_string(i) + "行 row")});
  }
  db().Commit();
  const RecordSet expected = db().Select("SELECT * FROM v ORDER BY n");
  // Another program's connection, with Connection's own members only: rows come through Select.
  testing::PassingConnection other(db());
  // Both ways of fetching rows must give the same values. The cast is needed because all elements
  // of the braced list must have one type.
  for (Connection* connection : {&db(), static_cast<Connection*>(&other)}) {
    Query q(*connection);
    q.SetSQL("SELECT * FROM v ORDER BY n");
    q.Open();
    ASSERT_EQ(q.RecordCount(), static_cast<int>(expected.rows.size()));
    for (std::size_t i = 0; i < expected.rows.size(); ++i, q.Next()) {
      for (int f = 0; f < 2; ++f) {
        const Variant& got = q.Field(f);
        // An ASSERT stops at the first difference instead of reporting thousands of rows.
        ASSERT_EQ(got, expected.rows[i][static_cast<std::size_t>(f)]) << "row " << i;
      }
    }
    q.First();
    EXPECT_TRUE(q.Field(1).IsNull());
    q.Next();
    EXPECT_EQ(q.Field(1).kind(), Variant::Kind::kText);  // an empty text is no NULL
    q.Last();
    EXPECT_EQ(q.Field(1).AsText(), "第5000行 row");

    // A statement that fails leaves the rows read before.
    q.SetSQL("SELECT nosuch FROM v");
    EXPECT_THROW(q.Open(), Error);
    EXPECT_EQ(q.RecordCount(), static_cast<int>(expected.rows.size()));
  }
}

TEST_F(QueryTest, ParametersAreBoundNotPasted) {
  Query q(db());
  q.SetSQL("select * from qd where ID=?");
  // SQLite converts the bound text "2" to a number when comparing it with the Integer column, so
  // it finds the row. "2 or 1=1" is no number, remains a text and matches nothing.
  q.Open({Variant::Text("2")});
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("code").AsText(), "010101001003");
  q.Open({Variant::Text("2 or 1=1")});
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_TRUE(q.Eof());
  q.SetSQL("SELECT sum(gcl) FROM qd");
  q.Open();
  // The sum skips the NULL of ID 1: 2.5 + 4 = 6.5.
  EXPECT_EQ(q.Field(0).AsFloat(), 6.5);
  q.Close();
  EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, ConversionErrorsNameTheFieldSourceAndRecord) {
  db().Execute("UPDATE qd SET xmmc = 'x1' WHERE ID = 2");
  Query query(db());
  query.SetSQL("SELECT ID, gcl, xmmc FROM qd ORDER BY ID");
  query.Open();
  // Record 1 (ID 1) has a NULL gcl: read as a float it is 0, as a variant it fails.
  EXPECT_EQ(query.FieldByName("gcl").AsFloat(), 0.0);
  try {
    query.FieldByName("GCL").ToDouble();
    ADD_FAILURE() << "a NULL converted";
  } catch (const Error& e) {
    // The field is named as the statement has it, gcl, although it was asked for as GCL.
    EXPECT_EQ(std::string(e.what()),
              "Could not convert variant of type (Null) into type (Double) (field 'gcl' of query "
              "\"SELECT ID, gcl, xmmc FROM qd ORDER BY ID\", record 1)");
  }
  query.Next();
  try {
    // The field is reached by its position this time, and the error must still give its name, the
    // query and the record Next has moved to.
    query.Field(2).AsFloat();
    ADD_FAILURE() << "a text read as a number";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("'x1' is not a valid floating point value"),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("field 'xmmc' of query \"SELECT ID, gcl, xmmc FROM qd "
                                         "ORDER BY ID\", record 2"),
              std::string::npos)
        << e.what();
  }
  // Copied as it is, the value keeps its NULL.
  query.First();
  const Variant copy = query.FieldByName("gcl");
  EXPECT_TRUE(copy.IsNull());
}

TEST_F(QueryTest, TableReadsInIndexOrderAndLocates) {
  Table t(db());
  t.SetTableName("qd");
  // The names are matched without regard to case: the columns were created as key0 and key1.
  t.SetIndexFieldNames("Key0,Key1,ID");
  t.Open();
  ASSERT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 1);
  EXPECT_TRUE(t.Locate("CODE", Variant::Text("010101001001")));
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 3);
  EXPECT_FALSE(t.Locate("code", Variant::Text("0101")));  // exact, no prefix match
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 3);          // stays where it was
  EXPECT_TRUE(t.Locate("id", Variant::Float(2)));         // numbers by value
  EXPECT_EQ(t.FieldByName("code").AsText(), "010101001003");

  t.SetIndexFieldNames("code");
  // Another index on an open table puts the cursor on the first record of the new order. That is
  // ID 3, which has the lowest code, although the cursor stood on ID 2 before.
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 3);
  // Each part between the commas must be the name of a column and nothing else, so further SQL, an
  // unknown name, an empty part and a sort direction are all refused.
  for (const char* bad : {"key0;drop table qd", "nosuch", "key0,,key1", "code desc"}) {
    EXPECT_THROW(t.SetIndexFieldNames(bad), Error) << bad;
  }
}

TEST_F(QueryTest, PostChecksValuesAgainstTheDeclaredTypes) {
  // Numbers are accepted as texts and the other way round if they convert: "2.5" goes into SL as
  // 2.5, and 0.1 + 0.2 into MC as "0.3". An empty text is no number, but NULL is allowed. An
  // Integer ends at 2147483647, and -2147483649 is one below its lower end. Lengths count
  // characters, not bytes: ten Chinese characters fit VarChar(10) although they take thirty bytes
  // in UTF-8.
  const struct {
    const char* field;
    Variant value;
    Variant stored;  // Null for a rejected value
    const char* message;
  } cases[] = {
      {"SL", Variant::Float(1.5), Variant::Float(1.5), nullptr},
      {"SL", Variant::Text("2.5"), Variant::Float(2.5), nullptr},
      {"SL", Variant::Integer(3), Variant::Float(3), nullptr},
      {"SL", Variant(), Variant(), nullptr},
      {"SL", Variant::Text("abc"), Variant(), "Invalid value for field 'SL'"},
      {"SL", Variant::Text(""), Variant(), "Invalid value for field 'SL'"},
      // SQLite would keep a NaN as NULL and an infinity as such; the host's Double holds neither.
      {"SL", Variant::Float(std::nan("")), Variant(), "Invalid value for field 'SL'"},
      {"SL", Variant::Float(-HUGE_VAL), Variant(), "Invalid value for field 'SL'"},
      {"SortIndex", Variant::Text("7"), Variant::Integer(7), nullptr},
      {"SortIndex", Variant::Float(2.5), Variant::Integer(2), nullptr},
      {"SortIndex", Variant::Text("x"), Variant(), "Invalid value for field 'SortIndex'"},
      {"SortIndex", Variant::Float(1e10), Variant(), "Invalid value for field 'SortIndex'"},
      {"SortIndex", Variant::Integer(2147483647), Variant::Integer(2147483647), nullptr},
      {"SortIndex", Variant::Integer(10000000000), Variant(), "out of the range of an Integer"},
      {"SortIndex", Variant::Integer(-2147483649), Variant(), "out of the range of an Integer"},
      {"XH", Variant::Text("一二三四五六七八九十"), Variant::Text("一二三四五六七八九十"), nullptr},
      {"XH", Variant::Text("一二三四五六七八九十一"), Variant(), "has 11 characters"},
      {"XH", Variant::Float(12.5), Variant::Text("12.5"), nullptr},
      {"BZ", Variant::Integer(4), Variant::Text("4"), nullptr},
      {"BZ", Variant::Text("12"), Variant(), "field 'BZ' of table 'P_T'"},
      {"MC", Variant::Float(0.1 + 0.2), Variant::Text("0.3"), nullptr},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty table, so the single row read back below is its own.
    db().Execute(" DELETE * FROM P_T ");
    Table t(db());
    t.SetTableName("P_T");
    t.Open();
    t.Append();
    // This stands outside the try because SetField takes the bad values too; they are refused only
    // by Post.
    t.SetField(c.field, c.value);
    if (c.message != nullptr) {
      try {
        t.Post();
        ADD_FAILURE() << c.field << " took " << c.value.AsText();
      } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("P_T"), std::string::npos) << e.what();
      }
      continue;
    }
    t.Post();
    t.Close();
    RecordSet rows = db().Select(std::string("SELECT ") + c.field + " FROM P_T");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], c.stored) << c.field << " " << c.value.AsText();
  }
}

TEST_F(QueryTest, UnsetFieldsGetTheirDefaults) {
  Table t(db());
  t.SetTableName("p_t");
  t.Open();
  t.Append();
  t.SetField("sortindex", Variant::Integer(1));
  t.Post();
  // Nothing is set between this Append and its Post, so the row consists of defaults alone.
  t.Append();
  t.Post();
  t.Close();
  RecordSet rows = db().Select("SELECT * FROM P_T ORDER BY SortIndex");
  ASSERT_EQ(rows.rows.size(), 2u);
  // The row posted first comes second here: its SortIndex is 1, while the row of defaults has 0
  // and is sorted before it.
  EXPECT_EQ(rows.rows[1][0], Variant::Integer(1));
  EXPECT_EQ(rows.rows[1][1], Variant::Text(""));
  EXPECT_EQ(rows.rows[1][3], Variant::Float(0));
  EXPECT_EQ(rows.rows[1][4], Variant::Text("0"));
  EXPECT_EQ(rows.rows[0][0], Variant::Integer(0));
}

// Detail and subtotal rows set different fields and take turns: each row stores its own fields,
// the others keep their defaults.
TEST_F(QueryTest, RowsTakingTurnsBetweenFieldSetsStoreTheirOwnFields) {
  Table t(db());
  t.SetTableName("P_T");
  t.Open();
  for (int i = 1; i <= 4; ++i) {
    t.Append();
    t.SetField("SortIndex", Variant::Integer(i));
    if (i % 2 == 1) {
      t.SetField("XH", Variant::Text("d" + std::to_string(i)));
    } else {
      // Rows 2 and 4 get 3 and 6 here, and leave XH alone.
      t.SetField("SL", Variant::Float(i * 1.5));
      t.SetField("BZ", Variant::Text("S"));
    }
    t.Post();
  }
  t.Close();
  RecordSet rows = db().Select("SELECT SortIndex, XH, SL, BZ FROM P_T ORDER BY SortIndex");
  ASSERT_EQ(rows.rows.size(), 4u);
  for (int i = 1; i <= 4; ++i) {
    const std::vector<Variant>& row = rows.rows[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE(i);
    EXPECT_EQ(row[0], Variant::Integer(i));
    EXPECT_EQ(row[1], Variant::Text(i % 2 == 1 ? "d" + std::to_string(i) : ""));
    // Row 3 follows row 2 and must not take over its SL of 3 or its BZ of "S"; it has the defaults
    // 0 and "0".
    EXPECT_EQ(row[2], Variant::Float(i % 2 == 1 ? 0 : i * 1.5));
    EXPECT_EQ(row[3], Variant::Text(i % 2 == 1 ? "0" : "S"));
  }
}

TEST_F(QueryTest, RowsBeforeAFailingPostStay) {
  try {
    // The table lives inside the try, so the exception from the fourth Post destroys it without a
    // Close, and before Reopen replaces the connection it uses. The three rows posted earlier must
    // be stored all the same.
    Table t(db());
    t.SetTableName("P_T");
    t.Open();
    for (int k = 1; k <= 4; ++k) {
      t.Append();
      t.SetField("SortIndex", Variant::Integer(k));
      // An empty text is no number, so the Post of row 4 fails.
      t.SetField("SL", k == 4 ? Variant::Text("") : Variant::Float(k));
      t.Post();
    }
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Invalid value for field 'SL'"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("appended row 4"), std::string::npos) << e.what();
  }
  // A new connection sees only what has been committed to the file.
  Reopen();
  RecordSet rows = db().Select("SELECT SortIndex FROM P_T ORDER BY SortIndex");
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[2][0], Variant::Integer(3));
  // No transaction is left open: another table can append.
  Table t(db());
  t.SetTableName("P_T");
  t.Open();
  EXPECT_EQ(t.RecordCount(), 3);
  t.Append();
  // Close stores the row that was appended but never posted, filled with defaults, which makes
  // four rows.
  t.Close();
  EXPECT_EQ(db().Select("SELECT * FROM P_T").rows.size(), 4u);
}

TEST_F(QueryTest, MisuseIsAnErrorNamingTheTable) {
  Table t(db());
  t.SetTableName("P_NOSUCH");
  try {
    t.Open();
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("P_NOSUCH"), std::string::npos);
  }
  Table w(db());
  w.SetTableName("P_T");
  // The steps are tried too early one by one: Append before Open, then SetField and Post before
  // Append.
  EXPECT_THROW(w.Append(), Error);
  w.Open();
  EXPECT_THROW(w.SetField("SL", Variant::Float(1)), Error);
  EXPECT_THROW(w.Post(), Error);
  w.Append();
  // An unknown field is refused by SetField itself, whereas an unsuitable value waits for Post.
  EXPECT_THROW(w.SetField("NOSUCH", Variant::Float(1)), Error);
}

}  // namespace
}  // namespace qzv::db
