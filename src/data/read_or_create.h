#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace keldo {

class Door;

/// Reads shared file `name` under its lock, creating it first when it is missing.
///
/// A file that exists is opened under its lock and handed to `read`.  A missing one is looked
/// for once more when the lock is held, since another node may have created it while this one
/// waited for the lock; it is read then like any other.  Still missing, it is created
/// exclusively, so one another node made meanwhile is never emptied (that ends in the open
/// error instead), and the bytes `initial` gives are written to it.
///
/// Errors: an open that fails, or a lock that cannot be taken, ends the module with exit code
/// 11 naming the file `code`; a write or close of the new file that fails is run-time error 101.
void ReadOrCreate(Door& door, std::string_view name, std::string_view code,
                  const std::function<void(const File&)>& read,
                  const std::function<std::string()>& initial);

}  // namespace keldo
