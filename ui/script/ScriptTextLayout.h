#pragma once
// The layout of the text plates and text boxes that scripts make.
#include <string>

class Font;
class Graphics;
class Image;

// The width a text plate wraps its text at: from the usable height (a square start) up in steps of
// 10 pixels until the wrapped text is no taller than the usable height. A text that cannot get
// that low (one line taller than the usable height) stops at the width where it is one line.
int TextPlateWrapWidth(Font* font, const std::wstring& text, int usableHeight);

// The frame of a text box: a nine-slice of the images frame + "_" + column + row (column "l", "c",
// "r", row "t", "c", "b"); corners at their own size, edges and centre stretched.
struct TextBoxFrame
{
    explicit TextBoxFrame(const std::wstring& name);
    bool Present() const { return !name.empty(); }
    Image* Piece(wchar_t column, wchar_t row) const;
    int LeftWidth() const;
    int RightWidth() const;
    // The heights of the top and bottom middle pieces.
    int TopHeight() const;
    int BottomHeight() const;
    void Draw(Graphics& g, int x, int y, int width, int height) const;

    std::wstring name;
};
