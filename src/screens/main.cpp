#include <QApplication>

#include "ScreenKit.h"

// Stands in until the game engine is part of the build.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quorix::screens::RegisterFonts();
    return 0;
}
