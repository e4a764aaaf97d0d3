#pragma once
// One straight segment of a walk: a Vert motion walks a person up or down to a y, a Horiz motion
// left or right to an x. Advance spends as much of a frame's time as the segment needs and hands
// back the rest, so that several segments can be walked in one frame and each ends exactly on its
// target.
class Person;

class Motion
{
  public:
    // The slowest a person walks: a speed of 0 or below (from data or upgrades) would never
    // arrive.
    static constexpr float kMinimumSpeed = 0.01f;

    Motion(Person& person, float target) : person(person), target(target) {}
    virtual ~Motion() = default;
    Motion(const Motion&) = delete;
    Motion& operator=(const Motion&) = delete;

    // Moves the person for `time` and returns the part of it that the segment did not need.
    float Advance(float time);
    // The person's coordinate on the motion's axis equals the target.
    bool IsDone() const { return Coordinate() == target; }
    virtual bool IsVertical() const = 0;

    float Target() const { return target; }

  protected:
    virtual float Coordinate() const = 0;
    // Moves the person by d along the motion's axis (one walk step).
    virtual void Step(float d) = 0;
    // Sets the person's coordinate to the target: a float sum need not land on it exactly.
    virtual void Snap() = 0;

    Person& person;
    float target;
    float velocity = 0.0f;
    bool starting = true;
    int direction = 1;
};

class Vert : public Motion
{
  public:
    using Motion::Motion;
    bool IsVertical() const override { return true; }

  protected:
    float Coordinate() const override;
    void Step(float d) override;
    void Snap() override;
};

class Horiz : public Motion
{
  public:
    using Motion::Motion;
    bool IsVertical() const override { return false; }

  protected:
    float Coordinate() const override;
    void Step(float d) override;
    void Snap() override;
};
