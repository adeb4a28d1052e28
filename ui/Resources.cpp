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
    // The desktop picks the size it shows: a title bar's, a task switcher's, a scaled screen's.
    QIcon icon;
    for (const char* file : {"trovask-16.png", "trovask.png", "trovask-48.png", "trovask-64.png", "trovask-128.png"})
        icon.addFile(QStringLiteral(":/trovask/") + QLatin1String(file));
    return icon;
}
