// GB_FBFXGCLQDJJB_HFB: the sub-item pricing table by code division: the bill items in code order,
// grouped in two levels of code divisions named from the report database, with division subtotals,
// the supplementary items at the end and a closing total row.
//
// A code division is the set of bill items whose codes begin with the same characters: the first
// two give the two-character division, the first four the four-character division. Each is named
// by the row of the report database's table qd_fb_2 whose `key` is that prefix. The refresh writes
// every heading, subtotal and total as a row of the work table; the layout
// (code_division) prints the rows as they stand and adds nothing up.
//
// Row kinds in BZ: "1" a two-character division heading (and the heading "补充清单"), "2" the
// heading of the first four-character division of a new two-character one, "3" the heading of a
// further four-character division, "4" a bill item, and the column default "0" on the subtotal
// rows "分部小计[...]" and the total row "合计".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host_folder.h"
#include "common/item_names.h"
#include "common/option_keys.h"
#include "frame/unit.h"
#include "platform/db/sqlite_connection.h"
#include "reports/pricing/code_division.h"
#include "reports/units.h"

namespace qzv::reports {
namespace {

// The report database of the host's installation, in the host folder.
constexpr std::string_view kReportDatabase = "system/BaoBiao.TBL";
constexpr std::string_view kSupplementary = "补充清单";

// A bill item held back because its code names no division; printed after the main list.
struct TQDRec {
  std::string Code;
  std::string Name;  // the composed item name
  std::string Unit;
  double Quantity = 0;
  double UnitPrice = 0;
  double Amount = 0;
};

// A code division as qd_fb_2 names it.
struct CodeDivision {
  std::string code;  // BM
  std::string name;  // MC
};

// The first `count` characters of a UTF-8 text (the whole text when it is shorter): a code
// prefix counts characters, so a code that begins with Chinese characters is cut between them.
std::string LeadingCharacters(std::string_view utf8, std::size_t count) {
  std::size_t end = 0;
  std::size_t characters = 0;
  while (end < utf8.size()) {
    // A character starts at every byte that is not a UTF-8 continuation byte (10xxxxxx).
    if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80) {
      if (characters == count) break;
      ++characters;
    }
    ++end;
  }
  return std::string(utf8.substr(0, end));
}

// The report database's table qd_fb_2, on a connection of its own. The report database is part
// of the host's installation: it is opened, never created, and every failure to read it (a
// missing file or table, a field key, BM or MC missing at its first use) is an error that names
// the file.
class ReportDatabase {
 public:
  explicit ReportDatabase(std::string path) : path_(std::move(path)) {
    try {
      connection_ = db::OpenConnection(
          "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db::DataSourceText(path_), false);
      divisions_ = std::make_unique<db::Table>(*connection_);
      divisions_->SetTableName("qd_fb_2");
      divisions_->Open();
    } catch (const Error& e) {
      throw Unreadable(e);
    }
  }

  // An exact, case-sensitive match of the whole prefix on qd_fb_2.key; false when none.
  bool Lookup(const std::string& prefix, CodeDivision& division) {
    try {
      if (!divisions_->Locate("key", Variant::Text(prefix))) return false;
      division.code = divisions_->FieldByName("BM").AsText();
      division.name = divisions_->FieldByName("MC").AsText();
      return true;
    } catch (const Error& e) {
      throw Unreadable(e);
    }
  }

 private:
  Error Unreadable(const Error& e) const {
    return Error("The report database \"" + path_ + "\" cannot be read: " + e.what());
  }

  std::string path_;
  // Members go in reverse order: the table object before the connection it lives on.
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<db::Table> divisions_;
};

// The grouping pass over the bill items in code order.
//
// An item is listed in the main list only when both its prefixes are named in qd_fb_2; every
// other item is held back for the supplementary block and changes nothing else: no row is
// written for it and no sum, number or prefix moves. Prefixes are compared with those of the
// last listed item, so a held-back item neither ends the division it follows nor lets a later
// item of its own unnamed prefix into the main list under the last named division's heading
// and sums. Headings are written only for divisions that list an item, and every division that
// was opened is closed by its subtotal row exactly once.
class GroupingPass {
 public:
  GroupingPass(Connection& connection, db::Table& table, ReportDatabase& divisions,
               std::int32_t itemNameMode)
      : table_(table),
        divisions_(divisions),
        namer_(connection, itemNameMode, ItemNameModes::kOneToSeven) {}

  void Item(const db::RecordCursor& item) {
    const std::string code = item.FieldByName("Code").AsText();
    const std::string p2 = LeadingCharacters(code, 2);
    const std::string p4 = LeadingCharacters(code, 4);
    const std::string name = namer_.ComposeItemName(item);

    if (listedAny_ && p4 == prefix4_) {
      ++itemNumber_;
      const double amount = AppendItem(item, code, name);
      sum4_ += amount;
      sum2_ += amount;
      total_ += amount;
      return;
    }

    if (listedAny_ && p2 == prefix2_) {
      // A further four-character division of the open two-character one.
      CodeDivision d4;
      if (!divisions_.Lookup(p4, d4)) return HoldBack(item, code, name);
      AppendSubtotal(name4_, sum4_);
      name4_ = d4.name;
      AppendHeading("3", d4);
      prefix4_ = p4;
      itemNumber_ = 1;
      const double amount = AppendItem(item, code, name);
      sum4_ = amount;
      sum2_ += amount;
      total_ += amount;
      return;
    }

    // The first listed item, or a new two-character division.
    CodeDivision d2, d4;
    if (!divisions_.Lookup(p2, d2) || !divisions_.Lookup(p4, d4)) return HoldBack(item, code, name);
    if (listedAny_) CloseDivisions();
    name2_ = d2.name;
    AppendHeading("1", d2);
    name4_ = d4.name;
    AppendHeading("2", d4);
    prefix2_ = p2;
    prefix4_ = p4;
    listedAny_ = true;
    itemNumber_ = 1;
    const double amount = AppendItem(item, code, name);
    sum4_ = amount;
    sum2_ = amount;
    total_ += amount;
  }

  // After the last item: the open divisions' subtotals, the supplementary block, the total.
  void Finish() {
    if (listedAny_) CloseDivisions();
    if (!heldBack_.empty()) {
      Begin();
      table_.SetField("XMMC", Variant::Text(std::string(kSupplementary)));
      table_.SetField("BZ", Variant::Text("1"));
      table_.Post();
      double sum = 0;
      int number = 0;
      for (const TQDRec& rec : heldBack_) {
        Begin();
        table_.SetField("XH", Variant::Integer(++number));
        table_.SetField("XMBM", Variant::Text(rec.Code));
        table_.SetField("XMMC", Variant::Text(rec.Name));
        table_.SetField("JLDW", Variant::Text(rec.Unit));
        table_.SetField("GCSL", Variant::Float(rec.Quantity));
        table_.SetField("ZHDJ", Variant::Float(rec.UnitPrice));
        table_.SetField("HJ", Variant::Float(rec.Amount));
        table_.SetField("BZ", Variant::Text("4"));
        table_.Post();
        sum += rec.Amount;
        total_ += rec.Amount;
      }
      AppendSubtotal(std::string(kSupplementary), sum);
    }
    Begin();
    table_.SetField("XMMC", Variant::Text("合计"));
    table_.SetField("HJ", Variant::Float(total_));
    table_.Post();
  }

 private:
  // Starts the next row; every row takes the next SortIndex, without gaps.
  void Begin() {
    table_.Append();
    table_.SetField("SortIndex", Variant::Integer(sortIndex_++));
  }

  void AppendHeading(const char* kind, const CodeDivision& division) {
    Begin();
    table_.SetField("XMBM", Variant::Text(division.code));
    table_.SetField("XMMC", Variant::Text(division.name));
    table_.SetField("BZ", Variant::Text(kind));
    table_.Post();
  }

  // Price and amount are copied as read, so a NULL stays NULL in the row. The amount the sums
  // take is then converted, and a NULL amount ends the refresh there, the row already written.
  double AppendItem(const db::RecordCursor& item, const std::string& code,
                    const std::string& name) {
    Begin();
    table_.SetField("XH", Variant::Integer(itemNumber_));
    table_.SetField("XMBM", Variant::Text(code));
    table_.SetField("XMMC", Variant::Text(name));
    table_.SetField("JLDW", Variant::Text(item.FieldByName("DW").AsText()));
    table_.SetField("GCSL", Variant::Float(item.FieldByName("GCL").AsFloat()));
    table_.SetField("ZHDJ", item.FieldByName("ZHDJ"));
    table_.SetField("HJ", item.FieldByName("hj_ZHDJ"));
    table_.SetField("BZ", Variant::Text("4"));
    table_.Post();
    try {
      return item.FieldByName("hj_ZHDJ").ToDouble();
    } catch (const Error& e) {
      throw Error("QD.hj_ZHDJ of the bill item with ID " + item.FieldByName("ID").AsText() +
                  " (code " + code + "): " + e.what());
    }
  }

  void AppendSubtotal(const std::string& name, double sum) {
    Begin();
    table_.SetField("XMMC", Variant::Text("分部小计[" + name + "]"));
    table_.SetField("HJ", Variant::Float(sum));
    table_.Post();
  }

  void CloseDivisions() {
    AppendSubtotal(name4_, sum4_);
    AppendSubtotal(name2_, sum2_);
  }

  // Held-back items read their numbers as floats, a NULL giving 0.
  void HoldBack(const db::RecordCursor& item, const std::string& code, const std::string& name) {
    heldBack_.push_back({code, name, item.FieldByName("DW").AsText(),
                         item.FieldByName("GCL").AsFloat(), item.FieldByName("ZHDJ").AsFloat(),
                         item.FieldByName("HJ_ZHDJ").AsFloat()});
  }

  db::Table& table_;
  ReportDatabase& divisions_;
  ItemNamer namer_;

  int sortIndex_ = 1;
  int itemNumber_ = 0;
  double sum4_ = 0;
  double sum2_ = 0;
  double total_ = 0;
  std::string name2_, name4_;
  std::string prefix2_, prefix4_;  // of the last listed item
  bool listedAny_ = false;
  std::vector<TQDRec> heldBack_;
};

void RefreshRows(Connection& connection, db::Query& query, db::Table& table,
                 std::int32_t itemNameMode) {
  ReportDatabase reportDatabase(HostFolder() + std::string(kReportDatabase));
  GroupingPass pass(connection, table, reportDatabase, itemNameMode);
  query.SetSQL("SELECT * FROM qd WHERE (lbbz=2) AND (key0=1) ORDER BY code");
  query.Open();
  const int count = query.RecordCount();
  for (int k = 1; k <= count; ++k) {
    pass.Item(query);
    query.Next();
  }
  pass.Finish();
}

void Report(Connection& connection, Sheet& sheet, Printer& printer) {
  ClearOptionKeys(connection.ConnectionString());
  LayoutPricingTableByCodeDivision(connection, sheet, printer, "TB", false, false);
}

}  // namespace

const frame::UnitDef& GB_FBFXGCLQDJJB_HFB_Unit() {
  static const frame::UnitDef unit{
      .name = "GB_FBFXGCLQDJJB_HFB",
      .reportName = "分部分项工程量清单计价表（按编码分部）",
      .workTable = "P_GB_FBFXGCLQDJJB_FB_2",
      .columns =
          {
              {"SortIndex", "Integer", "0"},
              {"XH", "VarChar(10)", kEmptyDefault},
              {"XMBM", "VarChar(20)", kEmptyDefault},
              {"XMMC", "LongChar", kEmptyDefault},
              {"JLDW", "VarChar(10)", kEmptyDefault},
              {"GCSL", "Double", "0"},
              {"ZHDJ", "Double", "0"},
              {"HJ", "Double", "0"},
              {"BZ", "VarChar(10)", "0"},
          },
      .secondDelete = true,
      .refreshNamedRows = RefreshRows,
      .report = Report,
      .result = frame::ReportResult::kNull,
      .optionList = "",
  };
  return unit;
}

}  // namespace qzv::reports
