/*
 * Builds the carried copy of a guest as a child widget of that guest, holding a swinging figure
 * that the guest makes and a row of hearts cloned from the guest's meter. Each is removed and made
 * again rather than updated. The copy's position is kept as an offset from the guest, and the
 * level coordinates are converted to and from it.
 */
#include "game/resort/people/CustomerDragView.h"

#include "game/resort/people/Customer.h"
#include "ui/script/AnimationWidget.h"

CustomerDragView::CustomerDragView(Customer& customer)
    : DynamicWidget(0, 0, nullptr, 1.0f), customer(customer)
{
    mouseVisible = 0;
    CopyHearts();
}

void CustomerDragView::PlayDangle(const std::wstring& script)
{
    if (figure != nullptr)
        figure->RemoveSelf();
    figureScript = script;
    figure = customer.MakeDangleFigure(script);
    AddWidget(figure);
}

void CustomerDragView::CopyHearts()
{
    if (hearts != nullptr)
        hearts->RemoveSelf();
    hearts = new HeartMeter(*this, *customer.hearts);
    hearts->zOrder = 1;
    AddWidget(hearts);
}

void CustomerDragView::PlaceAt(float levelX, float levelY)
{
    // The copy is the guest's child; the guest stands at its spot.
    Move(levelX - customer.x, levelY - customer.y);
}

float CustomerDragView::LevelX() const
{
    // Inverse of PlaceAt: with the guest at x 100 and the copy moved to 20, the level x is 120.
    return customer.x + x;
}

float CustomerDragView::LevelY() const
{
    return customer.y + y;
}
