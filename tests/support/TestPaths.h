#pragma once
// Paths the tests share: the fixtures and golden images in the source tree, and the per-process
// temporary folder that TestMain creates and removes.
#include <filesystem>
#include <string>

namespace sunny::test
{
std::filesystem::path FixturePath(const std::string& name);
std::filesystem::path GoldenPath(const std::string& name);
std::filesystem::path BinaryDir();

// The process's temporary root (its XDG folders live below it).
std::filesystem::path TempRoot();
void SetTempRoot(const std::filesystem::path& root);

// A new empty folder below the temporary root.
std::filesystem::path MakeTempDir(const std::string& name);

// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
} // namespace sunny::test
