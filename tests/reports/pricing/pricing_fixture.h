// What the tests of the two pricing tables with division subtotals share: a project whose bill
// the test writes row by row, both units behind their entry points, a template of their shape in
// an in-memory sheet, and a measurer under which a bold text is twice as wide as a plain one, so
// that a test can tell in which font a row was fitted.
#ifndef QZV_TESTS_REPORTS_PRICING_PRICING_FIXTURE_H_
#define QZV_TESTS_REPORTS_PRICING_PRICING_FIXTURE_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/sample/sample_project.h"
#include "platform/db/sqlite_connection.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/text_measure.h"
#include "testing/layout_fixture.h"
#include "testing/temp_folder.h"

namespace qzv::pricing_test {

struct PricingUnit {
  const char* name;
  const char* workTable;
  int columns;    // N
  int sumColumn;  // Ct: the page sums and the total
  int amountColumn;
  const char* (*create)(Connection*);
  const char* (*refresh)(Connection*);
  const char* (*report)(Connection*, Sheet*, Printer*);
  const char* (*optionList)();
};

inline const PricingUnit kDivisionSubtotals = {"GB_FBFXGCLQDJJB_HBZ",
                                               "P_GB_FBFXGCLQDJJB_HBZ",
                                               8,
                                               7,
                                               7,
                                               GB_FBFXGCLQDJJB_HBZ_ef_Create,
                                               GB_FBFXGCLQDJJB_HBZ_ef_Refresh,
                                               GB_FBFXGCLQDJJB_HBZ_ef_Report,
                                               GB_FBFXGCLQDJJB_HBZ_ef_OFList};
inline const PricingUnit kCostBreakdown = {"GB_FBFXGCLQDJJB",
                                           "P_CTJJ_FBFXGCLQDJJB",
                                           14,
                                           14,
                                           13,
                                           GB_FBFXGCLQDJJB_ef_Create,
                                           GB_FBFXGCLQDJJB_ef_Refresh,
                                           GB_FBFXGCLQDJJB_ef_Report,
                                           GB_FBFXGCLQDJJB_ef_OFList};

inline Variant Num(double value) { return Variant::Float(value); }

// The project database with the host's tables and a project name; the bill is the test's.
class PricingProject {
 public:
  PricingProject() {
    connection_ = db::OpenConnection(db::ConnectionTextForFile(folder_.File("project.db")), true);
    // A test's database need not survive a crash of the machine: no waiting for the disk.
    connection_->Execute("PRAGMA synchronous = OFF");
    sample::CreateProjectSchema(*connection_);
    connection_->Execute("INSERT INTO jbxx (mc, nr) VALUES ('工程名称', '测试工程')");
  }
  Connection& db() { return *connection_; }
  const testing::TempFolder& folder() const { return folder_; }

  // A QD row of key0 1 after every row added before with the same key1 (key2 counts the rows).
  // `fields` may set any column, key0 included; a default-constructed Variant stores NULL.
  std::int64_t Row(int lbbz, int key1, const std::map<std::string, Variant>& fields = {}) {
    const std::int64_t id = ++id_;
    std::map<std::string, Variant> all = {{"ID", Variant::Integer(id)},
                                          {"key0", Variant::Integer(1)},
                                          {"key1", Variant::Integer(key1)},
                                          {"key2", Variant::Integer(id)},
                                          {"lbbz", Variant::Integer(lbbz)}};
    for (const auto& [name, value] : fields) all[name] = value;
    std::string names, marks;
    std::vector<Variant> values;
    for (const auto& [name, value] : all) {
      names += (names.empty() ? "" : ", ") + name;
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(value);
    }
    connection_->Execute("INSERT INTO QD (" + names + ") VALUES (" + marks + ")", values);
    return id;
  }
  std::int64_t Division(int key1, const std::string& code, const std::string& name,
                        const Variant& amount) {
    return Row(1, key1,
               {{"code", Variant::Text(code)}, {"xmmc", Variant::Text(name)}, {"hj_zhdj", amount}});
  }
  std::int64_t Item(int key1, const std::string& code, const std::string& name,
                    const Variant& amount, std::map<std::string, Variant> fields = {}) {
    fields.emplace("code", Variant::Text(code));
    fields.emplace("xmmc", Variant::Text(name));
    fields.emplace("dw", Variant::Text("m3"));
    fields.emplace("gcl", Num(2));
    fields.emplace("zhdj", Num(5));
    fields.emplace("hj_zhdj", amount);
    return Row(2, key1, fields);
  }

  void SetItemNameMode(int mode) {
    connection_->Execute("DELETE FROM mark");
    connection_->Execute("INSERT INTO mark (qdmc_dyfs) VALUES (?)", {Variant::Integer(mode)});
  }

  // The work table's rows in SortIndex order, each as field name -> value.
  std::vector<std::map<std::string, Variant>> WorkRows(const std::string& table) {
    RecordSet set = connection_->Select("SELECT * FROM " + table + " ORDER BY SortIndex");
    std::vector<std::map<std::string, Variant>> rows;
    for (const auto& row : set.rows) {
      std::map<std::string, Variant> named;
      for (std::size_t i = 0; i < set.fields.size(); ++i) named[set.fields[i]] = row[i];
      rows.push_back(std::move(named));
    }
    return rows;
  }

 private:
  testing::TempFolder folder_;
  std::unique_ptr<Connection> connection_;
  std::int64_t id_ = 0;
};

// One line of every text is 295 twips high (a fitted one-line row is 355, without allowance);
// a character is 100 twips wide, 200 in a bold font.
class BoldWideMeasurer : public sheet::TextMeasurer {
 public:
  int LineHeightTwips(const sheet::FontStyle&) override { return 295; }
  int TextWidthTwips(const sheet::FontStyle& font, std::string_view text) override {
    int characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    return characters * (font.bold ? 200 : 100);
  }
};

// Heading rows 1 to 5 of 400 twips (captions naming their places), the data-format row 6 of 355
// (numbers from column 5 on), page subtotal row 7 and total row 8 of 300 with their labels in
// column 3 and thin left and right edges; no print margins. Column 3 is 3000 twips wide,
// the others 700. Merges as the reports' templates have them: columns 1 to 5 over rows 4 and 5,
// and the groups of captions of row 4.
inline sheet::SheetModel PricingTemplate(const PricingUnit& unit) {
  const int columns = unit.columns;
  sheet::SheetModel m;
  m.page.leftMarginInches = m.page.rightMarginInches = 0;
  m.page.topMarginInches = m.page.bottomMarginInches = 0;
  for (int c = 1; c <= columns; ++c) m.colWidthsTwips.push_back(c == 3 ? 3000 : 700);
  m.rows.resize(8);
  for (int k = 0; k < 5; ++k) m.rows[k].heightTwips = 400;
  m.rows[5].heightTwips = 355;
  m.rows[6].heightTwips = m.rows[7].heightTwips = 300;
  auto put = [&](int row, int col, std::string text) {
    auto& cells = m.rows[row - 1].cells;
    if (static_cast<int>(cells.size()) < col) cells.resize(col);
    cells[col - 1].value = std::move(text);
  };
  put(1, 1, "分部分项工程量清单计价表");
  for (int c = 1; c <= columns; ++c) {
    put(4, c, "列" + std::to_string(c));
    put(5, c, "下" + std::to_string(c));
  }
  sheet::CellStyle number;
  number.numberFormat = "0.00";
  number.hAlign = kHAlignRight;
  const std::uint32_t numberStyle = m.styles.Intern(number);
  m.rows[5].cells.resize(columns);
  for (int c = 5; c <= columns; ++c) m.rows[5].cells[c - 1].style = numberStyle;
  put(7, 3, "本页小计");
  put(8, 3, "合计");
  // Thin left and right edges only, so that a border set on a copy of row 7 shows.
  sheet::CellStyle closing;
  closing.border = {1, 1, 0, 0, false};
  const std::uint32_t closingStyle = m.styles.Intern(closing);
  for (int row : {7, 8}) {
    m.rows[row - 1].cells.resize(columns);
    for (int c = 1; c <= columns; ++c) m.rows[row - 1].cells[c - 1].style = closingStyle;
  }
  for (int c = 1; c <= 5; ++c) m.merges.push_back({4, c, 5, c});
  if (columns == 8) {
    m.merges.push_back({4, 6, 4, 7});
    m.merges.push_back({4, 8, 5, 8});
  } else {
    m.merges.push_back({4, 6, 4, 9});
    m.merges.push_back({4, 10, 4, 12});
    m.merges.push_back({4, 13, 4, 14});
  }
  std::sort(m.merges.begin(), m.merges.end(), [](const sheet::Merge& a, const sheet::Merge& b) {
    return a.row1 != b.row1 ? a.row1 < b.row1 : a.col1 < b.col1;
  });
  return m;
}

inline std::unique_ptr<sheet::MemorySheet> PricingSheet(const PricingUnit& unit) {
  return std::make_unique<sheet::MemorySheet>(PricingTemplate(unit),
                                              std::make_shared<BoldWideMeasurer>());
}

inline bool HasNumber(const sheet::MemorySheet& s, int row, int col) {
  const auto& rows = s.model().rows;
  if (row > static_cast<int>(rows.size())) return false;
  const auto& cells = rows[row - 1].cells;
  return col <= static_cast<int>(cells.size()) &&
         std::holds_alternative<double>(cells[col - 1].value);
}

inline bool HasMerge(const sheet::MemorySheet& s, const sheet::Merge& merge) {
  const auto& merges = s.model().merges;
  return std::find(merges.begin(), merges.end(), merge) != merges.end();
}

// Lays out the bill the test wrote, as the host calls the unit: create, refresh, report.
class PricingLayoutTest : public ::testing::Test {
 protected:
  static constexpr int kHeadingHeight = 5 * 400;
  static constexpr int kWidth = 11520;

  // A printer page of the usable height `heightTwips` (a multiple of 45, so exact).
  const char* Run(const PricingUnit& unit, int heightTwips = 9000) {
    EXPECT_STREQ(unit.create(&project().db()), "");
    EXPECT_STREQ(unit.refresh(&project().db()), "");
    sheet_ = PricingSheet(unit);
    printer_ = std::make_unique<testing::TwipPrinter>(kWidth, heightTwips);
    return unit.report(&project().db(), sheet_.get(), printer_.get());
  }

  PricingProject& project() { return *project_; }
  // A project of its own for each case of a table.
  void NewProject() { project_ = std::make_unique<PricingProject>(); }

  std::string Text(int row, int col) const { return testing::CellText(*sheet_, row, col); }
  double Number(int row, int col) const { return testing::CellNumber(*sheet_, row, col); }
  bool IsNumber(int row, int col) const { return HasNumber(*sheet_, row, col); }
  const sheet::CellStyle& Style(int row, int col) const {
    return testing::CellStyleAt(*sheet_, row, col);
  }
  int Height(int row) const { return sheet_->model().rows.at(row - 1).heightTwips; }

  std::unique_ptr<PricingProject> project_ = std::make_unique<PricingProject>();
  std::unique_ptr<sheet::MemorySheet> sheet_;
  std::unique_ptr<testing::TwipPrinter> printer_;
};

}  // namespace qzv::pricing_test

#endif  // QZV_TESTS_REPORTS_PRICING_PRICING_FIXTURE_H_
