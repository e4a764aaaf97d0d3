/*
 * Advances one axis-aligned walk segment per call, starting the velocity on the first call from
 * the person's current speed. Steps go through the person's walk methods so that facing and
 * z-order follow the movement.
 */
#include "game/resort/people/Motion.h"

#include "game/resort/people/Person.h"

#include <algorithm>

float Motion::Advance(float time)
{
    const float c = Coordinate();
    if (starting)
    {
        starting = false;
        direction = target > c ? 1 : -1;
        // Speed is fixed when the segment starts, so upgrades bought during the segment affect
        // only later segments.
        velocity = std::max(person.GetSpeed(), kMinimumSpeed) * static_cast<float>(direction);
    }
    const float next = c + velocity * time;
    const int side = target - next > 0 ? 1 : -1;
    if (side == direction)
    {
        Step(velocity * time);
        return 0.0f;
    }
    // Reached or passed: land exactly on the target and hand back the time not needed.
    const float leftover = (next - target) / velocity;
    Step(target - c);
    Snap();
    return leftover;
}

float Vert::Coordinate() const
{
    return person.y;
}

void Vert::Step(float d)
{
    if (direction > 0)
        person.WalkDown(d);
    else
        person.WalkUp(d);
}

void Vert::Snap()
{
    person.Move(person.x, target);
}

float Horiz::Coordinate() const
{
    return person.x;
}

void Horiz::Step(float d)
{
    if (direction > 0)
        person.WalkRight(d);
    else
        person.WalkLeft(d);
}

void Horiz::Snap()
{
    person.Move(target, person.y);
}
