#pragma once
// Shows presented frames in the main window through a streaming texture.
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform
{
class Window;

class SdlPresenter
{
  public:
    // Nothing is shown in a headless window.
    SdlPresenter(const Window& window, int32_t width, int32_t height);
    ~SdlPresenter();
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    bool IsReady() const { return texture_ != nullptr; }
    // Shows one frame of 0xXXRRGGBB pixels, the top byte unused (pitch in pixels).
    bool Show(const uint32_t* pixels, int32_t pitch);

  private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t width_, height_;
};
} // namespace platform
