#include "ui/ApplicationTitle.h"

#include <QApplication>

void SetApplicationTitle() { QApplication::setApplicationName(QString::fromLatin1(ApplicationTitle)); }
