// The create and refresh patterns, the report result and the option lists, through the entry
// points and through the protocol functions with stand-in units.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/gbk.h"
#include "frame/unit.h"
#include "frame/unit_list.h"
#include "platform/db/query.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "testing/passing_connection.h"
#include "testing/temp_folder.h"

namespace qzv::frame {
namespace {

// A project database of its own per test, in a temporary folder of its own, so that test runs
// at the same time (two build trees, say) never share a file.
class TempProject {
 public:
  // The connection's initializer already calls folder_.File, so folder_ has to be constructed by
  // then.
  TempProject()
      : connection_(
            db::OpenConnection(db::ConnectionTextForFile(folder_.File("project.db")), true)) {}
  // Lets go of the database before folder_ is destroyed, so that no open connection is left on a
  // file in a folder that is going away.
  ~TempProject() { connection_.reset(); }
  Connection& connection() { return *connection_; }

 private:
  // Must stay declared above connection_: members are initialized in declaration order, whatever
  // order the constructor lists them in.
  testing::TempFolder folder_;
  std::unique_ptr<Connection> connection_;
};

// Passes every call on to a real connection, keeps the statements run with Execute and makes
// the ones that begin with `failPrefix` fail.
class RecordingConnection : public testing::PassingConnection {
 public:
  explicit RecordingConnection(Connection& inner) : PassingConnection(inner) {}
  std::vector<std::string> executed;
  // Empty means that nothing fails. The comparison is exact in case and blanks, so a prefix for
  // the create statement needs its leading blank, as in " CREATE TABLE ".
  std::string failPrefix;

  // Records the statement before deciding its fate, so a refused one is in `executed` too although
  // it never reaches the inner connection.
  void Execute(std::string_view sql, const std::vector<Variant>& params) override {
    executed.emplace_back(sql);
    if (!failPrefix.empty() && sql.substr(0, failPrefix.size()) == failPrefix) {
      throw Error("refused: " + std::string(sql));
    }
    PassingConnection::Execute(sql, params);
  }

  // The statements that empty a table, in the order run.
  std::vector<std::string> Deletes() const {
    std::vector<std::string> deletes;
    for (const std::string& sql : executed) {
      // The refresh writes its two deletes differently, one with a leading blank in capitals and
      // one as "Delete". Both spellings have to be matched here, or one of them would be missing
      // from the list.
      if (sql.rfind(" DELETE", 0) == 0 || sql.rfind("Delete", 0) == 0) deletes.push_back(sql);
    }
    return deletes;
  }
};

// A connection that must not be used at all.
class UntouchableConnection : public Connection {
 public:
  // Fail returns a string just so that it can be used in this return statement; it always throws.
  // The empty results after the other calls to it are never reached.
  std::string ConnectionString() const override { return Fail(); }
  void Execute(std::string_view, const std::vector<Variant>&) override { Fail(); }
  RecordSet Select(std::string_view, const std::vector<Variant>&) override {
    Fail();
    return {};
  }
  std::vector<ColumnInfo> TableColumns(std::string_view) override {
    Fail();
    return {};
  }
  void BeginTransaction() override { Fail(); }
  void Commit() override { Fail(); }

 private:
  static std::string Fail() {
    // Recording the failure before throwing means the test fails even if the code under test
    // catches the error.
    ADD_FAILURE() << "the connection was used";
    throw Error("connection used");
  }
};

// A count query gives one row with one column even for an empty table, so a missing table shows as
// an error and not as 0.
std::int64_t RowCount(Connection& connection, const std::string& table) {
  RecordSet rows = connection.Select("SELECT count(*) FROM " + table, {});
  return rows.rows.at(0).at(0).AsInteger();
}

// Sorted in the query, so that a comparison with the expected list does not depend on the order in
// which the database returns rows.
std::vector<std::int64_t> SortIndexes(Connection& connection, const std::string& table) {
  std::vector<std::int64_t> values;
  for (const auto& row :
       connection.Select("SELECT SortIndex FROM " + table + " ORDER BY SortIndex", {}).rows) {
    values.push_back(row.at(0).AsInteger());
  }
  return values;
}

// ---------------------------------------------------------------------------------------------
// Create

TEST(Create, MakesEveryWorkTableWithItsColumnsInOrder) {
  TempProject project;
  for (const UnitDef* unit : AllUnits()) {
    // An empty table name marks a unit that keeps no table of its own; there is nothing to create
    // or to look up for it.
    if (unit->workTable.empty()) continue;
    SCOPED_TRACE(std::string(unit->name));
    ASSERT_STREQ(RunCreate(*unit, project.connection()), "");
    std::vector<ColumnInfo> columns = project.connection().TableColumns(unit->workTable);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(columns.size(), unit->columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(columns[i].name, unit->columns[i].name);
    }
    EXPECT_EQ(RowCount(project.connection(), std::string(unit->workTable)), 0);
  }
}

TEST(Create, RunsTheDropAndCreateStatementsAsWritten) {
  TempProject project;
  RecordingConnection recording(project.connection());
  const UnitDef& unit = *FindUnit("CTJJ_YSB1");
  ASSERT_STREQ(CTJJ_YSB1_ef_Create(&recording), "");
  // Guards the two index accesses below. The drop is sent first even though this new project has
  // no such table yet, and its outcome does not stop the create.
  ASSERT_GE(recording.executed.size(), 2u);
  EXPECT_EQ(recording.executed[0], " DROP TABLE P_CTJJ_YSB1 ");
  EXPECT_EQ(recording.executed[1], CreateTableStatement(unit.workTable, unit.columns));
}

TEST(Create, OverATableWithRowsLeavesItEmpty) {
  TempProject project;
  ASSERT_STREQ(ZYCLTJB_ef_Create(&project.connection()), "");
  project.connection().Execute("INSERT INTO P_ZYCLTJB (SortIndex, BM) VALUES (1, 'a')", {});
  project.connection().Execute("INSERT INTO P_ZYCLTJB (SortIndex, BM) VALUES (2, 'b')", {});
  ASSERT_EQ(RowCount(project.connection(), "P_ZYCLTJB"), 2);
  // The second create drops the table together with both rows and makes it anew, so the count
  // falls from 2 to 0 without a delete.
  EXPECT_STREQ(ZYCLTJB_ef_Create(&project.connection()), "");
  EXPECT_EQ(RowCount(project.connection(), "P_ZYCLTJB"), 0);
}

TEST(Create, FailingCreateGivesTheFailureTextInGbk) {
  TempProject project;
  RecordingConnection recording(project.connection());
  // The drop does not match this prefix and passes through; the create is refused, and the entry
  // point turns the error into a returned text instead of letting it escape.
  recording.failPrefix = " CREATE TABLE ";
  const char* result = GB_ZYCLJGB_HZJC_ef_Create(&recording);
  ASSERT_NE(result, nullptr);
  // "无法创建报表数据表：GB_ZYCLJGB_HZJC" in code page 936.
  EXPECT_EQ(std::string(result),
            "\xce\xde\xb7\xa8\xb4\xb4\xbd\xa8\xb1\xa8\xb1\xed\xca\xfd\xbe\xdd\xb1\xed\xa3\xba"
            "GB_ZYCLJGB_HZJC");
  // The same constant on every failure of that unit.
  EXPECT_EQ(GB_ZYCLJGB_HZJC_ef_Create(&recording), result);
}

TEST(Create, FailingDropIsIgnored) {
  TempProject project;
  RecordingConnection recording(project.connection());
  // The table does not exist yet, so the create succeeds without the drop. The row count then
  // proves that the table is really there.
  recording.failPrefix = " DROP TABLE ";
  EXPECT_STREQ(CTJJ_YSB2_ef_Create(&recording), "");
  EXPECT_EQ(RowCount(project.connection(), "P_CTJJ_YSB2"), 0);
}

TEST(Create, ExistingViewOfTheSameNameFailsTheCreate) {
  TempProject project;
  // DROP TABLE does not remove a view, and that failure is ignored. The name is therefore still
  // taken when the create runs, and that is the failure reported.
  project.connection().Execute("CREATE VIEW P_CTJJ_YSB3 AS SELECT 1 AS SortIndex", {});
  const char* result = CTJJ_YSB3_ef_Create(&project.connection());
  ASSERT_NE(result, nullptr);
  // Decoded first so that the expected text can stand readable in the source. This unit's text
  // names the table with its P_ prefix, while the one tested above gives the name without it.
  EXPECT_EQ(GbkToUtf8(result), "无法创建报表数据表：P_CTJJ_YSB3");
}

// ---------------------------------------------------------------------------------------------
// Refresh, with a stand-in unit on the table of CTJJ_YSB1

int g_rowsToAppend = 0;
int g_failAtRow = 0;  // 0: no row fails
// The row function has no parameter for test settings, so the tests talk to it through these
// globals. They keep their values from one test to the next, so each test that refreshes sets
// those it depends on beforehand.
bool g_sawTableReady = false;

void AppendNumberedRows(Connection&, db::Query& query, db::Table& table) {
  // Takes down the state in which the refresh hands over its objects: the table open on the unit's
  // work table and ordered by SortIndex, the query still closed.
  g_sawTableReady = table.Active() && table.IndexFieldNames() == "SortIndex" &&
                    table.TableName() == "P_CTJJ_YSB1" && !query.Active();
  // Counts from 1 so that k serves as the sort index and as the row compared with g_failAtRow,
  // where 0 can then mean no failure.
  for (int k = 1; k <= g_rowsToAppend; ++k) {
    table.Append();
    table.SetField("SortIndex", Variant::Integer(k));
    table.SetField("XH", Variant::Text(std::to_string(k)));
    // A text that no Double column takes ends the refresh at that row.
    table.SetField("SL", k == g_failAtRow ? Variant::Text("abc") : Variant::Float(k * 1.5));
    // A row reaches the table when it is posted. With g_failAtRow at 3, rows 1 and 2 are posted
    // before row 3 raises its error.
    table.Post();
  }
}

// Works on a copy of the listed unit, so swapping the row function does not leak into tests that
// use the real one. Table name, columns and delete settings stay those of CTJJ_YSB1.
UnitDef StandInUnit() {
  UnitDef unit = *FindUnit("CTJJ_YSB1");
  unit.refreshRows = &AppendNumberedRows;
  return unit;
}

TEST(Refresh, EmptiesTheTableAndNumbersTheRowsFromOne) {
  TempProject project;
  const UnitDef unit = StandInUnit();
  ASSERT_STREQ(RunCreate(unit, project.connection()), "");
  g_rowsToAppend = 3;
  g_failAtRow = 0;
  g_sawTableReady = false;
  EXPECT_STREQ(RunRefresh(unit, project.connection()), "");
  EXPECT_TRUE(g_sawTableReady) << "table open, ordered by SortIndex, query closed";
  // The second run below must give the same list. If the refresh did not empty the table first,
  // the indexes would read 1, 1, 2, 2, 3, 3.
  EXPECT_EQ(SortIndexes(project.connection(), "P_CTJJ_YSB1"), (std::vector<std::int64_t>{1, 2, 3}));
  // A second refresh leaves the same rows, numbered again from 1.
  EXPECT_STREQ(RunRefresh(unit, project.connection()), "");
  EXPECT_EQ(SortIndexes(project.connection(), "P_CTJJ_YSB1"), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(Refresh, RunsBothDeletesUnlessTheUnitSkipsTheSecond) {
  TempProject project;
  RecordingConnection recording(project.connection());
  UnitDef unit = StandInUnit();
  ASSERT_STREQ(RunCreate(unit, recording), "");
  g_rowsToAppend = 0;
  g_failAtRow = 0;
  // Forgets the statements of the create, so that what follows holds nothing but the refresh.
  recording.executed.clear();
  ASSERT_STREQ(RunRefresh(unit, recording), "");
  EXPECT_EQ(recording.Deletes(),
            (std::vector<std::string>{" DELETE * FROM P_CTJJ_YSB1 ", "Delete From P_CTJJ_YSB1"}));

  // The first half has shown that the copied unit runs both deletes, so the missing second one can
  // be put down to this flag alone.
  unit.secondDelete = false;
  recording.executed.clear();
  ASSERT_STREQ(RunRefresh(unit, recording), "");
  EXPECT_EQ(recording.Deletes(), (std::vector<std::string>{" DELETE * FROM P_CTJJ_YSB1 "}));
}

TEST(Refresh, RowsBeforeAFailingRowStay) {
  TempProject project;
  const UnitDef unit = StandInUnit();
  ASSERT_STREQ(RunCreate(unit, project.connection()), "");
  g_rowsToAppend = 5;
  g_failAtRow = 3;
  // Unlike the create, the refresh does not turn a database error into a returned text; it lets
  // the error out.
  EXPECT_THROW(RunRefresh(unit, project.connection()), Error);
  // Of five rows the third fails: rows 1 and 2 remain, row 3 is not stored, and rows 4 and 5 are
  // never tried. Nothing is rolled back.
  EXPECT_EQ(SortIndexes(project.connection(), "P_CTJJ_YSB1"), (std::vector<std::int64_t>{1, 2}));
  // Switches the failure off again, as the global outlives this test.
  g_failAtRow = 0;
}

TEST(Refresh, BeforeCreateTheErrorReachesTheCaller) {
  TempProject project;
  const UnitDef unit = StandInUnit();
  g_rowsToAppend = 1;
  g_failAtRow = 0;
  // With no create before it the work table is missing, so the refresh fails and the caller sees
  // an Error.
  EXPECT_THROW(RunRefresh(unit, project.connection()), Error);
}

TEST(Refresh, UnbuiltRowsFailWithoutEmptyingTheTable) {
  TempProject project;
  const UnitDef unit = StandInUnit();
  ASSERT_STREQ(RunCreate(unit, project.connection()), "");
  g_rowsToAppend = 2;
  g_failAtRow = 0;
  ASSERT_STREQ(RunRefresh(unit, project.connection()), "");
  UnitDef unbuilt = unit;
  // With no row function left, the refresh must give up before its first delete. The two rows
  // stored above are the evidence: a later check would leave 0.
  unbuilt.refreshRows = nullptr;
  try {
    RunRefresh(unbuilt, project.connection());
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "CTJJ_YSB1: refresh is not implemented yet");
  }
  EXPECT_EQ(RowCount(project.connection(), "P_CTJJ_YSB1"), 2);
}

// Starts at a value the test does not put in the database, so that finding 7 later proves the row
// function was called with it.
std::int32_t g_itemNameMode = -1;

// Has the form of row function that also receives the item name mode. It keeps the mode and leaves
// the rows to AppendNumberedRows.
void AppendNamedRows(Connection& connection, db::Query& query, db::Table& table,
                     std::int32_t itemNameMode) {
  g_itemNameMode = itemNameMode;
  AppendNumberedRows(connection, query, table);
}

TEST(Refresh, ReadsTheItemNameModeBeforeEmptyingTheTable) {
  TempProject project;
  UnitDef unit = StandInUnit();
  // The unit now carries just the named form, so the refresh has to choose that one and fetch the
  // mode for it.
  unit.refreshRows = nullptr;
  unit.refreshNamedRows = &AppendNamedRows;
  ASSERT_STREQ(RunCreate(unit, project.connection()), "");
  g_rowsToAppend = 2;
  g_failAtRow = 0;
  project.connection().Execute("CREATE TABLE mark (qdmc_dyfs Integer, fl_gf Double, fl_sj Double)");
  // The three values differ in purpose for the test: 7 sits in qdmc_dyfs and must arrive as the
  // mode, while a 0 would mean that another column was read.
  project.connection().Execute("INSERT INTO mark VALUES (7, 0, 0)");
  ASSERT_STREQ(RunRefresh(unit, project.connection()), "");
  EXPECT_EQ(g_itemNameMode, 7);
  // Without a mark table the refresh fails before it deletes anything: the rows stay.
  project.connection().Execute("DROP TABLE mark");
  // Differs from the 2 rows already stored, so a refresh that ran through in spite of the error
  // would show as 5 rows, and one that stopped after the delete as 0.
  g_rowsToAppend = 5;
  EXPECT_THROW(RunRefresh(unit, project.connection()), Error);
  EXPECT_EQ(RowCount(project.connection(), "P_CTJJ_YSB1"), 2);
}

// ---------------------------------------------------------------------------------------------
// Units without a work table, null arguments

TEST(EntryPoints, UnitsWithoutWorkTableLeaveTheDatabaseAlone) {
  // Any call on this connection fails the test, so an empty result proves that create and refresh
  // returned without touching the database.
  UntouchableConnection connection;
  using Entry = const char* (*)(Connection*);
  const Entry entries[] = {
      GB_FBFXGCLZHDJJSB_ef_Create,
      GB_FBFXGCLZHDJJSB_ef_Refresh,
      GB_FBFXGCLZHDJJSB_BHMC_ef_Create,
      GB_FBFXGCLZHDJJSB_BHMC_ef_Refresh,
      GB_ZYCLTJB_HZJC_ef_Create,
      GB_ZYCLTJB_HZJC_ef_Refresh,
      OT_WJJCHZB_ef_Create,
      OT_WJJCHZB_ef_Refresh,
      OT_SBMXB_ef_Create,
      OT_SBMXB_ef_Refresh,
  };
  for (Entry entry : entries) {
    const char* result = entry(&connection);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "");
  }
}

TEST(EntryPoints, NullArgumentsAreErrorsNamingTheEntryPoint) {
  struct Case {
    // Wrapping each call in a function without arguments lets entry points with different
    // parameter lists share one table.
    std::function<void()> call;
    const char* message;
  };
  TempProject project;
  Connection* connection = &project.connection();
  // The third case passes null for everything and still expects the connection to be named, so
  // that is checked first; the fourth has a connection and gets as far as the sheet. The second
  // shows that a unit which does nothing on refresh checks its argument all the same.
  const Case cases[] = {
      {[] { CTJJ_YSB1_ef_Create(nullptr); }, "CTJJ_YSB1_ef_Create: no connection"},
      {[] { OT_SBMXB_ef_Refresh(nullptr); }, "OT_SBMXB_ef_Refresh: no connection"},
      {[] { GB_FBFXGCLZHDJJSB_BHMC_ef_Report(nullptr, nullptr, nullptr); },
       "GB_FBFXGCLZHDJJSB_BHMC_ef_Report: no connection"},
      {[=] { CTJJ_YSB5_ef_Report(connection, nullptr, nullptr); }, "CTJJ_YSB5_ef_Report: no sheet"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Report result

bool g_reportRan = false;
void StandInReport(Connection&, Sheet&, Printer&) { g_reportRan = true; }

// The stand-in report uses neither the sheet nor the printer: every call fails the test.
[[noreturn]] void Untouchable(const char* what) {
  // Because the function is marked as not returning, the overrides below that have a result type
  // need no return statement. The failure is recorded first, so catching the error does not hide
  // it.
  ADD_FAILURE() << what << " was used";
  throw Error(what);
}

class UntouchablePrinter : public Printer {
 public:
  int DeviceCaps(int) const override { Untouchable("printer"); }
};

// Sheet is abstract, so every operation needs an override before an object can be made; each one
// ends the report at the first call.
class UntouchableSheet : public Sheet {
 public:
  void SetActiveCell(int, int) override { Untouchable("sheet"); }
  void SetSelection(int, int, int, int) override { Untouchable("sheet"); }
  std::int16_t GetColWidth(int) override { Untouchable("sheet"); }
  void SetColWidth(int, int) override { Untouchable("sheet"); }
  std::int16_t GetRowHeight(int) override { Untouchable("sheet"); }
  void SetRowHeight(int, int) override { Untouchable("sheet"); }
  void InsertAtActiveCell(int) override { Untouchable("sheet"); }
  void CopySelection() override { Untouchable("sheet"); }
  void PasteToSelection() override { Untouchable("sheet"); }
  void SetRowPageBreak(int) override { Untouchable("sheet"); }
  void AutoFitRowHeights(int, int, int, int, bool) override { Untouchable("sheet"); }
  void SetBorder(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                 std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    Untouchable("sheet");
  }
  void SetFont(const std::string&, std::int32_t, std::int16_t, bool, bool, bool, bool, std::int32_t,
               bool, bool) override {
    Untouchable("sheet");
  }
  void GetFont(std::string&, std::int32_t&, std::int16_t&, bool&, bool&, bool&, bool&,
               std::int32_t&, bool&, bool&) override {
    Untouchable("sheet");
  }
  void SetAlignment(std::int16_t, bool, std::int16_t, std::int16_t) override {
    Untouchable("sheet");
  }
  void GetAlignment(std::int16_t&, bool&, std::int16_t&, std::int16_t&) override {
    Untouchable("sheet");
  }
  std::unique_ptr<FormatObject> GetFormatObject() override { Untouchable("sheet"); }
  void ApplyFormatObject(const FormatObject&) override { Untouchable("sheet"); }
  int AddDrawingObject(int, float, float, float, float) override { Untouchable("sheet"); }
  void SelectDrawingObject(int) override { Untouchable("sheet"); }
  void SetDrawingObjectOption(std::int16_t) override { Untouchable("sheet"); }
  std::string Text() override { Untouchable("sheet"); }
  void SetText(std::string_view) override { Untouchable("sheet"); }
  double Number() override { Untouchable("sheet"); }
  void SetNumber(double) override { Untouchable("sheet"); }
  std::string NumberFormat() override { Untouchable("sheet"); }
  void SetNumberFormat(std::string_view) override { Untouchable("sheet"); }
  void SetMultiLineFlag(bool) override { Untouchable("sheet"); }
  void SetPageLabelFlag(bool) override { Untouchable("sheet"); }
  double PrintLeftMargin() override { Untouchable("sheet"); }
  double PrintTopMargin() override { Untouchable("sheet"); }
  double PrintRightMargin() override { Untouchable("sheet"); }
  double PrintBottomMargin() override { Untouchable("sheet"); }
  bool Visible() override { Untouchable("sheet"); }
  void SetVisible(bool) override { Untouchable("sheet"); }
  int LastRow() override { Untouchable("sheet"); }
  int LastCol() override { Untouchable("sheet"); }
};

TEST(Report, ResultIsNullOrTheEmptyTextByUnit) {
  TempProject project;
  UntouchableSheet sheet;
  UntouchablePrinter printer;
  UnitDef unit = *FindUnit("CTJJ_YSB1");
  // The function returns nothing, so whatever RunReport hands back comes from the unit's `result`
  // setting and not from the layout.
  unit.report = &StandInReport;
  g_reportRan = false;
  // CTJJ_YSB1 as listed answers with null, which a caller has to tell apart from the empty text
  // that kEmpty gives below.
  EXPECT_EQ(RunReport(unit, project.connection(), sheet, printer), nullptr);
  EXPECT_TRUE(g_reportRan);
  unit.result = ReportResult::kEmpty;
  const char* empty = RunReport(unit, project.connection(), sheet, printer);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
}

TEST(Report, UnbuiltLayoutIsAnErrorNamingTheUnit) {
  TempProject project;
  UntouchableSheet sheet;
  UntouchablePrinter printer;
  UnitDef unit = *FindUnit("CTJJ_YSB5");
  // Cleared here even if the listed unit has a layout, so the test does not depend on the state of
  // that unit.
  unit.report = nullptr;
  try {
    RunReport(unit, project.connection(), sheet, printer);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "CTJJ_YSB5: report is not implemented yet");
  }
}

TEST(Report, ShortTemplateIsAnErrorNamingTheUnit) {
  TempProject project;
  // The unit's own template without its page subtotal and total rows.
  sheet::SheetModel model =
      sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/CTJJ_YSB1.xlsx");
  // Keeps rows 1 to 5, which are the heading, and cuts the data-format row 6 as well as the rows 7
  // and 8 below it.
  model.rows.resize(5);
  // A merge that ends below row 5 would point at rows just removed, so it goes too; one that ends
  // in row 5 or above stays.
  std::erase_if(model.merges, [](const sheet::Merge& m) { return m.row2 > 5; });
  sheet::MemorySheet sheet(std::move(model));
  printer::PaperPrinter printer;
  try {
    // Runs the listed unit with its real layout, so it needs a working sheet and printer in place
    // of the untouchable ones.
    RunReport(*FindUnit("CTJJ_YSB1"), project.connection(), sheet, printer);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(),
                 "CTJJ_YSB1 template: the layout needs rows 1 to 8 (heading rows 1-5, "
                 "data-format row 6, page subtotal row 7, total row 8); the template has 5 rows");
  }
}

TEST(Report, EntryPointOfAnUnbuiltLayoutThrowsError) {
  // Until a unit's layout is built its entry point fails with qzv::Error; the units test their
  // results (null for CTJJ_YSB1, the empty text for CTJJ_YSB5) once they lay out.
  TempProject project;
  UntouchableSheet sheet;
  UntouchablePrinter printer;
  using Entry = const char* (*)(Connection*, Sheet*, Printer*);
  const std::pair<const char*, Entry> entries[] = {{"CTJJ_YSB1", &CTJJ_YSB1_ef_Report},
                                                   {"CTJJ_YSB5", &CTJJ_YSB5_ef_Report}};
  for (const auto& [name, entry] : entries) {
    // A unit that has a layout is passed over, since its report would go on to use the untouchable
    // sheet and fail the test.
    if (FindUnit(name)->report != nullptr) continue;
    EXPECT_THROW(entry(&project.connection(), &sheet, &printer), Error) << name;
  }
}

// ---------------------------------------------------------------------------------------------
// Option lists

TEST(OptionLists, ConstantTextsOfEveryUnit) {
  // The three options of the two pricing tables, in code page 936, 126 bytes.
  const std::string pricing =
      "GB_FBFXGCLQDJJB_ef_OFXHSP\t\xc7\xe5\xb5\xa5\xd0\xf2\xba\xc5\xcb\xb3\xc5\xc5\r\n"
      "GB_FBFXGCLQDJJB_ef_OFDWQZ\t\xd7\xd4\xb6\xaf\xc5\xd0\xb6\xcf\xb9\xa4\xb3\xcc\xc1\xbf"
      "\xd0\xa1\xca\xfd\xce\xbb\r\n"
      "GB_FBFXGCLQDJJB_ef_OFHJQZ\t\xc7\xe5\xb5\xa5\xba\xcf\xbc\xdb\xc8\xa1\xd5\xfb";
  // The three lines take 40, 48 and 38 bytes, line breaks included, which makes 126; the last one
  // ends without a break. This catches a slip in the escapes before the text is compared with
  // anything.
  ASSERT_EQ(pricing.size(), 126u);
  struct Case {
    const char* name;
    const char* (*list)();
    bool pricing;
  };
// Turns one entry of the unit list into a case: the prefix becomes the name as text and is also
// joined with _ef_OFList to form the function. The second argument is required by the list macro
// but not used here.
#define QZV_OFLIST_CASE(Prefix, Function) {#Prefix, &Prefix##_ef_OFList, false},
  std::vector<Case> cases = {QZV_FOR_EACH_UNIT(QZV_OFLIST_CASE)};
#undef QZV_OFLIST_CASE
  // These two functions do not follow the _ef_OFList pattern, so the macro cannot produce them and
  // they are added by hand.
  cases.push_back({"FBFXGCLQDZHDJFXB_ef_ofxhsp", &FBFXGCLQDZHDJFXB_ef_ofxhsp, false});
  cases.push_back({"FBFXGCLQDZHDJFXB5_ef_ofxhsp", &FBFXGCLQDZHDJFXB5_ef_ofxhsp, false});
  int withOptions = 0;
  for (Case& c : cases) {
    // Replaces the false that every case was built with. The full name is compared because other
    // units, such as GB_FBFXGCLQDJJB_HFB, begin the same way and have no options.
    c.pricing =
        std::string(c.name) == "GB_FBFXGCLQDJJB" || std::string(c.name) == "GB_FBFXGCLQDJJB_HBZ";
    SCOPED_TRACE(c.name);
    const char* first = c.list();
    ASSERT_NE(first, nullptr);
    // Compares addresses, not characters: the list must be one constant text and not a buffer made
    // anew for each call.
    EXPECT_EQ(c.list(), first) << "a new pointer on the second call";
    EXPECT_EQ(std::string(first), c.pricing ? pricing : std::string());
    // Adds 1 for a unit with options and 0 for the others.
    withOptions += c.pricing;
  }
  // Makes sure both pricing units were among the cases; if one dropped out of the unit list, the
  // loop alone would not notice.
  EXPECT_EQ(withOptions, 2);
}

}  // namespace
}  // namespace qzv::frame
