/*
 * Checks how the text of a bill item is composed from its own xmmc, its qd_gznr row and the xmmc
 * of the lbbz 3 rows under its keys, as a mode number selects. Most tests fill a new database
 * through the fixture, then compare the whole string, line breaks and blanks included. The inserts
 * and the code under test share one connection, so rows must be written before a name is composed.
 * The filter text built from the four keys is checked last, without a database.
 */
#include "common/item_names.h"

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/sqlite_connection.h"
#include "testing/temp_folder.h"

namespace qzv {
namespace {

using qzv::testing::TempFolder;

// A project database with the fields the item names read. `idType` is the declared type of
// QD.ID and qd_gznr.qdid.
class ItemNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { Open("Integer"); }

  // A test may call this again to swap in an empty database with another ID type. The connection
  // goes first, so that none is left on the old file when its folder object is destroyed.
  void Open(const std::string& idType) {
    connection_.reset();
    db_ = std::make_unique<TempFolder>();
    connection_ = db::OpenConnection(db::ConnectionTextForFile(db_->File("project.db")), true);
    Exec("CREATE TABLE QD (ID " + idType +
         ", key0 Integer, key1 Integer, key2 Integer, key3 Integer, key4 Integer, lbbz Integer, "
         "xmmc VarChar(255))");
    // Without a unique constraint on qdid, a test can give one item several rows.
    Exec("CREATE TABLE qd_gznr (qdid " + idType + ", gznr LongChar, xmtz LongChar, qdms LongChar)");
    Exec("CREATE TABLE mark (qdmc_dyfs Integer, fl_gf Double, fl_sj Double)");
  }

  void Exec(const std::string& sql, const std::vector<Variant>& params = {}) {
    connection_->Execute(sql, params);
  }

  // Appends a QD row; keys are key1..key4.
  void AddRow(const Variant& id, int key0, std::vector<int> keys, int lbbz, const Variant& xmmc) {
    // keys must hold at least four values, as keys[0] to keys[3] are read unchecked.
    Exec("INSERT INTO QD (ID, key0, key1, key2, key3, key4, lbbz, xmmc) VALUES (?,?,?,?,?,?,?,?)",
         {id, Variant::Integer(key0), Variant::Integer(keys[0]), Variant::Integer(keys[1]),
          Variant::Integer(keys[2]), Variant::Integer(keys[3]), Variant::Integer(lbbz), xmmc});
  }
  void AddWorkContent(const Variant& qdid, const Variant& gznr, const Variant& xmtz,
                      const Variant& qdms) {
    Exec("INSERT INTO qd_gznr (qdid, gznr, xmtz, qdms) VALUES (?,?,?,?)", {qdid, gznr, xmtz, qdms});
  }

  // The composed name of the QD row with that ID.
  std::string NameOf(const Variant& id, std::int32_t mode, ItemNameModes known) {
    // Each call builds its own ItemNamer, so nothing carries over between names. The ID is bound
    // as a parameter and must have the type the column was opened with.
    db::Query item(*connection_);
    item.SetSQL("SELECT * FROM QD WHERE ID = ?");
    item.Open({id});
    // A missing row is recorded as a failure, but the function still goes on to compose.
    EXPECT_FALSE(item.Eof()) << "no QD row " << id.AsText();
    ItemNamer namer(*connection_, mode, known);
    return namer.ComposeItemName(item);
  }

  // Declared before connection_ because members are destroyed in reverse order: the connection
  // ends before its folder.
  std::unique_ptr<TempFolder> db_;
  std::unique_ptr<Connection> connection_;
};

Variant T(const char* text) { return Variant::Text(text); }
Variant I(std::int64_t value) { return Variant::Integer(value); }
const Variant kNull;

TEST_F(ItemNamesTest, ReadsTheModeFromTheFirstMarkRow) {
  EXPECT_EQ(ReadItemNameMode(*connection_), 0);  // no row
  Exec("INSERT INTO mark (qdmc_dyfs) VALUES (NULL)");
  EXPECT_EQ(ReadItemNameMode(*connection_), 0);
  Exec("DELETE FROM mark");
  Exec("INSERT INTO mark (qdmc_dyfs) VALUES (5)");
  Exec("INSERT INTO mark (qdmc_dyfs) VALUES (2)");
  EXPECT_EQ(ReadItemNameMode(*connection_), 5);
}

TEST_F(ItemNamesTest, FailsWhenMarkIsMissing) {
  // An absent table must be told apart from an empty one, which gives mode 0.
  Exec("DROP TABLE mark");
  EXPECT_THROW(ReadItemNameMode(*connection_), Error);
}

TEST_F(ItemNamesTest, ComposesTheNameOfEveryMode) {
  // Blanks around the texts stay: no part is trimmed.
  AddRow(I(1), 1, {1, 2, 0, 0}, 2, T(" 挖土方 "));
  AddWorkContent(I(1), T(" 1.挖土 2.运输 "), T("三类土"), T("深2m"));
  // A second row for the same qdid. Its text occurs in no expected name, so only one row may be
  // read.
  AddWorkContent(I(1), T("second row"), T("second row"), T("second row"));
  // Shares key1 1 and key2 2 with item 1 and has lbbz 3, which makes it a content line of that
  // item. Only mode 7 under k7 shows it.
  AddRow(I(2), 1, {1, 2, 1, 0}, 3, T("人工挖土"));

  struct Case {
    std::int32_t mode;
    ItemNameModes known;
    std::string name;
  };
  const auto k6 = ItemNameModes::kOneToSix;
  const auto k7 = ItemNameModes::kOneToSeven;
  // Modes 2, 3, 5 and 6 put a break before each added part, while mode 7 also ends each content
  // line with one, so its name closes with \r\n. Mode 4 leaves xmmc out. A mode outside the known
  // range gives xmmc alone, which is why 7 differs between k7 and k6.
  const Case cases[] = {
      {1, k7, " 挖土方 "},
      {2, k7, " 挖土方 \r\n 1.挖土 2.运输 "},
      {3, k7, " 挖土方 \r\n 1.挖土 2.运输 \r\n三类土"},
      {4, k7, " 1.挖土 2.运输 "},
      {5, k7, " 挖土方 \r\n三类土"},
      {6, k7, " 挖土方 \r\n深2m"},
      {7, k7, " 挖土方 \r\n人工挖土\r\n"},
      {3, k6, " 挖土方 \r\n 1.挖土 2.运输 \r\n三类土"},
      {7, k6, " 挖土方 "},  // a report that knows modes 1 to 6 only
      {0, k7, " 挖土方 "},
      {-1, k7, " 挖土方 "},
      {8, k7, " 挖土方 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameOf(I(1), c.mode, c.known), c.name)
        << "mode " << c.mode << (c.known == k6 ? " in a 1-to-6 report" : "");
  }
}

TEST_F(ItemNamesTest, KeepsEmptyAndMissingPartsOfTheWorkContent) {
  AddRow(I(1), 1, {1, 1, 0, 0}, 2, T("有空白"));
  AddWorkContent(I(1), T(""), kNull, T("说明"));
  AddRow(I(2), 1, {1, 2, 0, 0}, 2, T("无工作内容"));
  AddRow(I(3), 1, {1, 3, 0, 0}, 2, kNull);

  EXPECT_EQ(NameOf(I(1), 2, ItemNameModes::kOneToSix), "有空白\r\n");
  // The breaks don't depend on the parts: xmmc, break, empty gznr, break, NULL xmtz. Item 2, with
  // no qd_gznr row at all, ends in the same two breaks.
  EXPECT_EQ(NameOf(I(1), 3, ItemNameModes::kOneToSix), "有空白\r\n\r\n");  // NULL xmtz
  EXPECT_EQ(NameOf(I(2), 3, ItemNameModes::kOneToSix), "无工作内容\r\n\r\n");
  EXPECT_EQ(NameOf(I(2), 4, ItemNameModes::kOneToSix), "");  // no qd_gznr row
  EXPECT_EQ(NameOf(I(3), 1, ItemNameModes::kOneToSix), "");  // NULL xmmc
  // No lbbz 3 row lies under keys 1, 3, so all that is left is the break after the empty name.
  EXPECT_EQ(NameOf(I(3), 7, ItemNameModes::kOneToSeven), "\r\n");
}

TEST_F(ItemNamesTest, ReopensTheWorkContentForEachItem) {
  AddRow(I(1), 1, {1, 1, 0, 0}, 2, T("甲"));
  AddWorkContent(I(1), T("甲的内容"), kNull, kNull);
  AddRow(I(2), 1, {1, 2, 0, 0}, 2, T("乙"));

  db::Query items(*connection_);
  items.SetSQL("SELECT * FROM QD ORDER BY key0, key1, key2, key3, key4");
  items.Open();
  // One namer serves both items. The second has no qd_gznr row, so text kept from the first would
  // show up in its name.
  ItemNamer namer(*connection_, 2, ItemNameModes::kOneToSix);
  EXPECT_EQ(namer.ComposeItemName(items), "甲\r\n甲的内容");
  items.Next();
  EXPECT_EQ(namer.ComposeItemName(items), "乙\r\n");
}

TEST_F(ItemNamesTest, AnIdHoldingSqlTextIsOnlyAValue) {
  // Replaces the Integer database from SetUp, where SQLite would store the text 1 as a number.
  Open("VarChar(50)");
  AddRow(T("1"), 1, {1, 1, 0, 0}, 2, T("一"));
  AddWorkContent(T("1"), T("一的内容"), kNull, kNull);
  // Pasted into the SQL, this ID would match every qd_gznr row and bring in the content of ID 1.
  // Bound as a value it matches none, so the name ends at the break.
  AddRow(T("1 or 1=1"), 1, {1, 2, 0, 0}, 2, T("二"));
  AddRow(T("1; drop table QD"), 1, {1, 3, 0, 0}, 2, T("三"));
  AddRow(T("A'7\""), 1, {1, 4, 0, 0}, 2, T("四"));
  AddWorkContent(T("A'7\""), T("四的内容"), kNull, kNull);

  EXPECT_EQ(NameOf(T("1"), 2, ItemNameModes::kOneToSix), "一\r\n一的内容");
  EXPECT_EQ(NameOf(T("1 or 1=1"), 2, ItemNameModes::kOneToSix), "二\r\n");
  EXPECT_EQ(NameOf(T("1; drop table QD"), 2, ItemNameModes::kOneToSix), "三\r\n");
  EXPECT_EQ(NameOf(T("A'7\""), 2, ItemNameModes::kOneToSix), "四\r\n四的内容");
  EXPECT_EQ(connection_->Select("SELECT * FROM QD").rows.size(), 4u);
}

TEST_F(ItemNamesTest, ListsContentLinesInKeyOrder) {
  AddRow(I(1), 1, {1, 2, 0, 0}, 2, T("砌砖墙"));
  // Written out of order; only key0 1, lbbz 3 rows under keys 1, 2 belong to the item.
  AddRow(I(5), 1, {1, 2, 3, 0}, 3, T(" 第三行 "));
  AddRow(I(3), 1, {1, 2, 1, 0}, 3, T("第一行"));
  // A NULL xmmc still takes up a line: the expected text has an empty one between the first and
  // third.
  AddRow(I(4), 1, {1, 2, 2, 0}, 3, kNull);
  AddRow(I(6), 1, {1, 2, 3, 1}, 4, T("定额行"));
  AddRow(I(7), 0, {1, 2, 4, 0}, 3, T("key0 为 0"));
  AddRow(I(8), 1, {1, 3, 1, 0}, 3, T("别的清单"));
  AddRow(I(9), 1, {2, 2, 1, 0}, 3, T("别的分部"));

  EXPECT_EQ(NameOf(I(1), 7, ItemNameModes::kOneToSeven), "砌砖墙\r\n第一行\r\n\r\n 第三行 \r\n");
  EXPECT_EQ(ContentLineNames(1, 2, 0, 0, *connection_), "第一行\r\n\r\n 第三行 \r\n");
  // key3 = 3 leaves rows 5 and 6, and row 6 drops out because its lbbz is 4.
  EXPECT_EQ(ContentLineNames(1, 2, 3, 0, *connection_), " 第三行 \r\n");
  EXPECT_EQ(ContentLineNames(7, 7, 0, 0, *connection_), "");
}

TEST_F(ItemNamesTest, MatchesOnlyTheNonZeroKeys) {
  // A zero key sets no condition, so this item filters on key2 = 5 alone. That takes in the row
  // under key1 9 as well and leaves out the one with key2 6.
  AddRow(I(1), 1, {0, 5, 0, 0}, 2, T("无分部清单"));
  // Key order puts key1 0 before key1 9.
  AddRow(I(2), 1, {9, 5, 1, 0}, 3, T("甲"));
  AddRow(I(3), 1, {0, 5, 2, 0}, 3, T("乙"));
  AddRow(I(4), 1, {0, 6, 1, 0}, 3, T("丙"));

  EXPECT_EQ(NameOf(I(1), 7, ItemNameModes::kOneToSeven), "无分部清单\r\n乙\r\n甲\r\n");
}

TEST_F(ItemNamesTest, AnItemWithoutKeysHasNoContentLines) {
  AddRow(I(1), 1, {0, 0, 0, 0}, 2, T("无键清单"));
  // Four zero keys give an empty filter. Run without conditions, the query would list this row
  // under an item it doesn't belong to.
  AddRow(I(2), 1, {1, 1, 1, 0}, 3, T("别人的内容"));
  EXPECT_EQ(NameOf(I(1), 7, ItemNameModes::kOneToSeven), "无键清单\r\n");

  // Nothing is queried: the call works without a QD table.
  Exec("DROP TABLE QD");
  EXPECT_EQ(ContentLineNames(0, 0, 0, 0, *connection_), "");
}

TEST_F(ItemNamesTest, PlainNamesQueryNothing) {
  AddRow(I(1), 1, {1, 1, 0, 0}, 2, T("清单"));
  db::Query item(*connection_);
  item.SetSQL("SELECT * FROM QD");
  // Opened before the tables are dropped, so a plain name can come only from the row already
  // fetched.
  item.Open();
  Exec("DROP TABLE qd_gznr");
  Exec("DROP TABLE QD");
  for (std::int32_t mode : {0, 1, 7, 8}) {
    ItemNamer namer(*connection_, mode, ItemNameModes::kOneToSix);
    EXPECT_EQ(namer.ComposeItemName(item), "清单") << "mode " << mode;
  }
  // Counter-check that the drops take effect: mode 2 needs qd_gznr and mode 7 needs QD, so both
  // must throw.
  ItemNamer workContent(*connection_, 2, ItemNameModes::kOneToSix);
  EXPECT_THROW(workContent.ComposeItemName(item), Error);
  ItemNamer contentLines(*connection_, 7, ItemNameModes::kOneToSeven);
  EXPECT_THROW(contentLines.ComposeItemName(item), Error);
}

TEST_F(ItemNamesTest, TextsWhereNumbersBelongFailNamingTheField) {
  Exec("DROP TABLE QD");
  Exec(
      "CREATE TABLE QD (ID Integer, key0 Integer, key1 LongChar, key2 Integer, key3 Integer, "
      "key4 Integer, lbbz Integer, xmmc LongChar)");
  AddRow(I(17), 1, {1, 1, 0, 0}, 2, T("清单"));
  // AddRow takes keys as int, so the text has to be put in afterwards; key1 is declared LongChar
  // here to hold it.
  Exec("UPDATE QD SET key1 = 'x1' WHERE ID = 17");
  Exec("INSERT INTO mark (qdmc_dyfs) VALUES ('七')");
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { NameOf(I(17), 7, ItemNameModes::kOneToSeven); },
       "QD.key1 of the bill item with ID 17: 'x1' is not a valid floating point value"},
      {[&] { ReadItemNameMode(*connection_); },
       "mark.qdmc_dyfs: '七' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    // Caught by hand because the message is compared too, not just the type.
    try {
      c.call();
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(KeyFilter, JoinsTheConditionsOfTheNonZeroKeys) {
  struct Case {
    std::int32_t k1, k2, k3, k4;
    const char* filter;
  };
  // AND stands only between conditions, and a negative key counts as non-zero. The empty result
  // for four zeros means no content lines, not all rows.
  const Case cases[] = {
      {3, 2, 0, 0, "(key1 = 3) AND (key2 = 2)"},
      {0, 5, 0, 0, "(key2 = 5)"},
      {1, 2, 3, 4, "(key1 = 1) AND (key2 = 2) AND (key3 = 3) AND (key4 = 4)"},
      {0, 0, 0, -7, "(key4 = -7)"},
      {0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFilter(c.k1, c.k2, c.k3, c.k4), c.filter);
  }
}

}  // namespace
}  // namespace qzv
