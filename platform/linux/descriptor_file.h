// The backend's file over a descriptor, for the parts of the backend that open files
// themselves (relative to a folder, for example).
#pragma once

#include <memory>

#include "platform/file.h"
#include "platform/linux/file_descriptor.h"

namespace platform {

// The file takes the descriptor over; it must be open.
std::unique_ptr<File> MakeDescriptorFile(FileDescriptor fd);

}  // namespace platform
