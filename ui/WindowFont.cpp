#include "ui/WindowFont.h"

#include <QStringList>

QFont PixelFont(const QString& family, int pixelHeight) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
    font.setPixelSize(pixelHeight);
    return font;
}

QFont WindowFont() { return PixelFont(QStringLiteral("MS Sans Serif"), 11); }
