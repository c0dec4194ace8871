// The pricing table by code division end to end on the sample project: its report database in
// the host folder, its template, an A4 printer, the laid-out sheet saved as .xlsx and read back.
#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/delphi_text.h"
#include "common/report_services.h"
#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"
#include "testing/temp_folder.h"

namespace qzv::testing {
namespace {

std::string Text(const sheet::SheetModel& m, int row, int col) {
  if (row > static_cast<int>(m.rows.size())) return "";
  const auto& cells = m.rows[row - 1].cells;
  if (col > static_cast<int>(cells.size())) return "";
  if (const auto* text = std::get_if<std::string>(&cells[col - 1].value)) return *text;
  return "";
}

double Number(const sheet::SheetModel& m, int row, int col) {
  const auto& cells = m.rows.at(row - 1).cells;
  if (col <= static_cast<int>(cells.size())) {
    if (const auto* number = std::get_if<double>(&cells[col - 1].value)) return *number;
  }
  ADD_FAILURE() << "no number in (" << row << ", " << col << ")";
  return 0;
}

struct WorkRow {
  std::string xmbm, xmmc, bz;
  double hj;
};

class HostFolderOf {
 public:
  explicit HostFolderOf(const std::string& folder) { SetHostFolder(folder); }
  ~HostFolderOf() { SetHostFolder(""); }
};

TEST(CodeDivisionOnTheSampleProject, DivisionSumsAndPagesInTheSavedWorkbook) {
  TempFolder folder;
  sample::WriteSampleProjectFile(folder.File("project.db"));  // and system/BaoBiao.TBL beside it
  HostFolderOf host(folder.path());
  auto db = db::OpenConnection(db::ConnectionTextForFile(folder.File("project.db")));
  // Names with work content and item features: rows of several lines.
  db->Execute("UPDATE mark SET qdmc_dyfs = 3");

  ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Create(db.get()), "");
  ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Refresh(db.get()), "");
  std::vector<WorkRow> rows;
  for (const auto& r :
       db->Select("SELECT XMBM, XMMC, BZ, HJ FROM P_GB_FBFXGCLQDJJB_FB_2 ORDER BY SortIndex")
           .rows) {
    rows.push_back({r[0].AsText(), r[1].AsText(), r[2].AsText(), r[3].AsFloat()});
  }

  // Every bill item once, and the total counts each of them once.
  std::map<std::string, int> items;
  double bill = 0;
  for (const auto& r :
       db->Select("SELECT code, hj_zhdj FROM QD WHERE lbbz = 2 AND key0 = 1").rows) {
    ++items[r[0].AsText()];
    bill += r[1].AsFloat();
  }
  ASSERT_FALSE(items.empty());
  std::map<std::string, int> listed;
  for (const WorkRow& r : rows) {
    if (r.bz == "4") ++listed[r.xmbm];
  }
  EXPECT_EQ(listed, items);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().xmmc, "合计");
  EXPECT_NEAR(rows.back().hj, bill, 1e-6 * bill);

  // Each subtotal row closes the innermost open division with the sum of its items: the
  // four-character one first, then the two-character one, or the supplementary block.
  double sum4 = 0, sum2 = 0;
  std::string name4, name2;
  bool closed4 = false;
  bool supplementary = false;
  for (const WorkRow& r : rows) {
    if (r.bz == "1") {
      supplementary = r.xmmc == "补充清单";
      name2 = r.xmmc;
      sum2 = 0;
    } else if (r.bz == "2" || r.bz == "3") {
      name4 = r.xmmc;
      sum4 = 0;
      closed4 = false;
    } else if (r.bz == "4") {
      sum4 += r.hj;
      sum2 += r.hj;
    } else if (r.xmmc != "合计") {
      const bool fourCharacter = !supplementary && !closed4;
      SCOPED_TRACE(r.xmmc);
      EXPECT_EQ(r.xmmc, "分部小计[" + (fourCharacter ? name4 : name2) + "]");
      EXPECT_NEAR(r.hj, fourCharacter ? sum4 : sum2, 1e-6);
      closed4 = closed4 || fourCharacter;
    }
  }
  EXPECT_TRUE(supplementary) << "the sample has supplementary items";

  const std::string templatePath =
      std::string(QZV_SOURCE_DIR) + "/host/templates/GB_FBFXGCLQDJJB_HFB.xlsx";
  sheet::MemorySheet sheet(sheet::LoadXlsx(templatePath));
  printer::PaperPrinter printer;
  EXPECT_EQ(GB_FBFXGCLQDJJB_HFB_ef_Report(db.get(), &sheet, &printer), nullptr);
  const std::string out = folder.File("GB_FBFXGCLQDJJB_HFB.xlsx");
  sheet::SaveXlsx(sheet.model(), out);
  const sheet::SheetModel m = sheet::LoadXlsx(out);

  TPageGeometry geometry;
  ReadPageGeometry(geometry, printer);
  const int usable = static_cast<int>(
      (geometry.PrintableHeightInches - (m.page.topMarginInches + m.page.bottomMarginInches)) *
      1440);
  auto height = [&](int row) {
    const int h = m.rows.at(row - 1).heightTwips;
    return h < 0 ? m.defaultRowHeightTwips : h;
  };

  // Pages start at row 1 and at every break; each begins with the five heading rows. The work
  // rows follow one another in order, the last page's filler standing before the total row.
  std::vector<int> starts = {1};
  starts.insert(starts.end(), m.pageBreaks.begin(), m.pageBreaks.end());
  ASSERT_GT(starts.size(), 2u);
  const int lastRow = static_cast<int>(m.rows.size());
  const std::string pages = std::to_string(starts.size());
  std::size_t next = 0;
  for (std::size_t p = 0; p < starts.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const int first = starts[p];
    const int last = p + 1 < starts.size() ? starts[p + 1] - 1 : lastRow;
    EXPECT_EQ(Text(m, first + 2, 6), "第" + std::to_string(p + 1) + "页 共" + pages + "页");
    EXPECT_EQ(Text(m, first + 3, 1), "序号");
    int pageHeight = 0;
    for (int row = first; row <= last; ++row) pageHeight += height(row);
    if (p + 1 < starts.size()) {
      EXPECT_LE(pageHeight, usable);
    } else {
      EXPECT_EQ(pageHeight, usable - 450);
    }
    for (int row = first + 5; row <= last; ++row) {
      if (p + 1 == starts.size() && row == lastRow - 1) continue;  // the filler
      ASSERT_LT(next, rows.size());
      EXPECT_EQ(Text(m, row, 2), rows[next].xmbm) << row;
      EXPECT_EQ(Text(m, row, 3), Trim(rows[next].xmmc)) << row;
      EXPECT_DOUBLE_EQ(Number(m, row, 7), rows[next].hj) << row;
      ++next;
    }
  }
  EXPECT_EQ(next, rows.size());
  EXPECT_EQ(Text(m, lastRow, 3), "合计");
  EXPECT_EQ(m.styles.Get(m.rows[lastRow - 1].cells.at(6).style).border.bottom, 2);
}

// A ';' in the host folder belongs to the path of the report database: the connection text
// must not end there and open a file at the cut path (here a database without qd_fb_2).
TEST(CodeDivisionOnTheSampleProject, ReportDatabaseInAFolderWithASemicolonOpens) {
  TempFolder folder;
  const std::string host = folder.File("host;x");
  std::filesystem::create_directories(host);
  sample::WriteSampleProjectFile(host + "/project.db");
  db::OpenConnection(db::ConnectionTextForFile(folder.File("host")), true)
      ->Execute("CREATE TABLE other (a Integer)");
  HostFolderOf hostFolder(host);
  auto db = db::OpenConnection(db::ConnectionTextForFile(host + "/project.db"));
  ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Create(db.get()), "");
  ASSERT_STREQ(GB_FBFXGCLQDJJB_HFB_ef_Refresh(db.get()), "");
  EXPECT_GT(db->Select("SELECT count(*) FROM P_GB_FBFXGCLQDJJB_FB_2 WHERE BZ = \"1\"")
                .rows.at(0)
                .at(0)
                .AsInteger(),
            0);
}

}  // namespace
}  // namespace qzv::testing
