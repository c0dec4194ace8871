// The in-memory sheet: the library's default Sheet, over a SheetModel.
// (Declarations to be completed by the sheet layer; the constructor and model access are fixed.)
#ifndef QZV_PLATFORM_SHEET_MEMORY_SHEET_H_
#define QZV_PLATFORM_SHEET_MEMORY_SHEET_H_

#include <qzv/qzv.h>

#include <memory>

#include "platform/sheet/sheet_model.h"
#include "platform/sheet/text_measure.h"

namespace qzv::sheet {

class MemorySheet : public Sheet {
 public:
  // measurer null: the Pango measurer with the bundled CJK font.
  explicit MemorySheet(SheetModel model = {}, std::shared_ptr<TextMeasurer> measurer = nullptr);
  SheetModel& model();
  const SheetModel& model() const;
  // ... the Sheet operations
};

}  // namespace qzv::sheet

#endif  // QZV_PLATFORM_SHEET_MEMORY_SHEET_H_
