#pragma once
// Shows presented frames in an SDL window through a streaming texture.
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform
{
class SdlPresenter
{
  public:
    SdlPresenter(SDL_Window* window, int32_t width, int32_t height);
    ~SdlPresenter();
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    bool IsReady() const { return texture_ != nullptr; }
    // Shows one frame of 0xAARRGGBB pixels (pitch in pixels).
    bool Show(const uint32_t* pixels, int32_t pitch);

  private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t width_, height_;
};
} // namespace platform
