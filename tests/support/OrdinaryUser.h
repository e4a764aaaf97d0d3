#pragma once
// Runs a piece of a test with the rights of an ordinary user, so that permission checks bind even
// when the tests run as the superuser (as CI does): there the body runs in a child process that
// becomes the user "nobody", with every folder from the temporary root down to `folder` opened
// for passage (not for reading or writing) while it runs.
#include <filesystem>
#include <functional>

namespace sunny::test
{
// 1 when the body returned true, 0 when it returned false, -1 when the rights could not be dropped.
int RunAsOrdinaryUser(const std::filesystem::path& folder, const std::function<bool()>& body);
} // namespace sunny::test
