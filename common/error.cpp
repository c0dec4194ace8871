// The error type and the out-of-line destructors of the public interfaces, so that their type
// information lives in the library and a host can catch and implement them.
#include <qzv/qzv.h>

namespace qzv {

Error::Error(const std::string& message) : std::runtime_error(message) {}
Error::~Error() = default;
Connection::~Connection() = default;
FormatObject::~FormatObject() = default;
Sheet::~Sheet() = default;
Printer::~Printer() = default;

}  // namespace qzv
