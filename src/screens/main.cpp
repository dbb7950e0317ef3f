#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FileAccess.h"
#include "FileLayout.h"
#include "PackFile.h"
#include "QuitSignals.h"
#include "SettingsFileStore.h"
#include "Random.h"
#include "ScreenFlow.h"
#include "ScreenKit.h"
#include "SharedState.h"
#include "Text.h"

namespace {

// Until the application object stands, a missing display is Qt's fatal error, told over several
// lines and ended by an abort. The player gets one line and an error status instead.
bool g_starting = true;
QtMessageHandler g_defaultHandler = nullptr;

// A Wayland session without Qt's Wayland plugin would otherwise be told that there is no display.
bool WaylandWanted() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("wayland"));
}

bool WaylandPluginPresent() {
    QStringList folders;
    for (const QString& folder : QCoreApplication::libraryPaths()) folders << folder + QStringLiteral("/platforms");
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty()) folders << own;
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty()) return true;
    }
    return false;
}

void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_starting && type == QtFatalMsg) {
        std::fputs(WaylandWanted() && !WaylandPluginPresent()
                       ? "quorix: Qt's Wayland plugin is missing, so the game cannot open its windows on Wayland "
                         "(install qt6-wayland)\n"
                       : "quorix: no display to show the game on (is DISPLAY or WAYLAND_DISPLAY set?)\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    // The platform's own complaints before that fatal error would only repeat it.
    if (g_starting && QString::fromLatin1(context.category ? context.category : "").startsWith("qt.qpa")) return;
    if (g_defaultHandler) g_defaultHandler(type, context, message);
}

// The game the program plays, for the moments when it is ending without a window to ask in.
quorix::screens::ScreenFlow* g_flow = nullptr;

// Qt leaves through exit() when the X server goes, and the entry whose name is being typed and
// the settings would go with the windows: they are kept on the way out.
void KeepOnExit() {
    if (g_flow) g_flow->KeepWhatCannotBeAsked();
}

// Qt's Wayland plugin leaves without running any exit handler once the compositor has gone; its
// message just before is the last moment the game hears of it. That message may come from the
// plugin's reading thread, while the windows belong to the main thread, whose loop still runs:
// the main thread keeps the entry while this one waits for it, a bounded time.
// The main thread may hear the message itself too, and then leaves before it runs what the other
// thread asked of it: whichever thread hears it first, the main thread keeps the entry.
void KeepOnTheMainThread() {
    static bool kept = false;
    if (kept || !g_flow) return;
    kept = true;
    g_flow->KeepWhatCannotBeAsked();
}

void KeepBeforeLeaving() {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        KeepOnTheMainThread();
        return;
    }
    static std::atomic<bool> asked{false};
    if (asked.exchange(true)) return;
    auto kept = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [kept] {
            KeepOnTheMainThread();
            kept->release();
        },
        Qt::QueuedConnection);
    kept->tryAcquire(1, 3000);
}

void RunningMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_flow && (type == QtWarningMsg || type == QtFatalMsg) &&
        message.startsWith(QLatin1String("The Wayland connection"))) {
        KeepBeforeLeaving();
    }
    if (g_defaultHandler) g_defaultHandler(type, context, message);
}

void Describe() {
    QCoreApplication::setApplicationName(QStringLiteral("quorix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));
}

// Every option of the game's command line; the result of parsing is read from the same struct.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    // Further options go here, read in main() after parsing.
    QCommandLineOption relationMarks{
        QStringLiteral("relation-marks"),
        QStringLiteral("Mark every line with its relation: = for a synonym, a struck-through = for an antonym.")};

    CommandLine() {
        parser.addOption(relationMarks);
        parser.setApplicationDescription(QStringLiteral(
            "Quorix, a word puzzle: work down a chain of synonyms and antonyms.\n\n"
            "Packs are read beside the program or from the installed and per-user data folders;\n"
            "see quorix(6)."));
    }
};

// The window-system options that the application object takes out of the command line itself;
// until it does, the parser sees them as unknown. Each may be written with one dash or two.
bool IsWindowSystemOption(const QString& name) {
    static const QStringList kNames{
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),          QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("title"),              QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),            QStringLiteral("reverse"),            QStringLiteral("session"),
        QStringLiteral("testability"),     QStringLiteral("qmljsdebugger"),      QStringLiteral("style"),
        QStringLiteral("stylesheet"),      QStringLiteral("widgetcount"),        QStringLiteral("display"),
        QStringLiteral("name"),            QStringLiteral("nograb"),             QStringLiteral("dograb"),
        QStringLiteral("visual"),          QStringLiteral("sync")};
    return kNames.contains(name);
}

int PrintAndLeave(const QString& text, FILE* stream, int status) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    return status;
}

int UsageError(const CommandLine& line, const QString& error) {
    return PrintAndLeave(QStringLiteral("quorix: %1\n\n%2").arg(error, line.parser.helpText()), stderr, 2);
}

int ArgumentError(const CommandLine& line) {
    return PrintAndLeave(
        QStringLiteral("quorix: the game takes no file or other argument\n\n%1").arg(line.parser.helpText()), stderr,
        2);
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

quorix::LayoutEnvironment Environment() {
    // Folder names are bytes, as the file system holds them.
    return {qgetenv("HOME").toStdString(), qgetenv("XDG_DATA_HOME").toStdString(), qgetenv("XDG_DATA_DIRS").toStdString(),
            qgetenv("XDG_CONFIG_HOME").toStdString()};
}

}  // namespace

int main(int argc, char** argv) {
    quorix::IgnoreWriteSignals();
    Describe();
    // Help and version need no display: they are answered before any window system is opened.
    // Anything the parser does not know may be one of Qt's own window-system options (-platform,
    // -style): the application object takes those out, so the line is read again after it.
    CommandLine line;
    // "-platform" is one word, as Qt reads it, not the letters p, l, a...
    line.parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const bool parsed = line.parser.parse(ArgumentsOf(argc, argv));
    if (line.parser.isSet(line.help) || line.parser.isSet(QStringLiteral("help-all")) ||
        line.parser.isSet(line.version)) {
        QCoreApplication core(argc, argv);
        line.parser.process(core);  // prints what was asked for and ends the program
    }
    // A mistyped option is a usage error whether or not there is a display to open.
    QStringList unknown = line.parser.unknownOptionNames();
    unknown.removeIf(IsWindowSystemOption);
    if (!parsed && (unknown.size() > 0 || line.parser.unknownOptionNames().isEmpty())) {
        QCoreApplication core(argc, argv);  // for the program's name in the usage text
        // Qt's own options are not the mistake: only the others are named.
        const QString error = unknown.isEmpty() ? line.parser.errorText()
                              : unknown.size() == 1
                                  ? QStringLiteral("Unknown option '%1'.").arg(unknown.first())
                                  : QStringLiteral("Unknown options: %1.").arg(unknown.join(QStringLiteral(", ")));
        return UsageError(line, error);
    }
    if (parsed && !line.parser.positionalArguments().isEmpty()) {
        QCoreApplication core(argc, argv);
        return ArgumentError(line);
    }

    g_defaultHandler = qInstallMessageHandler(StartUpMessages);
    QApplication app(argc, argv);
    g_starting = false;
    qInstallMessageHandler(RunningMessages);
    // A Wayland desktop finds the window's icon and name through the desktop entry of this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORIX_APP_ID));

    if (!parsed && !line.parser.parse(QCoreApplication::arguments())) return UsageError(line, line.parser.errorText());
    if (!line.parser.positionalArguments().isEmpty()) return ArgumentError(line);

    // The flow ends the program when its last window closes, not Qt: Play Game closes the intro
    // window, the only one open, just before the game window opens.
    QApplication::setQuitOnLastWindowClosed(false);
    quorix::screens::RegisterFonts();

    // File names are bytes in the file system's own encoding, not the single bytes of the texts.
    const std::string programFolder =
        quorix::WithTrailingSeparator(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const quorix::FileLayout layout = quorix::FindFileLayout(programFolder, Environment());
    quorix::SharedState state;
    state.RelationMarks = line.parser.isSet(line.relationMarks);
    quorix::SettingsFileStore store(layout.SettingsPath);
    quorix::screens::QtDialogs dialogs;
    quorix::RandomSource random;  // seeded from the clock by the game window's first activation

    quorix::screens::ScreenFlow flow(state, layout, store, dialogs, random);
    QObject::connect(&flow, &quorix::screens::ScreenFlow::Finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A logout, kill or Ctrl+C ends the game as Quit does: the Hall of Fame and the settings are
    // kept, the windows closed, and the exit status is 0.
    const quorix::QuitSignals quitSignals([&flow](int) { flow.EndSession(); });
#ifndef QT_NO_SESSIONMANAGER
    // The session manager asks at every checkpoint, and a logout may yet be cancelled: the game
    // saves and plays on. The session's real end comes as aboutToQuit.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &flow,
                     [&flow](QSessionManager&) { flow.SaveCheckpoint(); });
#endif
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &flow, &quorix::screens::ScreenFlow::EndSession);
    g_flow = &flow;
    std::atexit(KeepOnExit);
    flow.Start();
    // Nothing is saved after the loop: the Quit saved and told, and what it told as left as it
    // was stays so.
    const int status = app.exec();
    g_flow = nullptr;
    return status;
}
