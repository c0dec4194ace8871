// Report units and the protocol every unit follows.
//
// A report unit (one source file under reports/) describes itself with a UnitDef: its work
// table with its column definitions in stored order, the function that appends its rows during
// a refresh, its layout, its result text and its option list. The entry points (exports.cpp)
// and the create and refresh patterns below are written once for all units; a unit adds only
// its source query, its rows and its layout.
#ifndef QZV_FRAME_UNIT_H_
#define QZV_FRAME_UNIT_H_

#include <qzv/qzv.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/query.h"

namespace qzv::frame {

// One column of a work table as the CREATE TABLE statement writes it.
struct ColumnDef {
  std::string_view name;          // "SortIndex"
  std::string_view type;          // "Integer", "VarChar(20)", "LongChar", "Double"
  std::string_view defaultValue;  // "0", "\"\""
};

enum class ReportResult { kNull, kEmpty };

// Appends the unit's rows. The pattern has already emptied the work table and opened `table`
// on it, ordered by SortIndex; `query` is free for the unit's source query.
using RefreshRowsFn = void (*)(Connection& connection, db::Query& query, db::Table& table);
// The same for a unit that composes item names: the refresh pattern reads the item-name mode
// first, before it empties the work table, so that a failing read leaves the table as it was.
using RefreshNamedRowsFn = void (*)(Connection& connection, db::Query& query, db::Table& table,
                                    std::int32_t itemNameMode);
// Lays the report out into the sheet.
using ReportFn = void (*)(Connection& connection, Sheet& sheet, Printer& printer);

struct UnitDef {
  std::string_view name;        // the unit, for example "CTJJ_YSB1" or "GB_FBFXGCLZHDJJSB_bhmc"
  std::string_view reportName;  // the report's Chinese name, UTF-8
  std::string_view workTable;   // empty for the units without a work table
  std::vector<ColumnDef> columns;
  bool secondDelete = true;             // runs "Delete From " + table after " DELETE * FROM "
  RefreshRowsFn refreshRows = nullptr;  // nullptr (and no refreshNamedRows): not built yet
  RefreshNamedRowsFn refreshNamedRows = nullptr;  // in place of refreshRows
  ReportFn report = nullptr;                      // nullptr: the unit's layout is not built yet
  ReportResult result = ReportResult::kNull;
  std::string_view optionList;  // UTF-8, lines joined by CR LF; empty for no options
};

// "bill row '010101001001' (QD ID 57)", with `kind` in place of "bill row" ("norm line"): the
// QD row a refresh was at when it failed, by its code and ID, as a user finds it in the bill.
// Reading the two fields for a message must not hide the error being reported, so a failure
// gives what it can.
std::string QdRowName(const db::RecordCursor& qd, std::string_view kind = "bill row");

// The three statement shapes of a work table.
std::string DropTableStatement(std::string_view table);
std::string CreateTableStatement(std::string_view table, const std::vector<ColumnDef>& columns);
std::string DeleteAllStatement(std::string_view table);

// The create pattern: drop (failure ignored), create; the result text in GBK.
const char* RunCreate(const UnitDef& unit, Connection& connection);
// The refresh pattern: empty the work table, open a table object on it and let the unit append
// its rows. Throws Error when the unit's rows are not built yet.
const char* RunRefresh(const UnitDef& unit, Connection& connection);
// Runs the unit's layout and returns its result text.
const char* RunReport(const UnitDef& unit, Connection& connection, Sheet& sheet, Printer& printer);
const char* OptionList(const UnitDef& unit);

// Every unit in the order of the export table.
const std::vector<const UnitDef*>& AllUnits();
// The unit of that name (case-sensitive, as the export prefix or the unit name); nullptr if none.
const UnitDef* FindUnit(std::string_view name);

}  // namespace qzv::frame

#endif  // QZV_FRAME_UNIT_H_
