// The floor the game's start-up is measured against: a Qt Widgets program that shows one empty
// window of the intro window's size and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.setFixedSize(560, 362);
    window.show();
    return app.exec();
}
