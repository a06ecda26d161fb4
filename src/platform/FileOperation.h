// The shell's file operations (SHFileOperation), through one seam that
// tests watch.
#pragma once
#include "modDeclares.h"

#include <functional>

namespace platform {

// SHFileOperationA. Tests may watch every record just before it is carried out.
using FileOperationWatcher = std::function<void(const SHFILEOPSTRUCTA&)>;
void SetFileOperationWatcher(FileOperationWatcher watcher);
int FileOperation(SHFILEOPSTRUCTA& op);
// SHFileOperationW, for the names the code page cannot hold. The watcher above
// sees such a record too, its names as the code page shows them ("?" for a
// letter it lacks); this one sees it as it is.
using FileOperationWatcherW = std::function<void(const SHFILEOPSTRUCTW&)>;
void SetFileOperationWatcherW(FileOperationWatcherW watcher);
int FileOperation(SHFILEOPSTRUCTW& op);

} // namespace platform
