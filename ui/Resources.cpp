#include "ui/Resources.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

// Outside any namespace: the resource's registration function is global.
static void RegisterResources() { Q_INIT_RESOURCE(trovask); }

void LoadTrovaskResources() {
    // A static library drops the compiled resources unless something calls them in.
    static const bool loaded = (RegisterResources(), true);
    (void)loaded;
}

namespace {

// The pictures are PNG, which Qt reads itself: asked to guess, it would load
// and ask every image plugin installed first.
void ReadAsPng(QImageReader& reader, const QString& name) {
    LoadTrovaskResources();
    reader.setFileName(QStringLiteral(":/trovask/") + name);
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

} // namespace

QImage TrovaskPicture(const QString& name) {
    QImageReader reader;
    ReadAsPng(reader, name);
    return reader.read();
}

QSize TrovaskPictureSize(const QString& name) {
    QImageReader reader;
    ReadAsPng(reader, name);
    return reader.size();
}

QIcon TrovaskIcon() {
    // The desktop picks the size it shows: a title bar's, a task switcher's, a scaled screen's.
    QIcon icon;
    for (const char* file : {"trovask-16.png", "trovask.png", "trovask-48.png", "trovask-64.png", "trovask-128.png"})
        icon.addPixmap(QPixmap::fromImage(TrovaskPicture(QLatin1String(file))));
    return icon;
}
