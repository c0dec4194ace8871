// What the material and equipment report tests share: a fresh project database holding the two
// tables these reports read (rcjhz and jbxx), a template in an in-memory sheet with exact text
// metrics, and a printer whose usable page height the tests know to the twip.
#ifndef QZV_TESTS_REPORTS_MATERIALS_MATERIALS_FIXTURE_H_
#define QZV_TESTS_REPORTS_MATERIALS_MATERIALS_FIXTURE_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/unit.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "testing/temp_folder.h"

namespace qzv::materials_test {

// One row of the resource summary; an unset number is stored as NULL.
struct Resource {
  std::string clbh = "";
  std::string mc = "";
  std::string dw = "t";
  std::optional<std::string> xhgg = std::nullopt;
  std::optional<double> sl = 1, ysj = 1, scj = 1, jc = 0, jchj = 0;
  int sclb = 1, scbz = 0, zcbz = 0, wcbz = 0;
};

inline Variant Num(const std::optional<double>& value) {
  return value ? Variant::Float(*value) : Variant();
}

// A template: rows 1..H with the given heights (row 3 holds the page-number captions' place),
// the data-format row, then the given closing rows (page subtotal row, total row) at 355.
// Every heading cell holds a caption naming its place, so copies can be traced.
struct TemplateSpec {
  int columns = 8;
  std::vector<int> headingHeights = {};  // rows 1..H
  int closingRows = 0;                   // rows below the data-format row
  std::vector<int> wrapColumns = {};     // data-format cells that wrap their text
  std::vector<std::vector<int>> mergedHeadingColumns = {};  // per column: merged over rows 4..5
  int columnWidth = 1200;
};

class MaterialsTest : public ::testing::Test {
 protected:
  static constexpr int kLineHeight = 295;  // one fitted line: 295 + 60 padding = 355
  static constexpr int kCharWidth = 100;

  void SetUp() override {
    path_ = folder_.File("project.db");
    db_ = db::OpenConnection(db::ConnectionTextForFile(path_), true);
    db().Execute(
        "CREATE TABLE rcjhz (clbh VarChar(20), mc LongChar, dw VarChar(10), xhgg LongChar, "
        "sl Double, ysj Double, scj Double, jc Double, jchj Double, SCLB Integer, SCBZ Integer, "
        "ZCBZ Integer, WCBZ Integer)");
    db().Execute("CREATE TABLE jbxx (mc LongChar, nr LongChar)");
  }

  Connection& db() { return *db_; }

  void SetProjectName(const std::string& name) {
    db().Execute("INSERT INTO jbxx (mc, nr) VALUES (?, ?)",
                 {Variant::Text("工程名称"), Variant::Text(name)});
  }

  void Add(const Resource& r) {
    db().Execute(
        "INSERT INTO rcjhz (clbh, mc, dw, xhgg, sl, ysj, scj, jc, jchj, SCLB, SCBZ, ZCBZ, WCBZ) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Variant::Text(r.clbh), Variant::Text(r.mc), Variant::Text(r.dw),
         r.xhgg ? Variant::Text(*r.xhgg) : Variant(), Num(r.sl), Num(r.ysj), Num(r.scj), Num(r.jc),
         Num(r.jchj), Variant::Integer(r.sclb), Variant::Integer(r.scbz), Variant::Integer(r.zcbz),
         Variant::Integer(r.wcbz)});
  }

  static const frame::UnitDef& Unit(const char* name) {
    const frame::UnitDef* unit = frame::FindUnit(name);
    if (unit == nullptr) throw std::runtime_error(std::string("no unit ") + name);
    return *unit;
  }

  // Create and refresh of a unit with a work table, through the protocol.
  void Prepare(const char* name) {
    const frame::UnitDef& unit = Unit(name);
    ASSERT_STREQ(frame::RunCreate(unit, db()), "");
    ASSERT_STREQ(frame::RunRefresh(unit, db()), "");
  }

  std::vector<std::vector<Variant>> Rows(const std::string& sql) { return db().Select(sql).rows; }

  // The usable page height U of the default printer with the sheet's margins.
  int UsableHeight() const {
    const double inches =
        static_cast<double>(printer_.DeviceCaps(kVertRes)) / printer_.DeviceCaps(kLogPixelsY);
    const sheet::PageSetup page = sheet_ ? sheet_->model().page : sheet::PageSetup{};
    return static_cast<int>(
        std::floor((inches - (page.topMarginInches + page.bottomMarginInches)) * 1440));
  }

  // Loads a template whose heading rows take all of a page but `recordsPerPage` rows of 355
  // (reserve twips more kept free): that many single-line records fill a page exactly.
  void LoadTemplate(TemplateSpec shape, int headingRows, int recordsPerPage, int reserve = 0) {
    sheet_.reset();
    const int free = UsableHeight() - 450 - reserve - recordsPerPage * 355;
    shape.headingHeights.assign(headingRows, 300);
    shape.headingHeights[0] = free - 300 * (headingRows - 1);
    headingHeight_ = free;
    sheet_ = std::make_unique<sheet::MemorySheet>(
        BuildModel(shape), sheet::MakeFixedMeasurer(kCharWidth, kLineHeight));
  }

  sheet::SheetModel BuildModel(const TemplateSpec& shape) {
    sheet::SheetModel model;
    const int h = static_cast<int>(shape.headingHeights.size());
    model.rows.resize(h + 1 + shape.closingRows);
    model.colWidthsTwips.assign(shape.columns, static_cast<std::int16_t>(shape.columnWidth));
    for (int r = 1; r <= h; ++r) {
      sheet::Row& row = model.rows[r - 1];
      row.heightTwips = static_cast<std::int16_t>(shape.headingHeights[r - 1]);
      for (int c = 1; c <= shape.columns; ++c) {
        row.cells.push_back({"H" + std::to_string(r) + "." + std::to_string(c), 0});
      }
    }
    sheet::Row& format = model.rows[h];
    format.heightTwips = 355;
    for (int c = 1; c <= shape.columns; ++c) {
      sheet::CellStyle style;
      style.numberFormat = "0.00";
      style.font.sizeTwentieths = 180;
      for (int w : shape.wrapColumns) style.wordWrap = style.wordWrap || w == c;
      format.cells.push_back({std::monostate{}, model.styles.Intern(style)});
    }
    for (int k = 1; k <= shape.closingRows; ++k) {
      sheet::Row& row = model.rows[h + k];
      row.heightTwips = 355;
      for (int c = 1; c <= shape.columns; ++c) {
        row.cells.push_back({"C" + std::to_string(k) + "." + std::to_string(c), 0});
      }
    }
    for (const auto& merged : shape.mergedHeadingColumns) {
      model.merges.push_back({4, merged[0], 5, merged[1]});
    }
    return model;
  }

  void Report(const char* name) { frame::RunReport(Unit(name), db(), *sheet_, printer_); }

  sheet::MemorySheet& sheet() { return *sheet_; }
  const sheet::SheetModel& model() const { return sheet_->model(); }

  std::string Text(int row, int col) {
    sheet_->SetActiveCell(row, col);
    return sheet_->Text();
  }
  double Number(int row, int col) {
    sheet_->SetActiveCell(row, col);
    return sheet_->Number();
  }
  bool IsNumber(int row, int col) const {
    const auto& rows = model().rows;
    if (row > static_cast<int>(rows.size())) return false;
    const auto& cells = rows[row - 1].cells;
    return col <= static_cast<int>(cells.size()) &&
           std::holds_alternative<double>(cells[col - 1].value);
  }
  int Height(int row) { return sheet_->GetRowHeight(row); }
  int RowCount() const { return static_cast<int>(model().rows.size()); }
  const sheet::BorderStyle& Border(int row, int col) const {
    return model().styles.Get(model().rows[row - 1].cells[col - 1].style).border;
  }

  testing::TempFolder folder_;
  std::string path_;
  std::unique_ptr<Connection> db_;
  printer::PaperPrinter printer_;
  std::unique_ptr<sheet::MemorySheet> sheet_;
  int headingHeight_ = 0;  // of the template loaded last
};

}  // namespace qzv::materials_test

#endif  // QZV_TESTS_REPORTS_MATERIALS_MATERIALS_FIXTURE_H_
