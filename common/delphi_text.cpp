#include "common/delphi_text.h"
