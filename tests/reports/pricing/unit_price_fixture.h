// What the composite unit-price report tests share: a project database with the host's schema,
// bill rows added one by one, a template in an in-memory sheet with exact text metrics (every
// character 100 twips wide, one fitted line 355 twips high) and a printer without margins whose
// usable page height the tests choose to the twip.
#ifndef QZV_TESTS_REPORTS_PRICING_UNIT_PRICE_FIXTURE_H_
#define QZV_TESTS_REPORTS_PRICING_UNIT_PRICE_FIXTURE_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/unit.h"
#include "host/sample/sample_project.h"
#include "platform/sheet/memory_sheet.h"
#include "testing/layout_fixture.h"

namespace qzv::unit_price_test {

// One QD row; an unset number is stored as NULL.
struct QdRow {
  int key0 = 1, key1 = 0, key2 = 0, key3 = 0, key4 = 0;
  int lbbz = 2;
  std::string code = "";
  std::optional<std::string> xmmc = "";
  std::string dw = "m3";
  std::optional<double> gcl = 1, rgf = 0, clf = 0, jxf = 0, glf = 0, lrf = 0, zcf = 0, zhdj = 0;
};

// A template of `columns` columns: title rows 1 to 3 (the page-number cell of the last column,
// or `pageNumberColumn`, holds a placeholder), column-heading rows 4 and 5 with captions naming
// their place (merged over both rows in `mergedHeadingColumns`), the data-format row 6 (numbers
// to two decimals from `firstNumberColumn` on, word wrap in `wrapColumns`).
struct TemplateSpec {
  int columns = 11;
  std::vector<int> headingHeights = {399, 399, 399, 399, 399};
  std::vector<int> widths = {};  // per column; default 1000 each
  int pageNumberColumn = 0;      // 0: the last column
  int firstNumberColumn = 5;
  std::vector<int> wrapColumns = {};
  std::vector<int> mergedHeadingColumns = {};
};

inline constexpr const char* kPagePlaceholder = "页码";

class PricingTest : public ::testing::Test {
 protected:
  static constexpr int kCharWidth = 100;
  static constexpr int kLineHeight = 295;  // one fitted line: 295 + 60 padding = 355

  void SetUp() override { NewProject(); }

  // A fresh, empty project database (for tables of cases that each need their own bill).
  void NewProject() {
    db_.reset();
    const std::string file = "project" + std::to_string(++projects_) + ".db";
    db_ = db::OpenConnection(db::ConnectionTextForFile(folder_.File(file)), true);
    sample::CreateProjectSchema(*db_);
    lastId_ = 0;
  }

  Connection& db() { return *db_; }

  void SetProjectName(const std::string& name) {
    db().Execute("INSERT INTO jbxx (mc, nr) VALUES (?, ?)",
                 {Variant::Text("工程名称"), Variant::Text(name)});
  }
  void SetNameMode(int mode) {
    db().Execute("INSERT INTO mark (qdmc_dyfs, fl_gf, fl_sj) VALUES (?, 0, 0)",
                 {Variant::Integer(mode)});
  }

  // Returns the row's ID.
  int Add(const QdRow& r) {
    auto num = [](const std::optional<double>& v) { return v ? Variant::Float(*v) : Variant(); };
    const int id = ++lastId_;
    db().Execute(
        "INSERT INTO QD (ID, key0, key1, key2, key3, key4, lbbz, code, xmmc, dw, gcl, rgf, clf, "
        "jxf, glf, lrf, zcf, zhdj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Variant::Integer(id), Variant::Integer(r.key0), Variant::Integer(r.key1),
         Variant::Integer(r.key2), Variant::Integer(r.key3), Variant::Integer(r.key4),
         Variant::Integer(r.lbbz), Variant::Text(r.code),
         r.xmmc ? Variant::Text(*r.xmmc) : Variant(), Variant::Text(r.dw), num(r.gcl), num(r.rgf),
         num(r.clf), num(r.jxf), num(r.glf), num(r.lrf), num(r.zcf), num(r.zhdj)});
    return id;
  }
  void AddWorkContent(int id, const std::string& gznr, const std::string& xmtz,
                      const std::string& qdms) {
    db().Execute(
        "INSERT INTO qd_gznr (qdid, gznr, xmtz, qdms) VALUES (?, ?, ?, ?)",
        {Variant::Integer(id), Variant::Text(gznr), Variant::Text(xmtz), Variant::Text(qdms)});
  }

  static const frame::UnitDef& Unit(const char* name) {
    const frame::UnitDef* unit = frame::FindUnit(name);
    if (unit == nullptr) throw std::runtime_error(std::string("no unit ") + name);
    return *unit;
  }

  static sheet::Cell TextCell(std::string text) {
    sheet::Cell cell;
    cell.value = std::move(text);
    return cell;
  }

  void LoadTemplate(const TemplateSpec& shape) {
    sheet::SheetModel m;
    m.page.leftMarginInches = m.page.rightMarginInches = 0;
    m.page.topMarginInches = m.page.bottomMarginInches = 0;
    for (int c = 1; c <= shape.columns; ++c) {
      const int w = shape.widths.empty() ? 1000 : shape.widths[c - 1];
      m.colWidthsTwips.push_back(static_cast<std::int16_t>(w));
    }
    const int h = static_cast<int>(shape.headingHeights.size());
    m.rows.resize(h + 1);
    for (int r = 1; r <= h; ++r) {
      m.rows[r - 1].heightTwips = static_cast<std::int16_t>(shape.headingHeights[r - 1]);
      if (r >= 4) {
        for (int c = 1; c <= shape.columns; ++c) {
          m.rows[r - 1].cells.push_back(
              TextCell("H" + std::to_string(r) + "." + std::to_string(c)));
        }
      }
    }
    m.rows[0].cells.push_back(TextCell("标题"));
    const int pageColumn = shape.pageNumberColumn > 0 ? shape.pageNumberColumn : shape.columns;
    m.rows[2].cells.resize(pageColumn);
    m.rows[2].cells[pageColumn - 1].value = std::string(kPagePlaceholder);
    sheet::Row& format = m.rows[h];
    format.heightTwips = 355;
    for (int c = 1; c <= shape.columns; ++c) {
      sheet::CellStyle style;
      style.font.sizeTwentieths = 180;
      if (c >= shape.firstNumberColumn) style.numberFormat = "0.00";
      style.wordWrap = std::count(shape.wrapColumns.begin(), shape.wrapColumns.end(), c) > 0;
      sheet::Cell cell;
      cell.style = m.styles.Intern(style);
      format.cells.push_back(cell);
    }
    for (int c : shape.mergedHeadingColumns) m.merges.push_back({4, c, 5, c});
    headingHeight_ = 0;
    for (int height : shape.headingHeights) headingHeight_ += height;
    sheet_ = std::make_unique<sheet::MemorySheet>(
        std::move(m), sheet::MakeFixedMeasurer(kCharWidth, kLineHeight));
  }

  // The printer's page height is the usable height U (no margins); a multiple of 45 twips
  // keeps it exact.
  void SetPageHeight(int twips) { printer_.height_ = twips; }

  const char* Report(const char* unit) {
    return frame::RunReport(Unit(unit), db(), *sheet_, printer_);
  }

  sheet::MemorySheet& sheet() { return *sheet_; }
  const sheet::SheetModel& model() const { return sheet_->model(); }
  std::string Text(int row, int col) const { return testing::CellText(*sheet_, row, col); }
  double Number(int row, int col) const { return testing::CellNumber(*sheet_, row, col); }
  int Height(int row) { return sheet_->GetRowHeight(row); }
  int RowCount() const { return static_cast<int>(model().rows.size()); }
  const sheet::CellStyle& Style(int row, int col) const {
    return testing::CellStyleAt(*sheet_, row, col);
  }
  const sheet::BorderStyle& Border(int row, int col) const { return Style(row, col).border; }
  bool HasMerge(int row1, int col1, int row2, int col2) const {
    const auto& merges = model().merges;
    return std::find(merges.begin(), merges.end(), sheet::Merge{row1, col1, row2, col2}) !=
           merges.end();
  }

  testing::TempFolder folder_;
  std::unique_ptr<Connection> db_;
  std::unique_ptr<sheet::MemorySheet> sheet_;
  testing::TwipPrinter printer_{15000, 9000};
  int headingHeight_ = 0;
  int lastId_ = 0;
  int projects_ = 0;
};

}  // namespace qzv::unit_price_test

#endif  // QZV_TESTS_REPORTS_PRICING_UNIT_PRICE_FIXTURE_H_
