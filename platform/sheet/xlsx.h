// Reading a report template from .xlsx and saving a laid-out sheet as .xlsx.
#ifndef QZV_PLATFORM_SHEET_XLSX_H_
#define QZV_PLATFORM_SHEET_XLSX_H_

#include <string>

#include "platform/sheet/sheet_model.h"

namespace qzv::sheet {

// Reads the first worksheet of an .xlsx file. Throws Error naming the file and what is wrong
// when it is no .xlsx file or holds something the reader does not support.
SheetModel LoadXlsx(const std::string& path);
// The same from the bytes of a file; `name` is used in error messages.
SheetModel LoadXlsxFromMemory(const std::string& bytes, const std::string& name);

// Saves the sheet as an .xlsx file. Throws Error when the file cannot be written or the sheet
// holds something the format cannot carry.
void SaveXlsx(const SheetModel& model, const std::string& path);

}  // namespace qzv::sheet

#endif  // QZV_PLATFORM_SHEET_XLSX_H_
