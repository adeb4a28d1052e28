#include "ui/About.h"

#include "settings/TrovaskConstants.h"
#include "settings/ZelkConstants.h"

#include "ui/DefaultHandling.h"
#include "ui/EventHook.h"
#include "ui/QtText.h"
#include "ui/Resources.h"
#include "ui/WindowFont.h"

#include <QDesktopServices>
#include <QUrl>
#include <QGraphicsDropShadowEffect>

namespace {

void Colour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// White letters on the grey face of the window are hard to read; a dark edge
// beneath them keeps the colour and makes them legible.
void Outline(QLabel* label) {
    auto* edge = new QGraphicsDropShadowEffect(label);
    edge->setColor(QColor(0, 0, 0, 200));
    edge->setOffset(1, 1);
    edge->setBlurRadius(0);
    label->setGraphicsEffect(edge);
}

// The tagline's own face where it is installed; a decorative stand-in elsewhere.
QFont TaglineFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Dahaut"), QStringLiteral("Z003"), QStringLiteral("URW Chancery L"),
                      QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Serif")});
    font.setPixelSize(16);
    return font;
}

void SetAutoSizedText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : TModalForm(parent) {
    LoadTrovaskResources();
    setupUi(this);
    SetUpForm(*this, TFormKind::Dialog);
    setFixedSize(size());

    Label2->setFont(TaglineFont());
    Colour(Label2, Qt::red);
    Label2->adjustSize();
    for (QLabel* label : {lblVersion, lblCopyright}) label->setFont(PixelFont(QStringLiteral("Arial"), 11));
    for (QLabel* link : {frmURL, frmZelkURL}) {
        link->setFont(PixelFont(QStringLiteral("Arial"), 9));
        Colour(link, Qt::white);
        Outline(link);
    }

    IgnoreEscape(this);
    BindClick(frmURL, Handler(this, &TfrmAbout::frmURLClick));
    BindClick(frmZelkURL, Handler(this, &TfrmAbout::frmZelkURLClick));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    frmAboutOnCreate();
}

void TfrmAbout::frmAboutOnCreate() {
    SetAutoSizedText(lblVersion, QtText("Version " TROVASK_VERSION));
    SetAutoSizedText(lblCopyright, QtText(ZelkCopyright));
    SetAutoSizedText(frmURL, QtText(TrovaskWebPage));
    SetAutoSizedText(frmZelkURL, QtText(ZelkWebSite));
}

// A failure to open an address is not reported: the click simply shows nothing.
void TfrmAbout::frmURLClick() {
    QDesktopServices::openUrl(QUrl(QtText(TrovaskWebPage)));
}

void TfrmAbout::frmZelkURLClick() {
    QDesktopServices::openUrl(QUrl(QtText(ZelkWebSite)));
}
