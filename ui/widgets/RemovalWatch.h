#pragma once
// One object watching widgets for their removal: a watched widget carries a RemovalWidget part that
// points at its listener; the listener keeps the set of the parts it watches. Either side's
// destruction unlinks the other, so neither ever holds a freed pointer.
#include <set>

class RemovalListener;

class RemovalWidget
{
  public:
    RemovalWidget() = default;
    RemovalWidget(const RemovalWidget&) = delete;
    RemovalWidget& operator=(const RemovalWidget&) = delete;
    virtual ~RemovalWidget();

    RemovalListener* listener = nullptr;
};

class RemovalListener
{
  public:
    RemovalListener() = default;
    RemovalListener(const RemovalListener&) = delete;
    RemovalListener& operator=(const RemovalListener&) = delete;
    virtual void RemovalNotice(int id) { (void)id; }
    virtual ~RemovalListener();

    // Starts watching w (it leaves its old listener).
    void Attach(RemovalWidget* w);
    // Stops watching w (nothing when it is not watched by this listener).
    void Detach(RemovalWidget* w);

    std::set<RemovalWidget*> watched;
};
