// The pricing table by code division under test: a project database with the host's tables, a
// host folder of the test's own holding the report database system/BaoBiao.TBL with the code
// divisions the test names, and the work table read back row by row.
#ifndef QZV_TESTS_REPORTS_PRICING_CODE_DIVISION_FIXTURE_H_
#define QZV_TESTS_REPORTS_PRICING_CODE_DIVISION_FIXTURE_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"
#include "testing/temp_folder.h"

namespace qzv::testing {

// A row of qd_fb_2.
struct CodeDivisionRow {
  std::string key, bm, mc;
};

// A bill item (QD lbbz 2, key0 1). A missing number is stored as NULL.
struct BillItem {
  std::string code;
  std::string name;
  std::optional<double> amount = 0;
  std::optional<double> price = 0;
  std::optional<double> quantity = 1;
  std::string unit = "m3";
};

// A work-table row as read back.
struct WorkRow {
  int sortIndex;
  std::string xh, xmbm, xmmc, jldw;
  Variant gcsl, zhdj, hj;
  std::string bz;
};

class CodeDivisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = db::OpenConnection(db::ConnectionTextForFile(folder_.File("project.db")), true);
    sample::CreateProjectSchema(*db_);
    db_->Execute("INSERT INTO jbxx (mc, nr) VALUES ('工程名称', '办公楼')");
    SetHostFolder(folder_.path());
  }
  void TearDown() override { SetHostFolder(""); }

  std::string ReportDatabasePath() const { return folder_.File("system/BaoBiao.TBL"); }

  void WriteReportDatabase(const std::vector<CodeDivisionRow>& rows) {
    std::filesystem::create_directories(folder_.File("system"));
    auto report = db::OpenConnection(db::ConnectionTextForFile(ReportDatabasePath()), true);
    report->Execute("CREATE TABLE qd_fb_2 ([key] VarChar(10), BM VarChar(20), MC VarChar(50))");
    report->BeginTransaction();
    for (const CodeDivisionRow& r : rows) {
      report->Execute("INSERT INTO qd_fb_2 ([key], BM, MC) VALUES (?, ?, ?)",
                      {Variant::Text(r.key), Variant::Text(r.bm), Variant::Text(r.mc)});
    }
    report->Commit();
  }

  // Items get their keys in the order added; the refresh reads them in code order.
  int AddItem(const BillItem& item) {
    auto number = [](std::optional<double> v) { return v ? Variant::Float(*v) : Variant(); };
    ++id_;
    db_->Execute(
        "INSERT INTO QD (ID, key0, key1, key2, lbbz, code, xmmc, dw, gcl, zhdj, hj_zhdj) "
        "VALUES (?, 1, ?, 0, 2, ?, ?, ?, ?, ?, ?)",
        {Variant::Integer(id_), Variant::Integer(id_), Variant::Text(item.code),
         Variant::Text(item.name), Variant::Text(item.unit), number(item.quantity),
         number(item.price), number(item.amount)});
    return id_;
  }

  void CreateAndRefresh() {
    ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Create(db_.get()), "");
    ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Refresh(db_.get()), "");
  }

  std::vector<WorkRow> WorkRows() {
    const RecordSet set = db_->Select(
        "SELECT SortIndex, XH, XMBM, XMMC, JLDW, GCSL, ZHDJ, HJ, BZ FROM P_GB_FBFXGCLQDJJB_FB_2 "
        "ORDER BY SortIndex");
    std::vector<WorkRow> rows;
    for (const auto& r : set.rows) {
      rows.push_back({static_cast<int>(r[0].AsInteger()), r[1].AsText(), r[2].AsText(),
                      r[3].AsText(), r[4].AsText(), r[5], r[6], r[7], r[8].AsText()});
    }
    return rows;
  }

  TempFolder folder_;
  std::unique_ptr<Connection> db_;
  int id_ = 0;
};

}  // namespace qzv::testing

#endif  // QZV_TESTS_REPORTS_PRICING_CODE_DIVISION_FIXTURE_H_
