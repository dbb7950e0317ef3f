#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FileAccess.h"
#include "PackFile.h"
#include "QtSettingsStore.h"
#include "Random.h"
#include "ScreenFlow.h"
#include "ScreenKit.h"
#include "SharedState.h"

namespace {

// Until the application object stands, a missing display is Qt's fatal error, told over several
// lines and ended by an abort. The player gets one line and an error status instead.
bool g_starting = true;
QtMessageHandler g_defaultHandler = nullptr;

void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_starting && type == QtFatalMsg) {
        std::fputs("quorix: no display to show the game on (is DISPLAY or WAYLAND_DISPLAY set?)\n", stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    // The platform's own complaints before that fatal error would only repeat it.
    if (g_starting && QString::fromLatin1(context.category ? context.category : "").startsWith("qt.qpa")) return;
    if (g_defaultHandler) g_defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    quorix::IgnoreFileSizeSignal();
    g_defaultHandler = qInstallMessageHandler(StartUpMessages);
    QApplication app(argc, argv);
    g_starting = false;
    qInstallMessageHandler(g_defaultHandler);

    // The flow ends the program when its last window closes, not Qt: Play Game closes the intro
    // window, the only one open, just before the game window opens.
    QApplication::setQuitOnLastWindowClosed(false);
    quorix::screens::RegisterFonts();

    // File names are bytes in the file system's own encoding, not the single bytes of the texts.
    const std::string programFolder =
        quorix::AddBackslash(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    quorix::SharedState state;
    quorix::QtSettingsStore store;
    quorix::screens::QtDialogs dialogs;
    quorix::RandomSource random;  // seeded from the clock by the game window's first activation

    quorix::screens::ScreenFlow flow(state, programFolder, store, dialogs, random);
    QObject::connect(&flow, &quorix::screens::ScreenFlow::Finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    flow.Start();
    const int status = app.exec();
    store.Sync();
    return status;
}
