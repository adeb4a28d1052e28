/*
 * Builds pixel-sized fonts whose family list starts with the requested face and goes on with
 * substitutes looked up by its name, which Qt tries in order.
 */
#include "ui/WindowFont.h"

#include <QStringList>

namespace {

struct TStandIns {
    const char* family;
    QFont::StyleHint kind;
    QStringList faces;
};

// Metric-compatible faces first, then faces of the same kind found on most systems.
const TStandIns& StandInsFor(const QString& family) {
    // Static, like the table, so the returned reference outlives the call.
    static const TStandIns sans{
        "", QFont::SansSerif, {"Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo", "Nimbus Sans"}};
    static const TStandIns table[] = {
        {"Courier New", QFont::Monospace, {"Liberation Mono", "Cousine", "Nimbus Mono PS", "DejaVu Sans Mono"}},
        {"Arial", QFont::SansSerif, {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"}},
    };
    for (const TStandIns& entry : table) {
        if (family.compare(QLatin1String(entry.family), Qt::CaseInsensitive) == 0) return entry;
    }
    // Any family without an entry ends here: "MS Sans Serif" tries itself, then "Microsoft Sans
    // Serif", then "Arial".
    return sans;
}

} // namespace

QFont PixelFont(const QString& family, int pixelHeight) {
    const TStandIns& standIns = StandInsFor(family);
    QFont font;
    font.setFamilies(QStringList{family} + standIns.faces);
    font.setStyleHint(standIns.kind);
    // A size in pixels, unlike one in points, does not vary with the screen's DPI.
    font.setPixelSize(pixelHeight);
    return font;
}

QFont WindowFont() { return PixelFont(QStringLiteral("MS Sans Serif"), 11); }
