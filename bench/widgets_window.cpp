// The start-up benchmark's second baseline: Qt's own controls of the kinds
// the main window is built of (menu bar, two pages, a group box with a list
// of four columns, check boxes and buttons, a progress bar, labels, a text
// view), at the main window's size, in the window font, without any of
// Trovask's code. What the program costs beyond this is its own.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include "ui/WindowFont.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setFont(WindowFont());
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About..."));
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    auto* pages = new QTabWidget(client);
    pages->setGeometry(8, 8, 721, 305);
    auto* general = new QWidget;
    pages->addTab(general, QStringLiteral("General"));
    auto* log = new QWidget;
    pages->addTab(log, QStringLiteral("Log"));
    (new QPlainTextEdit(log))->setGeometry(8, 32, 696, 220);

    auto* packages = new QGroupBox(QStringLiteral("Package(s)"), general);
    packages->setGeometry(8, 8, 697, 185);
    auto* list = new QTreeView(packages);
    list->setGeometry(8, 16, 681, 128);
    auto* rows = new QStandardItemModel(0, 4, list);
    rows->setHorizontalHeaderLabels({QStringLiteral("Package"), QStringLiteral("Export Type"),
                                     QStringLiteral("Export To"), QStringLiteral("Result")});
    list->setModel(rows);
    (new QCheckBox(QStringLiteral("All"), packages))->setGeometry(100, 158, 40, 17);
    (new QCheckBox(QStringLiteral("Selected"), packages))->setGeometry(144, 158, 70, 17);
    (new QPushButton(QStringLiteral("Select Package(s)"), packages))->setGeometry(584, 150, 105, 25);
    auto* activity = new QGroupBox(QStringLiteral("Current Activity"), general);
    activity->setGeometry(8, 200, 568, 41);
    new QLabel(activity);
    auto* actions = new QGroupBox(QStringLiteral("Actions"), general);
    actions->setGeometry(584, 200, 121, 41);
    (new QPushButton(QStringLiteral("Export"), actions))->setGeometry(16, 12, 89, 25);
    (new QProgressBar(general))->setGeometry(8, 248, 697, 17);

    window.resize(736, 316 + window.menuBar()->sizeHint().height());
    window.show();
    if (qEnvironmentVariableIsSet("TROVASK_QUIT_WHEN_IDLE")) QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}
