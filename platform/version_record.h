// The version record our build embeds in every program and library it makes, read back by
// file path.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// major, minor, release, build
using FileVersion = std::array<uint16_t, 4>;

// The record of a file; nothing when the file has none or cannot be read.
std::optional<FileVersion> ReadFileVersion(const QString& file);

// The record inside the bytes of a whole file; nothing when it has none or is malformed.
std::optional<FileVersion> ParseFileVersion(std::span<const uint8_t> image);

}  // namespace platform
