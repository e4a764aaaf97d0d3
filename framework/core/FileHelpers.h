#pragma once
// Path and folder helpers. Paths are narrow strings (UTF-8 on disk); "\" and "/" both count as
// separators, and the functions that touch the disk read "\" as "/".
#include <string>

// The application-data folder: stored, created (private to the user) and read back by the
// settings, screenshot, profile and log code. Set once at start-up, before other threads run.
void SetAppDataDir(const std::string& path);
std::string GetAppDataDir();

// The text after the last separator; the whole path when there is none.
std::string GetFileName(const std::string& path);
// The path with "/" for every separator, as the disk takes it and messages show it.
std::string DiskPath(std::string path);
// The text before the last separator; empty when there is none.
std::string GetFileDir(const std::string& path);
// The path without its last character when that is a separator.
std::string RemoveTrailingSlash(const std::string& path);
// Joins a relative path to a base folder, folding "." and ".." ("x:" drive prefixes are kept);
// the result uses "\" when either input does, else "/". ".." never climbs above a root; at the
// start of a relative base it is kept.
std::string ResolveRelativePath(const std::string& relative, const std::string& base);
// True when the path names something inside the folder it is read from: relative (no leading
// separator, no drive prefix, no NUL) and no ".." climbing above that folder at any step.
bool IsPathInsideFolder(const std::string& path);

// Creates every folder along the path; failures are ignored.
void MakeDirectoryPath(const std::string& path);
// Deletes the folder and everything in it. Symbolic links are removed, never followed (a path
// that is itself a link is refused). The walk goes on past failures; true only when everything
// was removed.
bool DeleteDirectoryTree(const std::string& path);
// Opening a folder to every user is never done here: the data folder stays private to its user.
// Always false (nothing was changed).
bool CreateOpenDirectory(const std::string& path);
