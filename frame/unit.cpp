// The report protocol shared by every unit: the work-table statements, the create and refresh
// patterns, the report result and the option list, and the table of units.
//
// What must hold for the host:
//   - the statements are single lines of Jet SQL with a leading and a trailing blank, in the
//     exact shapes below, because the project database keeps what they made from one run of the
//     host to the next;
//   - create never throws for a failing CREATE TABLE: the failure becomes its result text;
//   - refresh and report catch nothing; the query and table objects they made are released on
//     the error path too, and the table object commits the rows appended before the failure;
//   - every result text is a GBK constant of the library (or a null pointer for a report whose
//     result is null).
#include "frame/unit.h"

#include "common/item_names.h"

#include <exception>
#include <string>

#include "common/gbk.h"
#include "frame/unit_list.h"
#include "reports/units.h"
#include "sheet/layout_scheme.h"

namespace qzv::frame {
namespace {

// Pads with blanks to at least `width` characters; a longer text is kept whole.
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

constexpr std::string_view kCreateFailure = "无法创建报表数据表：";

}  // namespace

std::string DropTableStatement(std::string_view table) {
  std::string sql = " DROP TABLE ";
  sql += table;
  sql += ' ';
  return sql;
}

std::string CreateTableStatement(std::string_view table, const std::vector<ColumnDef>& columns) {
  std::string sql = " CREATE TABLE ";
  sql += table;
  sql += "  (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ',';
    sql += "    ";
    AppendPadded(sql, columns[i].name, 10);
    AppendPadded(sql, columns[i].type, 13);
    sql += "DEFAULT ";
    sql += columns[i].defaultValue;
  }
  sql += ") ";
  return sql;
}

std::string QdRowName(const db::RecordCursor& qd, std::string_view kind) {
  std::string code;
  std::string id;
  try {
    code = qd.FieldByName("code").AsText();
    id = qd.FieldByName("ID").AsText();
  } catch (const Error&) {
  }
  std::string name = std::string(kind) + " '" + code + "'";
  if (!id.empty()) name += " (QD ID " + id + ")";
  return name;
}

std::string DeleteAllStatement(std::string_view table) {
  std::string sql = " DELETE * FROM ";
  sql += table;
  sql += ' ';
  return sql;
}

const char* RunCreate(const UnitDef& unit, Connection& connection) {
  if (unit.workTable.empty()) return GbkConstant("");
  db::Query query(connection);
  query.SetSQL(DropTableStatement(unit.workTable));
  try {
    query.ExecSQL();
  } catch (const std::exception&) {
    // A missing table is the usual reason; whatever it was, the CREATE below decides.
  }
  query.SetSQL(CreateTableStatement(unit.workTable, unit.columns));
  try {
    query.ExecSQL();
  } catch (const std::exception&) {
    std::string message(kCreateFailure);
    message += unit.workTable;
    return GbkConstant(message);
  }
  return GbkConstant("");
}

const char* RunRefresh(const UnitDef& unit, Connection& connection) {
  if (unit.workTable.empty()) return GbkConstant("");
  // Checked before anything is deleted: a unit whose rows are not built must not empty the
  // table that an earlier refresh filled.
  if (unit.refreshRows == nullptr && unit.refreshNamedRows == nullptr) {
    throw Error(std::string(unit.name) + ": refresh is not implemented yet");
  }
  // A refresh that composes item names reads the mode before anything is deleted.
  const std::int32_t itemNameMode =
      unit.refreshNamedRows != nullptr ? ReadItemNameMode(connection) : 0;
  db::Query query(connection);
  query.SetSQL(DeleteAllStatement(unit.workTable));
  query.ExecSQL();

  db::Table table(connection);
  table.SetTableName(std::string(unit.workTable));
  table.Open();
  if (unit.secondDelete) {
    query.SetSQL("Delete From " + table.TableName());
    query.ExecSQL();
  }
  query.Close();

  table.SetIndexFieldNames("SortIndex");
  if (unit.refreshNamedRows != nullptr) {
    unit.refreshNamedRows(connection, query, table, itemNameMode);
  } else {
    unit.refreshRows(connection, query, table);
  }
  table.Close();
  table.SetIndexFieldNames("");
  return GbkConstant("");
}

const char* RunReport(const UnitDef& unit, Connection& connection, Sheet& sheet, Printer& printer) {
  if (unit.report == nullptr) {
    throw Error(std::string(unit.name) + ": report is not implemented yet");
  }
  try {
    unit.report(connection, sheet, printer);
  } catch (const layout::TemplateError& e) {
    // The layout does not know which report's template it was given.
    throw Error(std::string(unit.name) + " template: " + e.detail());
  }
  return unit.result == ReportResult::kNull ? nullptr : GbkConstant("");
}

const char* OptionList(const UnitDef& unit) { return GbkConstant(unit.optionList); }

const std::vector<const UnitDef*>& AllUnits() {
  static const std::vector<const UnitDef*> units = {
#define QZV_UNIT_ENTRY(Prefix, Function) &reports::Function(),
      QZV_FOR_EACH_UNIT(QZV_UNIT_ENTRY)
#undef QZV_UNIT_ENTRY
  };
  return units;
}

const UnitDef* FindUnit(std::string_view name) {
  struct Named {
    std::string_view prefix;
    const UnitDef& (*unit)();
  };
  static const Named named[] = {
#define QZV_UNIT_ENTRY(Prefix, Function) {#Prefix, &reports::Function},
      QZV_FOR_EACH_UNIT(QZV_UNIT_ENTRY)
#undef QZV_UNIT_ENTRY
  };
  for (const Named& entry : named) {
    const UnitDef& unit = entry.unit();
    if (name == entry.prefix || name == unit.name) return &unit;
  }
  return nullptr;
}

}  // namespace qzv::frame
