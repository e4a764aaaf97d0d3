/*
 * Stores the one process-wide WidgetHost pointer behind a getter and a setter.
 */
#include "ui/widgets/WidgetHost.h"

namespace
{
WidgetHost* gWidgetHost = nullptr;
}

WidgetHost* GetWidgetHost()
{
    return gWidgetHost;
}

void SetWidgetHost(WidgetHost* host)
{
    gWidgetHost = host;
}
