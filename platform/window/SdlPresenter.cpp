/*
 * Copies each frame into a streaming texture of the size given at construction, then draws it
 * stretched over the whole window with the window's existing renderer or a new one.
 */
#include "platform/window/SdlPresenter.h"

#include "platform/window/Window.h"

#include <SDL.h>

namespace platform
{
SdlPresenter::SdlPresenter(const Window& shownIn, int32_t width, int32_t height)
    : width_(width), height_(height)
{
    SDL_Window* window = shownIn.GetSdlWindow();
    if (window == nullptr)
        return;
    // A headless window gives no SDL window, which leaves texture_ null and IsReady false.
    renderer_ = SDL_GetRenderer(window);
    if (renderer_ == nullptr)
        renderer_ = SDL_CreateRenderer(window, -1, 0);
    if (renderer_ == nullptr)
        return;
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
}

SdlPresenter::~SdlPresenter()
{
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
}

bool SdlPresenter::Show(const uint32_t* pixels, int32_t pitch)
{
    if (texture_ == nullptr)
        return false;
    // pitch arrives in pixels and SDL wants bytes, so a 640-pixel row becomes 2560.
    if (SDL_UpdateTexture(texture_, nullptr, pixels, pitch * 4) != 0)
        return false;
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    (void)width_;
    (void)height_;
    return true;
}
} // namespace platform
