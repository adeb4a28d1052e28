#include "ui/Resources.h"

#include <QString>

// Outside any namespace: the resource's registration function is global.
static void RegisterResources() { Q_INIT_RESOURCE(trovask); }

void LoadTrovaskResources() {
    // A static library drops the compiled resources unless something calls them in.
    static const bool loaded = (RegisterResources(), true);
    (void)loaded;
}

QIcon TrovaskIcon() {
    LoadTrovaskResources();
    return QIcon(QStringLiteral(":/trovask/trovask.png"));
}
