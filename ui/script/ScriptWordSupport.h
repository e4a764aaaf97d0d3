#pragma once
// Small pieces that the script's widget words share: the text a command shows, alignment codes,
// positions on the screen, images made by scripts and private copies of a widget's image.
#include "graphics/Geometry.h"

#include <memory>
#include <string>

class Animator;
class DynamicWidget;
class Image;
class Widget;
class WidgetContainer;

// "text" (or another key) of the current command: localised unless "lookup" is false, with every
// "[player]" replaced by the current player's name.
std::wstring ScriptDisplayText(const Animator& a, const std::wstring& key);
// "[player]" replaced by the current player's name.
std::wstring ReplacePlayerName(std::wstring text);
// "center" 0, "right" (or "bottom" for a vertical code) 1, anything else -1.
int ScriptAlignCode(const std::wstring& align, const wchar_t* far);
// The position of a container's origin on the screen ((0, 0) for the widget manager).
FPoint ScreenOrigin(WidgetContainer* container);
// A new image of the size, drawn into by scripts; null for a size no image can have.
std::unique_ptr<Image> MakeScriptImage(int width, int height);
// Gives the widget a private copy of its image, once, so that drawing into it leaves the shared
// image alone; returns the image to draw into (null when the widget shows none).
Image* OwnImageOf(DynamicWidget& w);
// True when `candidate` is `widget` or lies inside it.
bool IsWithin(const WidgetContainer* candidate, const Widget* widget);

// A handle of a widget's x (or y) field that scripts may keep in a variable ("analyze" with
// "x-ptr" or "y-ptr"): an integer naming the widget and the field, never an address. 0 when the
// widget's id cannot be encoded.
int PublishFieldHandle(const DynamicWidget& w, bool vertical);
// The field a handle names when it is one of `w`'s own, else null.
float* ResolveFieldHandle(int handle, DynamicWidget& w);
