#pragma once
// The system font that text widgets without a font of their own draw and measure with: "Arial
// Unicode MS" at size 10, made once for the application on first use.
class Font;

Font* GetFallbackFont();
