#include "ui/ApplicationTitle.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

void SetApplicationTitle() {
    QApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));
    QApplication::setOrganizationName(QString::fromLatin1(ApplicationMaker));
    // Qt keeps its own settings (the file dialog's places and history) in the
    // program's folder, not in a QtProject.conf shared by every Qt program.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}
