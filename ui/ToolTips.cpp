#include "ui/ToolTips.h"

#include <QApplication>
#include <QEvent>
#include <QColor>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>


namespace {

// Relative luminance and contrast ratio as web accessibility measures them.
double Luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text this far from its background reads easily.
constexpr double ReadableContrast = 4.5;

void MakeReadable(QWidget& tip) {
    const QPalette platform = QToolTip::palette();
    QColor text = platform.color(QPalette::Active, QPalette::ToolTipText);
    QColor base = platform.color(QPalette::Active, QPalette::ToolTipBase);
    if (Contrast(text, base) < ReadableContrast) {
        text = Qt::black;
        base = QColor(0xff, 0xff, 0xe1);
    }
    QPalette palette = tip.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::ToolTipText, QPalette::WindowText, QPalette::Text})
            palette.setColor(group, role, text);
        for (QPalette::ColorRole role : {QPalette::ToolTipBase, QPalette::Window, QPalette::Base})
            palette.setColor(group, role, base);
    }
    // The change comes back as a palette change: then there is nothing left to set.
    if (palette != tip.palette()) tip.setPalette(palette);
}

const QString ColoursName = QStringLiteral("trovaskToolTipColours");

// Qt's tooltip is a label of its own class, shown after the style has
// polished it: colours set as it shows, or as its palette changes while
// shown, are the ones drawn.
class TToolTipColours : public QObject {
public:
    explicit TToolTipColours(QObject* application) : QObject(application) {
        setObjectName(ColoursName);
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool shownOrRecoloured = event->type() == QEvent::Show || event->type() == QEvent::PaletteChange;
        if (shownOrRecoloured && watched->inherits("QTipLabel")) MakeReadable(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void UseReadableToolTips() {
    if (!qApp || qApp->findChild<QObject*>(ColoursName, Qt::FindDirectChildrenOnly)) return;
    new TToolTipColours(qApp);
}
