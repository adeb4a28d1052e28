// Input and close requests that arrive while a deferral lives wait for its
// end and then come in their order; everything else passes at once.
#include "ui/InputDeferral.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

#include "tests/support/GuiTestMain.h"

namespace {

// The first type Qt leaves to applications; here it stands for an event that is neither input nor
// a close request.
const QEvent::Type Custom = QEvent::User;

class TRecorder : public QWidget {
public:
    std::vector<QEvent::Type> Seen;

protected:
    // Notes only the types the test posts, so that events Qt sends by itself do not upset the
    // exact comparisons. Each event still goes on to QWidget.
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Close:
        case QEvent::Enter:
        case Custom:
            Seen.push_back(event->type());
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }
};

// Queues five events, held and passing ones mixed, to show that the passing ones overtake. The
// queue owns them, hence new without delete.
void PostEach(QObject* receiver) {
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(receiver, new QEvent(Custom));
    QCoreApplication::postEvent(receiver, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(receiver, new QEnterEvent(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1)));
    QCoreApplication::postEvent(receiver, new QCloseEvent);
}

TEST(InputDeferralTest, HoldsInputAndCloseRequestsUntilItEnds) {
    TRecorder window;
    // On the heap, so that it can be deleted while events for it are held.
    auto* gone = new TRecorder;
    {
        TInputDeferral deferral;
        PostEach(&window);
        PostEach(gone);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        EXPECT_EQ(window.Seen, std::vector<QEvent::Type>({Custom, QEvent::Enter}));
        delete gone; // what was held for it is dropped
    }
    // The end of the deferral delivers nothing by itself; the held events arrive with the next
    // processEvents, in the order they were posted.
    EXPECT_EQ(window.Seen, std::vector<QEvent::Type>({Custom, QEvent::Enter}));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Seen, std::vector<QEvent::Type>({Custom, QEvent::Enter, QEvent::KeyPress,
                                                      QEvent::MouseButtonPress, QEvent::Close}));
}

} // namespace
