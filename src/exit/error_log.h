#pragma once

#include <string>

#include "base/module_end.h"

namespace keldo {

class Door;

/// The text for an error number: a category ("FATAL ERROR    :") and, directly after it, the
/// detail ("Range check"), or the number itself when it has none.
std::string ErrorText(int code);

/// WriteErrorLog: appends the entry for an abnormal end to KELDO.ERR and shows it on the local
/// screen.  A normal end (code 0, no run-time error) leaves no trace.
void WriteErrorLog(Door& door, const ModuleEnd& end);

}  // namespace keldo
