#pragma once

// Takes the addresses the desktop would open, for the widget tests: set as
// QDesktopServices' handler of a scheme with the method "Open". Compiled
// into each widget test, so that the support library stays free of Qt.
#include <QObject>
#include <QUrl>

#include <vector>

class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> FOpened;
public slots:
    void Open(const QUrl& url) { FOpened.push_back(url); }
};
