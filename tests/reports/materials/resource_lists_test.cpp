// The equipment detail list (OT_SBMXB) and the unpriced-materials summary (OT_WJJCHZB), read
// straight from the resource summary and closed by the pushed-down data-format row as total row.
#include <gtest/gtest.h>

#include "materials_fixture.h"

namespace qzv::materials_test {
namespace {

struct ListCase {
  const char* unit;
  int columns;
  int pageNumberColumn;
  const char* label;
  Resource selected;  // a resource the list takes
  Resource other;     // one it leaves out
  double amount;      // what `selected` adds to the total
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.unit; }

// Equipment: category 7, total of the difference amounts. Unpriced: flag WCBZ, total of
// quantity x market price.
const ListCase kCases[] = {
    {"OT_SBMXB",
     8,
     7,
     "合计",
     {.clbh = "S1", .mc = "水泵", .sl = 2, .ysj = 100, .scj = 120, .jc = 20, .jchj = 40, .sclb = 7},
     {.clbh = "S0", .mc = "钢筋", .jchj = 5, .sclb = 1, .wcbz = 1},
     40},
    {"OT_WJJCHZB",
     6,
     5,
     "未计价材料用量 小计",
     {.clbh = "W1", .mc = "电缆", .sl = 2.5, .scj = 12, .jchj = 7, .wcbz = 1},
     {.clbh = "W0", .mc = "设备", .sl = 3, .scj = 5, .sclb = 7},
     30},
};

class ResourceListTest : public MaterialsTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  void LoadListTemplate() {
    LoadTemplate({.columns = GetParam().columns, .wrapColumns = {2}}, 4, 3);
  }
  // Resources the list takes, with codes that sort as numbered.
  void AddSelected(int count) {
    for (int k = 1; k <= count; ++k) {
      Resource r = GetParam().selected;
      r.clbh += "-" + std::to_string(k);
      Add(r);
    }
  }
  int Last() const { return GetParam().columns; }
};

TEST_P(ResourceListTest, OneRowsTotalIsItsOwnAmount) {
  Add(GetParam().other);
  AddSelected(1);
  LoadListTemplate();
  EXPECT_STREQ(frame::RunReport(Unit(GetParam().unit), db(), sheet(), printer_), "");
  EXPECT_EQ(Text(5, 2), GetParam().selected.mc);
  EXPECT_EQ(Text(6, 2), GetParam().label);
  EXPECT_DOUBLE_EQ(Number(6, Last()), GetParam().amount);
  EXPECT_EQ(RowCount(), 6);
  // The label and the total keep the template's cell formats; only their alignment is set.
  std::int16_t h, v, o;
  bool wrap;
  sheet().SetActiveCell(6, 2);
  sheet().GetAlignment(h, wrap, v, o);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(v, 1);
  sheet().SetActiveCell(6, Last());
  sheet().GetAlignment(h, wrap, v, o);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(model().styles.Get(model().rows[5].cells[Last() - 1].style).numberFormat, "0.00");
  EXPECT_EQ(Text(3, 1), "工程名称：");
}

TEST_P(ResourceListTest, PagesEndPlainlyAndTheTotalRowMovesWithTheLastRecord) {
  AddSelected(4);
  Add(GetParam().other);
  LoadListTemplate();
  Report(GetParam().unit);
  // Records at 5, 6, 7; the fourth opens page 2 at row 8, below a one-block heading repeat.
  EXPECT_EQ(model().pageBreaks, (std::vector<int>{8}));
  EXPECT_EQ(Text(5, 1), GetParam().selected.clbh + "-1");
  EXPECT_EQ(Text(12, 1), GetParam().selected.clbh + "-4");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Text(8 + k, 3), "H" + std::to_string(k + 1) + ".3");
  EXPECT_EQ(Height(7), 355);
  for (int c = 1; c <= Last(); ++c) EXPECT_EQ(Border(7, c).bottom, 2) << c;
  // The total row follows the moved record and takes the rest of its page.
  EXPECT_EQ(Text(13, 2), GetParam().label);
  EXPECT_DOUBLE_EQ(Number(13, Last()), 4 * GetParam().amount);
  EXPECT_EQ(Height(13), UsableHeight() - (headingHeight_ + 355) - 450);
  EXPECT_EQ(RowCount(), 13);
  EXPECT_EQ(Text(3, GetParam().pageNumberColumn), "第1页 共2页");
  EXPECT_EQ(Text(10, GetParam().pageNumberColumn), "第2页 共2页");
}

TEST_P(ResourceListTest, TotalRowOfAnExactlyFullPageStaysVisible) {
  AddSelected(3);
  LoadListTemplate();
  Report(GetParam().unit);
  // The records reach U - 450 exactly: the page holds them and the total row.
  EXPECT_TRUE(model().pageBreaks.empty());
  EXPECT_EQ(Text(8, 2), GetParam().label);
  EXPECT_DOUBLE_EQ(Number(8, Last()), 3 * GetParam().amount);
  EXPECT_EQ(Height(8), 355);
}

TEST_P(ResourceListTest, NoMatchingResourceLeavesTheFormatRowEmptyAndTheSheetVisible) {
  Add(GetParam().other);
  SetProjectName("三号楼");
  LoadListTemplate();
  Report(GetParam().unit);
  EXPECT_TRUE(model().visible);
  EXPECT_EQ(RowCount(), 5);
  EXPECT_EQ(Text(5, 2), "");
  EXPECT_EQ(Height(5), 355);
  EXPECT_EQ(Text(3, 1), "工程名称：三号楼");
  EXPECT_EQ(Text(3, GetParam().pageNumberColumn), "第1页 共1页");
}

INSTANTIATE_TEST_SUITE_P(Lists, ResourceListTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.unit); });

TEST_F(MaterialsTest, EquipmentListIsOrderedByCodeWithNullsCountingZero) {
  Add({.clbh = "E3", .mc = "风机", .jchj = 3, .sclb = 7});
  Add({.clbh = "E1", .mc = "水泵", .sl = std::nullopt, .jchj = std::nullopt, .sclb = 7});
  Add({.clbh = "E2", .mc = "电梯", .jchj = 2, .sclb = 7});
  LoadTemplate({.columns = 8}, 4, 10);
  Report("OT_SBMXB");
  EXPECT_EQ(Text(5, 1), "E1");
  EXPECT_EQ(Text(6, 1), "E2");
  EXPECT_EQ(Text(7, 1), "E3");
  EXPECT_EQ(Number(5, 4), 0);
  EXPECT_EQ(Number(5, 8), 0);
  EXPECT_EQ(Number(8, 8), 5);
}

// Codes order as the host's database orders them, without regard to case.
TEST_F(MaterialsTest, EquipmentCodesOrderWithoutRegardToCase) {
  Add({.clbh = "e2", .mc = "电梯", .jchj = 2, .sclb = 7});
  Add({.clbh = "E3", .mc = "风机", .jchj = 3, .sclb = 7});
  Add({.clbh = "E1", .mc = "水泵", .jchj = 1, .sclb = 7});
  LoadTemplate({.columns = 8}, 4, 10);
  Report("OT_SBMXB");
  EXPECT_EQ(Text(5, 1), "E1");
  EXPECT_EQ(Text(6, 1), "e2");
  EXPECT_EQ(Text(7, 1), "E3");
}

TEST_F(MaterialsTest, UnpricedSummaryMultipliesQuantityByMarketPriceWithNullsCountingZero) {
  Add({.clbh = "W2", .mc = "电缆", .sl = 4, .scj = 2.5, .wcbz = 1});
  Add({.clbh = "W1", .mc = "桥架", .sl = 3, .scj = std::nullopt, .wcbz = 1});
  Add({.clbh = "W3", .mc = "线槽", .sl = std::nullopt, .scj = 7, .wcbz = 1});
  LoadTemplate({.columns = 6}, 4, 10);
  Report("OT_WJJCHZB");
  EXPECT_EQ(Text(5, 1), "W1");
  EXPECT_EQ(Number(5, 6), 0);
  EXPECT_EQ(Number(6, 6), 10);
  EXPECT_EQ(Number(7, 6), 0);
  EXPECT_EQ(Number(8, 6), 10);
  EXPECT_EQ(Text(8, 2), "未计价材料用量 小计");
}

}  // namespace
}  // namespace qzv::materials_test
