#include <QApplication>
#include <cstdio>

#include "ScreenKit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quorix::screens::RegisterFonts();
    return 0;
}
