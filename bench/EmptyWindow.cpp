// The floor the game's start-up is measured against: a Qt Widgets program that shows one empty
// window of the intro window's size and does nothing else. With "--text" the window also shows
// one line of text, which is what any program that shows text pays for its fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.setFixedSize(560, 362);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* line = new QLabel(QStringLiteral("Welcome to the Quorix Word Puzzle Game!"), &window);
        line->move(40, 40);
    }
    window.show();
    return app.exec();
}
