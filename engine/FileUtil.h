#pragma once
// Whole-file reads and crash-safe writes. These report failures through their result and the
// optional error text and never log: the caller knows what the file means and words the log line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to "<name>.tmp-<pid>-<counter>" beside `path`, syncs it, renames it over `path`
// and syncs the directory: after a crash the file holds either the old or the new contents. On
// failure the old file is untouched and the temporary file is removed. A write that succeeds
// also removes the temporary files of that name left by writers that have died.
// Writes every byte to an open descriptor, going on after interrupted writes; false on an error.
bool WriteAll(int fd, const char* data, std::size_t size);

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                     std::filesystem::perms perms = std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);

// The whole file. With `maxBytes`, a larger file is refused before it is read (the error says so).
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                    std::size_t maxBytes = SIZE_MAX);

// Moves a file that cannot be used out of the way as "<name>.<tag>-N", N the first free number
// from 1, so that a later save cannot overwrite it and no copy kept earlier is lost: an existing
// name is never replaced. The new path, or none (with the reason in `error`) when it cannot be moved.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, std::string_view tag,
                                               std::string* error = nullptr);

// Test seam for a crash mid-write: called at "after_partial_write" and "before_rename"; returning
// true stops the write there as if the process had died (the temporary file stays behind). An
// empty function removes the seam.
void SetWriteFaultForTests(std::function<bool(std::string_view stage)> fault);

}  // namespace engine
