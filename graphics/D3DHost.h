#pragma once
// What the device wrapper needs from the application that owns it; the application layer
// implements it (the wrapper sits below it).
#include "graphics/Geometry.h"

#include <string>

class Image;

class D3DHost
{
  public:
    virtual ~D3DHost() = default;
    // The virtual screen the game draws (1024 x 768).
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Set when the refresh rate could not be read or was clamped.
    virtual void SetRefreshRateFallback(bool) {}
    virtual bool IsMinimized() const { return false; }
    virtual bool IsInputSuspended() const { return false; }
    // Stores the text of the last failed device call (the settings value "Test3D\RuntimeError").
    virtual void SetRuntimeError(const std::string&) {}
    // The application's set of live images: every image the device registers is added, and
    // removed again when it goes.
    virtual void AddImage(Image*) {}
    virtual void RemoveImage(Image*) {}
    // The hotspot of a cursor image listed in the configuration; false when not listed.
    virtual bool GetCursorHotspot(const std::string&, int*, int*) const { return false; }
    // Where the draw buffer is shown inside the display, for mapping mouse positions back.
    virtual void SetDrawRects(const Rect&, const Rect&) {}
    virtual void DebugOutput(const std::string&) {}
};

// A widget of the application drawn in place of a cursor image.
class D3DCursorWidget
{
  public:
    virtual ~D3DCursorWidget() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual float GetCursorX() const = 0;
    virtual float GetCursorY() const = 0;
    // Draws the widget into the target image at (x, y), inside `DrawnArea` placed there.
    virtual void DrawCursor(Image* target, float x, float y) = 0;
    // The rectangle, from the point the widget is drawn at, that its drawing keeps to.
    virtual Rect DrawnArea() const = 0;
};
