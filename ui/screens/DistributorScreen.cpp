#include "ui/screens/DistributorScreen.h"

#include "framework/core/StringHelpers.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"

#include <cstdint>

DistributorScreen::DistributorScreen(const std::string& imageName)
    : StartupScreen(kShowTicks, kClickAfterTicks), image(FindNamedImage(StringToWString(imageName)))
{
    if (image != nullptr && (image->mWidth <= 0 || image->mHeight <= 0))
        image = nullptr;
    destination = Rect{0, 0, width, height};
    if (image == nullptr)
        return;
    // Compare the proportions exactly: image width / image height against window width / height.
    const int64_t imageWidth = image->mWidth, imageHeight = image->mHeight;
    const int64_t imageSide = imageWidth * height, windowSide = int64_t(width) * imageHeight;
    if (imageSide < windowSide) // narrower than the window: full height, bars left and right
    {
        destination.width = static_cast<int>(height * imageWidth / imageHeight);
        destination.x = (width - destination.width) / 2;
    }
    else if (imageSide > windowSide) // wider: full width, bars above and below
    {
        destination.height = static_cast<int>(imageHeight * width / imageWidth);
        destination.y = (height - destination.height) / 2;
    }
}

void DistributorScreen::Draw(Graphics* g)
{
    if (image == nullptr)
        return;
    // The bars, and whatever a small picture leaves uncovered, show the default colour.
    const bool covers = destination.x <= 0 && destination.y <= 0 && destination.width >= width &&
                        destination.height >= height;
    if (!covers || image->mWidth < width || image->mHeight < height)
    {
        const Color saved = g->GetColor();
        g->SetColor(gDefaultDrawColor);
        g->FillRect(0, 0, width, height);
        g->SetColor(saved);
    }
    g->DrawImageStretched(image, destination.x, destination.y, destination.width, destination.height);
}
