#pragma once
// Writing and reading PNG files (libpng).
#include "engine/render/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lineup {

/// Writes `image` as an 8-bit RGB PNG (alpha dropped: frames are opaque). False with `error` set
/// when the file cannot be written.
[[nodiscard]] bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error);

/// Reads any 8-bit or 16-bit PNG as RGBA; nothing with `error` set when the file is missing or not
/// a PNG.
[[nodiscard]] std::optional<Image> ReadPng(const std::filesystem::path& file, std::string& error);

} // namespace lineup
