/*
 * Keeps the widget's listener pointer and the listener's watched set in step from both sides.
 */
#include "ui/widgets/RemovalWatch.h"

RemovalWidget::~RemovalWidget()
{
    if (listener)
        listener->watched.erase(this);
}

RemovalListener::~RemovalListener()
{
    for (RemovalWidget* w : watched)
        w->listener = nullptr;
}

void RemovalListener::Attach(RemovalWidget* w)
{
    if (!w || w->listener == this)
        return;
    // Leaving the old listener's set first keeps the widget in at most one set.
    if (w->listener)
        w->listener->watched.erase(w);
    w->listener = this;
    watched.insert(w);
}

void RemovalListener::Detach(RemovalWidget* w)
{
    if (!w || w->listener != this)
        return;
    watched.erase(w);
    w->listener = nullptr;
}
