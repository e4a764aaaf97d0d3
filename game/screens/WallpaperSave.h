#pragma once
// Saving a wallpaper: the JPEG file that the asset list gives the wallpaper's image is copied to
// the user's desktop folder under the image's name.
#include <string>

// The name of the wallpaper file on the desktop: the last path part of the image name plus
// ".jpg", so that a name never reaches outside the desktop folder; empty when nothing is left
// (an empty name, or one that ends in a separator, "." or "..").
std::string WallpaperFileName(const std::wstring& imageName);

// Copies the image's file ("<path>.jpg", from the archive or the disk) to `desktopFolder`
// (ending with a separator) + WallpaperFileName; an earlier copy is overwritten. False when the
// source cannot be read whole or the copy cannot be written and closed; a copy that failed part
// way is deleted.
bool SaveWallpaper(const std::wstring& imageName, const std::string& desktopFolder);
