/*
 * Hands out one shared system font, built on the first call.
 */
#include "ui/widgets/FallbackFont.h"

#include "graphics/SysFont.h"

Font* GetFallbackFont()
{
    static SysFont font("Arial Unicode MS", 10);
    return &font;
}
