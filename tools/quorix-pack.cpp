// quorix-pack: write, read and check puzzle pack files.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "PackLint.h"
#include "PackTool.h"
#ifdef QUORIX_HAVE_WORDNET
#include "WordNetLexicon.h"
#endif

namespace {

constexpr int kExitFaults = 1;
constexpr int kExitUsage = 2;

bool ReadWhole(const QString& path, std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

// Opens a pack to be read one line at a time: the whole of a damaged file never sits in memory.
bool OpenPack(const QString& path, std::ifstream& in) {
    const QByteArray name = QFile::encodeName(path);
    std::error_code error;
    if (std::filesystem::is_directory(name.constData(), error)) return false;
    in.open(name.constData(), std::ios::binary);
    return in.is_open();
}

// Reads a file named on the command line, saying so when it cannot.
bool ReadInput(const QString& path, std::string& bytes) {
    if (ReadWhole(path, bytes)) return true;
    std::cerr << "quorix-pack: cannot read " << path.toStdString() << "\n";
    return false;
}

int Usage(QCommandLineParser& parser, const QString& message) {
    std::cerr << "quorix-pack: " << message.toStdString() << "\n\n" << parser.helpText().toStdString();
    return kExitUsage;
}

int Report(const std::vector<std::string>& faults, std::ostream& out = std::cerr) {
    for (const auto& fault : faults) out << fault << "\n";
    return faults.empty() ? 0 : kExitFaults;
}

int Lint(const QStringList& files, bool strict) {
#ifdef QUORIX_HAVE_WORDNET
    std::vector<quorix::packtool::PackInput> packs;
    bool unreadable = false;
    for (const QString& file : files) {
        auto in = std::make_shared<std::ifstream>();
        if (!OpenPack(file, *in)) {
            std::cout << file.toStdString() << ":0: cannot be read\n";
            unreadable = true;
            continue;
        }
        packs.push_back({file.toStdString(), std::move(in)});
    }
    std::string error;
    auto lexicon = quorix::packtool::WordNetLexicon::Open(error);
    if (!lexicon) {
        std::cerr << "quorix-pack: " << error << "\n";
        return kExitUsage;
    }
    const auto report = quorix::packtool::Lint(*lexicon, packs);
    for (const auto& line : report.lines) std::cout << line << "\n";
    if (unreadable || report.failedCheck) return kExitFaults;
    return strict && report.warnings > 0 ? kExitFaults : 0;
#else
    (void)files;
    (void)strict;
    std::cerr << "quorix-pack: lint needs WordNet, which this build was made without. Install it\n"
                 "(sudo apt-get install wordnet-dev wordnet-base), then configure and build again.\n";
    return kExitUsage;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorix-pack"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes, reads and checks Quorix puzzle pack files.\n\n"
        "Commands:\n"
        "  encode PLAIN OUT.dat   turn decoded lines (header first) into a pack\n"
        "  decode PACK.dat        print the decoded lines of a pack\n"
        "  check PACK.dat...      report every record that cannot be played\n"
        "  lint [--strict] PACK.dat...\n"
        "                         check every link against WordNet, find rival answers and\n"
        "                         score each puzzle\n\n"
        "Run 'quorix-pack COMMAND --help' for one command."));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("encode, decode, check or lint"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(version)) parser.showVersion();

    const QStringList args = parser.positionalArguments();
    const QString command = args.isEmpty() ? QString() : args.first();
    if (command.isEmpty()) {
        if (parser.isSet(help)) parser.showHelp(0);
        return Usage(parser, parser.unknownOptionNames().isEmpty() ? QStringLiteral("no command given")
                                                                   : parser.errorText());
    }

    parser.clearPositionalArguments();
    if (command == QLatin1String("encode")) {
        parser.setApplicationDescription(QStringLiteral(
            "Encodes a plain pack: its lines (any line end), the header first, one puzzle record each."));
        parser.addPositionalArgument(QStringLiteral("encode"), QStringLiteral("the command"), QStringLiteral("encode"));
        parser.addPositionalArgument(QStringLiteral("PLAIN"), QStringLiteral("the decoded lines"));
        parser.addPositionalArgument(QStringLiteral("OUT.dat"), QStringLiteral("the pack file to write"));
    } else if (command == QLatin1String("decode")) {
        parser.setApplicationDescription(QStringLiteral("Prints the decoded lines of a pack, the header first."));
        parser.addPositionalArgument(QStringLiteral("decode"), QStringLiteral("the command"), QStringLiteral("decode"));
        parser.addPositionalArgument(QStringLiteral("PACK.dat"), QStringLiteral("the pack file to read"));
    } else if (command == QLatin1String("check")) {
        parser.setApplicationDescription(QStringLiteral(
            "Checks that every record of every pack can be played. Prints one line per fault,\n"
            "FILE:LINE: what is wrong, and exits with 1 when there is any."));
        parser.addPositionalArgument(QStringLiteral("check"), QStringLiteral("the command"), QStringLiteral("check"));
        parser.addPositionalArgument(QStringLiteral("PACK.dat"), QStringLiteral("pack files to check"),
                                     QStringLiteral("PACK.dat..."));
    } else if (command == QLatin1String("lint")) {
        parser.setApplicationDescription(QStringLiteral(
            "Checks every link of every pack against WordNet and scores each puzzle's difficulty.\n"
            "Prints FILE:LINE: lines: each puzzle's score, then every link WordNet does not confirm,\n"
            "every giveaway antonym, every link and every word used before (in any of the packs\n"
            "given), every middle line shorter than 3 characters, the rival answers WordNet gives\n"
            "for a middle line, and a puzzle without a turn of sense; it ends with the totals. A pack\n"
            "that fails 'check' is reported as 'check' reports it (exit 1). Warnings exit with 0,\n"
            "or with 1 under --strict."));
        parser.addPositionalArgument(QStringLiteral("lint"), QStringLiteral("the command"), QStringLiteral("lint"));
        parser.addPositionalArgument(QStringLiteral("PACK.dat"), QStringLiteral("pack files to lint"),
                                     QStringLiteral("PACK.dat..."));
    } else {
        return Usage(parser, QStringLiteral("unknown command '%1'").arg(command));
    }
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("exit with 1 on any warning"));
    if (command == QLatin1String("lint")) parser.addOption(strict);
    if (!parser.parse(QCoreApplication::arguments())) return Usage(parser, parser.errorText());
    if (parser.isSet(help)) parser.showHelp(0);
    const QStringList files = parser.positionalArguments().mid(1);

    if (command == QLatin1String("encode")) {
        if (files.size() != 2) return Usage(parser, QStringLiteral("encode takes PLAIN and OUT.dat"));
        std::string plain;
        if (!ReadInput(files[0], plain)) return kExitFaults;
        const auto result = quorix::packtool::Encode(plain, files[0].toStdString());
        if (!result.faults.empty()) return Report(result.faults);
        QFile out(files[1]);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(result.output.data(), static_cast<qint64>(result.output.size())) !=
                static_cast<qint64>(result.output.size()) ||
            !out.flush()) {
            std::cerr << "quorix-pack: cannot write " << files[1].toStdString() << "\n";
            return kExitFaults;
        }
        return 0;
    }
    if (command == QLatin1String("decode")) {
        if (files.size() != 1) return Usage(parser, QStringLiteral("decode takes one PACK.dat"));
        std::ifstream pack;
        if (!OpenPack(files[0], pack)) {
            std::cerr << "quorix-pack: cannot read " << files[0].toStdString() << "\n";
            return kExitFaults;
        }
        bool faulty = false;
        quorix::packtool::Decode(pack, files[0].toStdString(), std::cout, [&](const std::string& fault) {
            faulty = true;
            std::cerr << fault << "\n";
        });
        return faulty ? kExitFaults : 0;
    }
    if (command == QLatin1String("lint")) {
        if (files.isEmpty()) return Usage(parser, QStringLiteral("lint takes at least one PACK.dat"));
        return Lint(files, parser.isSet(strict));
    }
    if (files.isEmpty()) return Usage(parser, QStringLiteral("check takes at least one PACK.dat"));
    std::vector<std::string> faults;
    for (const QString& file : files) {
        std::ifstream pack;
        if (!OpenPack(file, pack)) {
            faults.push_back(file.toStdString() + ":0: cannot be read");
            continue;
        }
        for (auto& fault : quorix::packtool::Check(pack, file.toStdString())) faults.push_back(std::move(fault));
    }
    return Report(faults, std::cout);
}
