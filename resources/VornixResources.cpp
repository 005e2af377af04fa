#include "VornixResources.h"

#include <QtGlobal>

void InitVornixResources()
{
    // Static linking may drop the resource objects' own start-up registration; this pins them.
    Q_INIT_RESOURCE(vornix_resources);
    Q_INIT_RESOURCE(vornix_qt_translation);
}
