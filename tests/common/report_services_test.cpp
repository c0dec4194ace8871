/*
 * Tests report helpers that read the project name from jbxx, work out the printable page size in
 * inches, and carry a cell's format to another cell. ReadProjectInfo leaves its result where
 * ProjectName finds it, so the two must be called in that order and the name outlives a single
 * read. Page geometry and cell format instead pass through structs the caller hands in.
 */
#include "common/report_services.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/db/query.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "testing/layout_fixture.h"

namespace qzv {
namespace {

TEST(ReadProjectInfo, NameIsTheFirstCaptionedRowOrEmpty) {
  struct Row {
    const char* mc;
    // nullopt is inserted as a NULL nr.
    std::optional<const char*> nr;
  };
  struct Case {
    std::vector<Row> rows;
    const char* name;
  };
  // The cases run in one process, so the empty names after 甲 also show that a read clears the name
  // left by the one before.
  const Case cases[] = {
      {{{"建设单位", "某公司"}, {"工程名称", "综合楼"}}, "综合楼"},
      {{{"预算名称", "一期预算"}}, "一期预算"},
      {{{"工程名称", "甲"}, {"预算名称", "乙"}}, "甲"},
      {{{"建设单位", "某公司"}}, ""},
      {{{"工程名称", std::nullopt}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    testing::TempFolder folder;
    auto db = testing::OpenProject(folder);
    for (const Row& row : c.rows) {
      db->Execute("INSERT INTO jbxx (mc, nr) VALUES (?, ?)",
                  {Variant::Text(row.mc), row.nr ? Variant::Text(*row.nr) : Variant()});
    }
    db::Query query(*db);
    ReadProjectInfo(query);
    EXPECT_EQ(ProjectName(), c.name);
  }
}

TEST(ReadProjectInfo, MissingTableIsAnError) {
  testing::TempFolder folder;
  auto db = testing::OpenProject(folder);
  // Unlike an empty jbxx, which gives an empty name, a missing one must throw.
  db->Execute("DROP TABLE jbxx");
  db::Query query(*db);
  EXPECT_THROW(ReadProjectInfo(query), Error);
}

TEST(ReadPageGeometry, PrintableAreaInInchesForTheCurrentOrientation) {
  TPageGeometry portrait;
  ReadPageGeometry(portrait, printer::PaperPrinter());
  // Dots divided by dots per inch: 4760 / 600 is about 7.93 inches. Landscape swaps the sides, so
  // its width is 6814 / 600, about 11.36.
  EXPECT_DOUBLE_EQ(portrait.PrintableWidthInches, 4760.0 / 600);
  EXPECT_DOUBLE_EQ(portrait.PrintableHeightInches, 6814.0 / 600);

  TPageGeometry landscape;
  ReadPageGeometry(landscape, printer::PaperPrinter("A4", printer::Orientation::kLandscape));
  EXPECT_DOUBLE_EQ(landscape.PrintableWidthInches, 6814.0 / 600);
  EXPECT_GT(landscape.PrintableWidthInches, landscape.PrintableHeightInches);
}

TEST(ReadPageGeometry, PrinterWithoutResolutionIsAnError) {
  class NoResolution : public Printer {
   public:
    // Only the vertical resolution is zero, so a check of the horizontal one alone would not be
    // enough.
    int DeviceCaps(int index) const override { return index == kLogPixelsY ? 0 : 600; }
  };
  TPageGeometry geometry;
  EXPECT_THROW(ReadPageGeometry(geometry, NoResolution()), Error);
}

TEST(CellFormat, ReadFromOneCellAppliedToAnotherInWholePoints) {
  struct Case {
    std::int16_t twentieths;
    std::int16_t applied;
  };
  // Sizes are in twentieths of a point and are cut down to whole points, not rounded: 199 is 9.95
  // points and becomes 180, which is 9.
  for (const Case& c : {Case{210, 200}, Case{180, 180}, Case{199, 180}, Case{240, 240}}) {
    SCOPED_TRACE(c.twentieths);
    sheet::SheetModel model;
    sheet::CellStyle style;
    style.font = {"黑体", 134, c.twentieths, true, true, false, true, 0x0000FF, false, true};
    style.hAlign = kHAlignRight;
    style.wordWrap = true;
    style.vAlign = kVAlignCenter;
    style.numberFormat = "#,##0.00";
    model.rows.resize(6);
    // The model counts from 0 and SetActiveCell from 1, so this is cell (6, 3).
    model.rows[5].cells.resize(3);
    model.rows[5].cells[2].style = model.styles.Intern(style);
    sheet::MemorySheet sheet(std::move(model));

    TCellFormat format;
    format.FontName = "left over";
    sheet.SetActiveCell(6, 3);
    ReadCellFormat(sheet, format);
    EXPECT_EQ(format.FontName, "黑体");
    EXPECT_EQ(format.FontSize, c.twentieths);

    // Row 9 lies beyond the six rows given to the model.
    sheet.SetActiveCell(9, 1);
    ApplyCellFormat(sheet, format);
    const sheet::CellStyle& applied = testing::CellStyleAt(sheet, 9, 1);
    sheet::CellStyle expected = style;
    expected.font.sizeTwentieths = c.applied;
    EXPECT_EQ(applied.font, expected.font);
    EXPECT_EQ(applied.hAlign, style.hAlign);
    EXPECT_EQ(applied.wordWrap, style.wordWrap);
    EXPECT_EQ(applied.vAlign, style.vAlign);
    EXPECT_EQ(applied.orientation, style.orientation);
    EXPECT_EQ(applied.numberFormat, style.numberFormat);
  }
}

}  // namespace
}  // namespace qzv
