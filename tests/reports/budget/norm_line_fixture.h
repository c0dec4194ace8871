// A project with norm lines of the test's own, the four norm-line budget table variants behind
// their entry points and a template of their shape in an in-memory sheet with exact text
// metrics (the printer is the layout tests' TwipPrinter).
#ifndef QZV_TESTS_REPORTS_BUDGET_NORM_LINE_FIXTURE_H_
#define QZV_TESTS_REPORTS_BUDGET_NORM_LINE_FIXTURE_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/text_measure.h"
#include "testing/layout_fixture.h"
#include "testing/project_database.h"

namespace qzv::testing {

// The entry points of one unit.
struct UnitEntries {
  const char* name;
  const char* (*create)(Connection*);
  const char* (*refresh)(Connection*);
  const char* (*report)(Connection*, Sheet*, Printer*);
};

#define QZV_UNIT_ENTRIES(Prefix) \
  UnitEntries { #Prefix, Prefix##_ef_Create, Prefix##_ef_Refresh, Prefix##_ef_Report }
inline const UnitEntries kYsb2 = QZV_UNIT_ENTRIES(CTJJ_YSB2);
inline const UnitEntries kYsb3 = QZV_UNIT_ENTRIES(CTJJ_YSB3);
inline const UnitEntries kYsb4 = QZV_UNIT_ENTRIES(CTJJ_YSB4);
inline const UnitEntries kYsb5 = QZV_UNIT_ENTRIES(CTJJ_YSB5);
#undef QZV_UNIT_ENTRIES

// The project database: the host's tables, a project name and the norm lines added.
class NormLineProject : public ProjectDatabase {
 public:
  NormLineProject() { db().Execute("INSERT INTO jbxx (mc, nr) VALUES ('工程名称', '测试工程')"); }

  // A QD row with lbbz 4 and key0 1, after every norm line added before. Fields not given keep
  // the table's defaults; a default-constructed Variant stores NULL.
  void AddNormLine(const std::string& code, const Fields& fields = {}) {
    Fields all = {{"key0", Variant::Integer(1)},
                  {"key1", Variant::Integer(++key_)},
                  {"lbbz", Variant::Integer(4)},
                  {"code", Variant::Text(code)}};
    all.insert(fields.begin(), fields.end());
    Insert("QD", all);
  }

 private:
  int key_ = 0;
};

// The layout tests' template with `columns` columns, one title and no merges: heading rows 1 to
// 5 of 400 twips, the data-format row 6 of 355 (numbers from column 5 on), page subtotal row 7
// and total row 8 with their labels; no print margins. Column 3 is the stretch column; the
// others are narrow.
inline sheet::SheetModel NormLineTemplate(int columns) {
  TemplateShape shape;
  shape.columnWidths.clear();
  for (int c = 1; c <= columns; ++c) shape.columnWidths.push_back(c == 3 ? 3000 : 700);
  shape.headingMerges = false;
  shape.secondTitle = false;
  shape.formatRowHeight = 355;
  return MakeTemplate(shape);
}

// One line of every text is 295 twips high, so a fitted one-line row is exactly 355 and gets
// no fit allowance.
inline std::unique_ptr<sheet::MemorySheet> NormLineSheet(int columns) {
  return std::make_unique<sheet::MemorySheet>(NormLineTemplate(columns),
                                              sheet::MakeFixedMeasurer(100, 295));
}

inline std::string CellText(const sheet::SheetModel& m, int row, int col) {
  if (row > static_cast<int>(m.rows.size())) return "";
  const auto& cells = m.rows[row - 1].cells;
  if (col > static_cast<int>(cells.size())) return "";
  if (const auto* text = std::get_if<std::string>(&cells[col - 1].value)) return *text;
  return "";
}

// The number in the cell; a cell without a number fails the test.
inline double CellNumber(const sheet::SheetModel& m, int row, int col) {
  if (row <= static_cast<int>(m.rows.size())) {
    const auto& cells = m.rows[row - 1].cells;
    if (col <= static_cast<int>(cells.size())) {
      if (const auto* number = std::get_if<double>(&cells[col - 1].value)) return *number;
    }
  }
  ADD_FAILURE() << "no number in (" << row << ", " << col << ")";
  return 0;
}

inline bool HasNumber(const sheet::SheetModel& m, int row, int col) {
  if (row > static_cast<int>(m.rows.size())) return false;
  const auto& cells = m.rows[row - 1].cells;
  return col <= static_cast<int>(cells.size()) &&
         std::holds_alternative<double>(cells[col - 1].value);
}

// A laid-out page: its data rows (column 1 a running number) and the page subtotal row that
// follows them.
struct LaidOutPage {
  std::vector<int> dataRows;
  int subtotalRow = 0;
};
struct LaidOutReport {
  std::vector<LaidOutPage> pages;
  int totalRow = 0;
};

// Reads the pages back from the sheet: data rows are the rows whose column 1 holds a running
// number; every other row with a number in column `sumColumn` closes a page, except the last
// one, which is the total row.
inline LaidOutReport ReadLaidOutReport(const sheet::SheetModel& m, int sumColumn) {
  LaidOutReport report;
  LaidOutPage page;
  for (int row = 1; row <= static_cast<int>(m.rows.size()); ++row) {
    const std::string first = CellText(m, row, 1);
    const bool running =
        !first.empty() && first.find_first_not_of("0123456789") == std::string::npos;
    if (running) {
      page.dataRows.push_back(row);
    } else if (HasNumber(m, row, sumColumn)) {
      page.subtotalRow = row;
      report.pages.push_back(page);
      page = {};
    }
  }
  if (!report.pages.empty()) {
    report.totalRow = report.pages.back().subtotalRow;
    report.pages.pop_back();
  }
  return report;
}

}  // namespace qzv::testing

#endif  // QZV_TESTS_REPORTS_BUDGET_NORM_LINE_FIXTURE_H_
