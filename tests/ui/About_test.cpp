/*
 * Checks the about box: its texts and their places, its fixed size, its pictures at the screen's
 * scale, its links and its keys. Each test gets a new form and a recorder that receives http and
 * https addresses in the browser's place. Tests that show the box modally hand WhenModalShown
 * their clicks or keys before they call ShowModal, which returns its result once the box is
 * closed.
 */
#include "ui/About.h"

#include "tests/support/GuiTestMain.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/UrlRecorder.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QTest>
#include <QUrl>

#include <vector>

namespace {

// The handlers are registered for as long as one test runs. The destructor's body runs before the
// members are destroyed, so both schemes are released while FBrowser still exists. Qt calls the
// handler by the name "Open", so that name must match a method the recorder exposes to Qt.
class AboutTest : public ::testing::Test {
protected:
    AboutTest() {
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &FBrowser, "Open");
    }
    ~AboutTest() override {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    }

    TUrlRecorder FBrowser;
    // Refers to the recorder's own list, so clearing it clears what was recorded. It must stay
    // declared after FBrowser, as members are initialised in order of declaration.
    std::vector<QUrl>& FOpened = FBrowser.FOpened;
    TfrmAbout FForm;
};

TEST_F(AboutTest, ShowsItsTextsAtTheirPlacesEachWideEnoughForItsText) {
    struct TCase {
        QLabel* label;
        QString text;
        QPoint at;
    };
    const std::vector<TCase> cases{
        {FForm.Label2, "For UnrealTournament", {112, 104}},
        {FForm.lblVersion, "Version 1.0.0", {80, 128}},
        {FForm.lblCopyright, QString::fromUtf8("Copyright \u00A9 2026 Ostrelund"), {80, 144}},
        {FForm.frmURL, "https://trovask.example.org/", {72, 184}},
        {FForm.frmZelkURL, "https://ostrelund.example.org/", {72, 200}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label->objectName().toStdString());
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->pos(), c.at);
        // Measured in the label's own font, since the labels differ in size; a narrower label
        // would cut its text off.
        EXPECT_GE(c.label->width(), QFontMetrics(c.label->font()).horizontalAdvance(c.text)) << "clipped";
    }
    EXPECT_EQ(FForm.windowTitle(), "About Trovask");
    EXPECT_EQ(FForm.btnOK->text(), "OK");
    EXPECT_EQ(FForm.Label2->font().pixelSize(), 16);
    EXPECT_EQ(FForm.Label2->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(FForm.frmURL->font().pixelSize(), 9);
}

TEST_F(AboutTest, IsAFixedWindowWithItsPicturesAtTheirOwnSize) {
    EXPECT_EQ(FForm.size(), QSize(317, 271));
    // Equal limits leave the user no room to resize the window.
    EXPECT_EQ(FForm.minimumSize(), FForm.maximumSize());
    EXPECT_FALSE(FForm.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Pixels divided by the pixmap's ratio: at scale 2 a pixmap of 420 by 200 pixels still counts
    // as 210 by 100.
    EXPECT_EQ(FForm.imgTrovask->pixmap().deviceIndependentSize().toSize(), QSize(210, 100));
    EXPECT_EQ(FForm.imgZelk->pixmap().deviceIndependentSize().toSize(), QSize(39, 238));
    EXPECT_FALSE(FForm.imgTrovask->hasScaledContents());
    // The tagline lies over the picture's lower edge: later in the stacking order, no background of its own.
    const QObjectList& order = FForm.children();
    EXPECT_GT(order.indexOf(FForm.Label2), order.indexOf(FForm.imgTrovask));
    EXPECT_TRUE(FForm.Label2->geometry().intersects(FForm.imgTrovask->geometry()));
    EXPECT_FALSE(FForm.Label2->autoFillBackground());
}

// The pictures have a pixel of their own for each pixel of the screen, at
// any scale; at twice the size they are the images drawn for it, not
// enlarged ones. CTest runs this suite also at the scales 1.25, 1.5 and 2.
TEST_F(AboutTest, PicturesAreDrawnForTheScreensScale) {
    const qreal scale = FForm.devicePixelRatioF();
    const std::vector<std::pair<QLabel*, QString>> pictures{{FForm.imgTrovask, ":/trovask/trovask-logo"},
                                                            {FForm.imgZelk, ":/trovask/ostrelund-banner"}};
    for (const auto& [picture, file] : pictures) {
        SCOPED_TRACE(file.toStdString());
        const QPixmap shown = picture->pixmap();
        EXPECT_EQ(shown.devicePixelRatio(), scale);
        // Fractions are rounded: a picture 39 pixels wide at scale 1.25 comes to 48.75 and must be
        // shown with 49.
        EXPECT_EQ(shown.size(), (QSizeF(QImage(file + ".png").size()) * scale).toSize());
        // Only scales 1 and 2 have a file to compare pixel by pixel; at 1.25 and 1.5 the size
        // alone is checked. Both sides are converted to one format, so that a different storage
        // format does not count as a different picture.
        const QImage drawnFor = QImage(file + (scale == 2 ? "@2x.png" : ".png")).convertToFormat(QImage::Format_ARGB32);
        if (scale == 1 || scale == 2) {
            EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32), drawnFor);
        }
    }
}

TEST_F(AboutTest, ALinkClickOpensItsAddressAndLeavesTheBoxOpen) {
    const std::vector<std::pair<QLabel*, QUrl>> links{
        {FForm.frmURL, QUrl("https://trovask.example.org/")},
        {FForm.frmZelkURL, QUrl("https://ostrelund.example.org/")},
    };
    for (const auto& [link, address] : links) {
        SCOPED_TRACE(address.toString().toStdString());
        FOpened.clear();
        // Starts false, so the check after ShowModal also fails if the clicks were never made.
        bool openAfterClick = false;
        WhenModalShown<TfrmAbout>([&, link = link](TfrmAbout* form) {
            QTest::mouseClick(link, Qt::LeftButton);
            // The right click must open nothing: the list is expected to hold the address once.
            QTest::mouseClick(link, Qt::RightButton);
            openAfterClick = form->isVisible();
            form->btnOK->click();
        });
        EXPECT_EQ(FForm.ShowModal(), 1);
        EXPECT_TRUE(openAfterClick);
        EXPECT_EQ(FOpened, std::vector<QUrl>{address});
    }
}

// Enter presses OK; Esc closes the box as its close box does.
TEST_F(AboutTest, EnterClosesItWithOkAndEscClosesIt) {
    // The results ShowModal must return: 1 as for a click on OK, and 2 for Esc, which is not
    // QDialog::Rejected (0).
    const std::vector<std::pair<Qt::Key, int>> keys{{Qt::Key_Return, 1}, {Qt::Key_Escape, 2}};
    for (const auto& [key, result] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        WhenModalShown<TfrmAbout>([key = key](TfrmAbout* form) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            EXPECT_EQ(form->focusWidget(), form->btnOK);
            QTest::keyClick(form->focusWidget(), key);
            // Without this a key that fails to close the box would leave ShowModal waiting for
            // ever; the failure is recorded first, then the box is closed.
            if (form->isVisible()) {
                ADD_FAILURE() << "the box stayed open";
                form->reject();
            }
        });
        EXPECT_EQ(FForm.ShowModal(), result);
    }
    EXPECT_TRUE(FOpened.empty());
}

} // namespace
