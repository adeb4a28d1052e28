#include "ui/About.h"

#include "settings/TrovaskConstants.h"
#include "settings/ZelkConstants.h"

#include "ui/DefaultHandling.h"
#include "ui/EventHook.h"
#include "ui/Resources.h"
#include "ui/WindowFont.h"

#include <QDesktopServices>
#include <QImage>
#include <QUrl>

namespace {

void Colour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The tagline's own face where it is installed; a decorative stand-in elsewhere.
QFont TaglineFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Dahaut"), QStringLiteral("Z003"), QStringLiteral("URW Chancery L"),
                      QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Serif")});
    font.setPixelSize(16);
    return font;
}

// A picture with a pixel of its own for each of the screen's: on a scaled
// screen it is made from file@2x, the image drawn at twice the size, rather
// than enlarged from file. Its size on the screen is that of file.
void ShowPicture(QLabel* picture, const QString& file) {
    const qreal scale = picture->devicePixelRatioF();
    const QSize onScreen = (QSizeF(TrovaskPictureSize(file)) * scale).toSize();
    QImage image = TrovaskPicture(scale > 1 ? QString(file).replace(QLatin1String(".png"), QLatin1String("@2x.png")) : file);
    if (image.size() != onScreen) {
        // Qt's smooth scaling crashes on an image with a colour table; it scales true colour.
        image = image.convertToFormat(QImage::Format_ARGB32)
                    .scaled(onScreen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image.setDevicePixelRatio(scale);
    picture->setPixmap(QPixmap::fromImage(image));
}

void SetAutoSizedText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : TModalForm(parent) {
    LoadTrovaskResources();
    UseWindowFont(*this);
    setupUi(this);
    SetUpForm(*this, TFormKind::Dialog);
    setFixedSize(size());

    ShowPicture(imgTrovask, QStringLiteral("trovask-logo.png"));
    ShowPicture(imgZelk, QStringLiteral("ostrelund-banner.png"));
    Label2->setFont(TaglineFont());
    Colour(Label2, Qt::red);
    Label2->adjustSize();
    for (QLabel* label : {lblVersion, lblCopyright}) label->setFont(PixelFont(QStringLiteral("Arial"), 11));
    // The links' colour is the desktop's own for links, drawn to be read on
    // its window face; white, the original's, can hardly be read there.
    for (QLabel* link : {frmURL, frmZelkURL}) {
        link->setFont(PixelFont(QStringLiteral("Arial"), 9));
        Colour(link, palette().color(QPalette::Link));
    }

    BindClick(frmURL, Handler(this, &TfrmAbout::frmURLClick));
    BindClick(frmZelkURL, Handler(this, &TfrmAbout::frmZelkURLClick));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    frmAboutOnCreate();
}

// The program's own texts are UTF-8 literals on every platform, unlike the
// system's text, which is in its code page (QtText).
void TfrmAbout::frmAboutOnCreate() {
    SetAutoSizedText(lblVersion, QString::fromUtf8("Version " TROVASK_VERSION));
    SetAutoSizedText(lblCopyright, QString::fromUtf8(ZelkCopyright));
    SetAutoSizedText(frmURL, QString::fromUtf8(TrovaskWebPage));
    SetAutoSizedText(frmZelkURL, QString::fromUtf8(ZelkWebSite));
}

// A failure to open an address is not reported: the click simply shows nothing.
void TfrmAbout::frmURLClick() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(TrovaskWebPage))); }

void TfrmAbout::frmZelkURLClick() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(ZelkWebSite))); }
