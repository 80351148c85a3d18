#pragma once
// Opening the files the application reads. Only a regular file is read (a link is followed to
// what it names): a FIFO would block for ever, a device such as /dev/zero never ends, and a
// directory reads as nothing. Each is refused with what it is ("FILE: is a FIFO, not a file").

#include <cstddef>
#include <fstream>
#include <string>

#include "engine/data/file_error.h"

namespace ll {

// Throws FileError unless `path` names a regular file once links are resolved.
void requireRegularFile(const std::string& path);

// Opens a regular file for reading in binary mode; throws FileError with the system's reason.
std::ifstream openInputFile(const std::string& path);

// Every byte of a regular file of at most `maxBytes`; a larger one is refused (its size is
// counted as it is read, so a file that grows while read is caught too).
std::string readFileText(const std::string& path, std::size_t maxBytes);

// "16 MiB", "64 KiB", "100 bytes": a limit as a message states it.
std::string byteSizeText(std::size_t bytes);

}  // namespace ll
