// quorix-pack: write, read and check puzzle pack files.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/stat.h>

#include "FileAccess.h"
#include "PackGenerator.h"
#include "PuzzleRecord.h"
#include "PackLint.h"
#include "PackTool.h"
#include "SafeSave.h"
#include "SharedState.h"
#ifdef QUORIX_HAVE_WORDNET
#include "StandardLexicon.h"
#endif

namespace {

// For faults found in a pack, an input that cannot be read, an output that cannot be written, or
// fewer puzzles than asked.
constexpr int kExitFaults = 1;
// For a wrong command line, and also when the lexicon's sources cannot be opened or the build has
// no WordNet.
constexpr int kExitUsage = 2;

// Opens a file named on the command line to be read one line at a time: the whole of a damaged
// file never sits in memory. Answers why it cannot be read.
std::error_code OpenInput(const QString& path, std::ifstream& in) {
    // The name goes to the system in the file system's own encoding, not as the UTF-8 that the
    // messages use.
    const QByteArray name = QFile::encodeName(path);
    std::error_code error;
    // On Linux a directory can be opened for reading and fails only at the first read, so it is
    // told apart beforehand. `error` only keeps the call from throwing: a missing file falls
    // through to the open below, which gives the reason.
    if (std::filesystem::is_directory(name.constData(), error)) return std::make_error_code(std::errc::is_a_directory);
    // The stream reports only that it failed; the reason is taken from errno, which must not hold
    // one left by an earlier call.
    errno = 0;
    in.open(name.constData(), std::ios::binary);
    if (in.is_open()) return {};
    return errno != 0 ? quorix::LastSystemError() : std::make_error_code(std::errc::io_error);
}

std::string Because(const std::error_code& error) { return ": " + error.message(); }

// A full disk or a closed pipe behind standard output must not pass for a decoded pack or a
// clean report: the stream only says so once it is flushed.
int FinishOutput(int status) {
    // Cleared so that a reason told below comes from this flush and not from an older call.
    errno = 0;
    std::cout.flush();
    // A write that failed earlier leaves the stream in its failed state, so that is caught here
    // too, though errno may then have no reason to give.
    if (std::cout) return status;
    const int reason = errno;
    std::cerr << "quorix-pack: cannot write the output"
              << (reason != 0 ? Because(std::error_code(reason, std::generic_category())) : std::string())
              << "\n";
    // Replaces the caller's status: even a run that found nothing wrong ends with 1 when its
    // output was lost.
    return kExitFaults;
}

// Only prints and returns the status; the caller has to return it in turn to end the program.
int Usage(QCommandLineParser& parser, const QString& message) {
    std::cerr << "quorix-pack: " << message.toStdString() << "\n\n" << parser.helpText().toStdString();
    return kExitUsage;
}

// Prints the faults in the order given and turns them into the exit status: 0 for an empty list, 1
// otherwise.
int Report(const std::vector<std::string>& faults) {
    for (const auto& fault : faults) std::cerr << fault << "\n";
    return faults.empty() ? 0 : kExitFaults;
}

// A pack that cannot be opened is reported and left out, and the others are still linted; the exit
// status remembers it. The report goes to standard output, which the caller flushes and checks
// through FinishOutput.
int Lint(const QStringList& files, bool strict) {
#ifdef QUORIX_HAVE_WORDNET
    std::vector<quorix::packtool::PackInput> packs;
    bool unreadable = false;
    for (const QString& file : files) {
        // The stream is opened here but read only by the lint further down, so it is shared with
        // the pack's entry and outlives this loop.
        auto in = std::make_shared<std::ifstream>();
        if (const auto error = OpenInput(file, *in)) {
            std::cerr << file.toStdString() << ":0: cannot be read" << Because(error) << "\n";
            unreadable = true;
            continue;
        }
        packs.push_back({file.toStdString(), std::move(in)});
    }
    std::string error;
    auto lexicon = quorix::packtool::OpenLexicon(error);
    if (!lexicon) {
        std::cerr << "quorix-pack: " << error << "\n";
        // Comes before the check of `unreadable`, so a missing lexicon gives 2 even when a pack
        // could not be read either.
        return kExitUsage;
    }
    const auto report = quorix::packtool::Lint(*lexicon, packs);
    for (const auto& line : report.lines) std::cout << line << "\n";
    // These give 1 with or without --strict; warnings count only after them. Three warnings and
    // nothing else end with 0, or with 1 under --strict.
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

// Writes `bytes` whole or not at all: a failed write leaves the old file as it was, and a link
// at the name is replaced, never written through.
int WriteWhole(const QString& name, std::string_view bytes) {
    const std::string outPath = QFile::encodeName(name).toStdString();
    struct stat old {};
    // lstat looks at the name itself: a link there is not a regular file, so the mode of what it
    // points to is not carried over. The same goes for a name that does not exist yet.
    const bool keepMode = ::lstat(outPath.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (const auto error = quorix::WriteFileWhole(outPath, bytes, keepMode ? std::optional<mode_t>(old.st_mode) : std::nullopt)) {
        std::cerr << "quorix-pack: cannot write " << outPath << Because(error) << "\n";
        return kExitFaults;
    }
    return 0;
}


// What main reads from the command line for Generate, which adds the avoided words and the
// progress callback to `options` itself.
struct GenerateArgs {
    quorix::packtool::GenerateOptions options;
    bool explain = false;
    QStringList avoid;
    QString out;
};

// Reads the packs to avoid, then the start words, then the lexicon, and only then searches, so a
// bad input ends the run before the long part. The output file is touched last, once there is
// something to write.
int Generate(GenerateArgs& args) {
#ifdef QUORIX_HAVE_WORDNET
    for (const QString& file : args.avoid) {
        std::ifstream in;
        if (const auto error = OpenInput(file, in)) {
            std::cerr << "quorix-pack: cannot read " << file.toStdString() << Because(error) << "\n";
            return kExitFaults;
        }
        std::vector<std::string> faults;
        const auto words = quorix::packtool::PackWords(in, file.toStdString(), faults);
        // One faulty pack stops the run: going on with only part of its words could propose a word
        // it already uses.
        if (!faults.empty()) return Report(faults);
        // The words of all the packs given gather in one set, so a word in several of them is no
        // trouble.
        args.options.avoid.insert(words.begin(), words.end());
    }
    std::string error;
    // The same paths serve the start words and the lexicon, so both draw on the same word lists.
    const quorix::packtool::LexiconFiles sources;
    std::vector<std::string> starts;
    if (!quorix::packtool::ReadStartWords(sources.wordLists, starts, error)) {
        std::cerr << "quorix-pack: " << error << "\n";
        return kExitUsage;
    }
    auto lexicon = quorix::packtool::OpenLexicon(error, sources);
    if (!lexicon) {
        std::cerr << "quorix-pack: " << error << "\n";
        return kExitUsage;
    }
    const int wanted = args.options.count;
    // `wanted` is captured by value because the callback is kept in the caller's options, which
    // outlive this function's locals.
    args.options.progress = [wanted](long candidates, int proposals) {
        std::cerr << "quorix-pack: " << proposals << " of " << wanted << " puzzles, " << candidates << " candidates\n";
    };
    const auto result = quorix::packtool::Generate(*lexicon, starts, args.options);
    // The counts go to standard error, so that standard output holds nothing but the explanations.
    std::cerr << "quorix-pack: " << result.proposals.size() << " puzzles from " << result.candidates << " candidates ("
              << result.judged << " judged)\n";
    // Proposals are numbered from 1, in the order in which they are written to the file below.
    if (args.explain)
        for (std::size_t i = 0; i < result.proposals.size(); ++i)
            std::cout << quorix::packtool::Explain(result.proposals[i], static_cast<int>(i) + 1);
    // Returning before the write leaves a file already at that name as it was.
    if (result.proposals.empty()) {
        std::cerr << "quorix-pack: no chain found; " << args.out.toStdString() << " is not written\n";
        return kExitFaults;
    }
    if (const int failed = WriteWhole(args.out, quorix::packtool::PackText(result.proposals))) return failed;
    // Checked after the write, so what was found is kept: with 12 puzzles found of 30 asked, the
    // file holds the 12 and the exit status is 1.
    if (static_cast<int>(result.proposals.size()) < wanted) {
        std::cerr << "quorix-pack: only " << result.proposals.size() << " of " << wanted << " puzzles found\n";
        return kExitFaults;
    }
    return 0;
#else
    (void)args;
    std::cerr << "quorix-pack: generate needs WordNet, which this build was made without. Install it\n"
                 "(sudo apt-get install wordnet-dev wordnet-base), then configure and build again.\n";
    return kExitUsage;
#endif
}

}  // namespace

// The command line is parsed twice, because the options allowed depend on the command. The first
// pass only finds the command; its own arguments and options are then declared, and the second
// pass is the one whose errors count. Each command's branch checks its number of files and returns
// the exit status, and check, the last one left, has no branch of its own.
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
        "                         score each puzzle\n"
        "  generate [--seed N] [--count N] [--lines MIN-MAX] [--explain] [--avoid PACK.dat]... OUT.txt\n"
        "                         propose puzzles that lint passes, in the plain form\n\n"
        "Run 'quorix-pack COMMAND --help' for one command."));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("encode, decode, check, lint or generate"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // The result is ignored, as the options of a command are still unknown here. Their values then
    // count as plain arguments: in "generate --seed 5 OUT.txt" the first one is still "generate",
    // but in "--seed 5 generate OUT.txt" it is "5", which is refused as an unknown command. So
    // options that take a value belong after the command.
    parser.parse(QCoreApplication::arguments());
    // showVersion ends the program, whatever else the command line holds.
    if (parser.isSet(version)) parser.showVersion();

    const QStringList args = parser.positionalArguments();
    const QString command = args.isEmpty() ? QString() : args.first();
    if (command.isEmpty()) {
        // General help, for --help without a command; with one, help waits until that command's
        // own arguments and options are declared.
        if (parser.isSet(help)) parser.showHelp(0);
        // With no command but an unknown option, naming that option tells more than the missing
        // command would.
        return Usage(parser, parser.unknownOptionNames().isEmpty() ? QStringLiteral("no command given")
                                                                   : parser.errorText());
    }

    // Drops the general "command" entry, so that the help shows only the arguments of the chosen
    // command. These entries are text for the help and enforce nothing: the number of files is
    // checked in each branch below.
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
            "Checks that every record of every pack can be played. Prints one line per fault to\n"
            "standard error, FILE:LINE: what is wrong, and exits with 1 when there is any."));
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
    } else if (command == QLatin1String("generate")) {
        parser.setApplicationDescription(QStringLiteral(
            "Searches lint's sources for chains that 'lint --strict' passes and writes them to OUT.txt in the\n"
            "plain form that 'encode' takes, the easiest first by lint's score. The words are familiar\n"
            "ones (SCOWL's lists up to size 50, or two such words), no word (nor a word of its stem) is\n"
            "in two puzzles or in a pack given with --avoid, and the same seed always gives the same\n"
            "file. Progress goes to\n"
            "standard error. Exits with 1 when fewer puzzles than asked were found (those found are\n"
            "written all the same), with 2 on a usage error."));
        parser.addPositionalArgument(QStringLiteral("generate"), QStringLiteral("the command"), QStringLiteral("generate"));
        parser.addPositionalArgument(QStringLiteral("OUT.txt"), QStringLiteral("the plain pack to write"));
    } else {
        // Reached with --help as well, since there is no help to show for a command that does not
        // exist.
        return Usage(parser, QStringLiteral("unknown command '%1'").arg(command));
    }
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("exit with 1 on any warning"));
    // Added for lint alone, so that --strict with another command is an unknown option and a usage
    // error.
    if (command == QLatin1String("lint")) parser.addOption(strict);
    // The defaults live in the options, so value() gives "1", "30" and "4-6" when nothing is set,
    // and these go through the same checks as a user's values.
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("the search's seed (default 1)"), QStringLiteral("N"),
                                  QStringLiteral("1"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("how many puzzles (default 30)"), QStringLiteral("N"),
                                   QStringLiteral("30"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("lines per puzzle, 3 to 8 (default 4-6)"),
                                   QStringLiteral("MIN-MAX"), QStringLiteral("4-6"));
    const QCommandLineOption explain(QStringLiteral("explain"),
                                     QStringLiteral("print each proposal's links and senses, its turns, its score and the near-rivals it beat"));
    const QCommandLineOption avoid(QStringLiteral("avoid"), QStringLiteral("use no word of this pack (may be repeated)"),
                                   QStringLiteral("PACK.dat"));
    if (command == QLatin1String("generate")) parser.addOptions({seed, count, lines, explain, avoid});
    // Refuses unknown options and missing values. It comes before the help, so a wrong option next
    // to --help is reported as an error.
    if (!parser.parse(QCoreApplication::arguments())) return Usage(parser, parser.errorText());
    // showHelp ends the program, so nothing below runs and no file is opened.
    if (parser.isSet(help)) parser.showHelp(0);
    // The first argument is the command itself; the rest are its files.
    const QStringList files = parser.positionalArguments().mid(1);

    if (command == QLatin1String("encode")) {
        if (files.size() != 2) return Usage(parser, QStringLiteral("encode takes PLAIN and OUT.dat"));
        std::ifstream plain;
        if (const auto error = OpenInput(files[0], plain)) {
            std::cerr << "quorix-pack: cannot read " << files[0].toStdString() << Because(error) << "\n";
            return kExitFaults;
        }
        // Written whole or not at all: a failed encode leaves the old pack as it was, and a link
        // at the output's name is replaced, never written through.
        const std::string outPath = QFile::encodeName(files[1]).toStdString();
        quorix::WholeFileWriter out;
        // Holds the first write error of the whole run. A failure here does not stop the encoding:
        // later writes are skipped, but the plain file is still checked to its end and its faults
        // are told.
        std::error_code writeError = out.Open(outPath);
        const auto faults = quorix::packtool::Encode(plain, files[0].toStdString(), [&](std::string_view line) {
            if (!writeError) writeError = out.Write(line);
        });
        // Returns before Commit, so faults in the plain file leave the old pack in place, and they
        // are reported ahead of any write error.
        if (!faults.empty()) return Report(faults);
        struct stat old {};
        // As in WriteWhole, only a regular file at the name passes on its mode; a link or a new
        // name passes none.
        const bool keepMode = ::lstat(outPath.c_str(), &old) == 0 && S_ISREG(old.st_mode);
        if (!writeError) writeError = out.Commit(keepMode ? std::optional<mode_t>(old.st_mode) : std::nullopt);
        if (writeError) {
            std::cerr << "quorix-pack: cannot write " << outPath << Because(writeError) << "\n";
            return kExitFaults;
        }
        return 0;
    }
    if (command == QLatin1String("decode")) {
        if (files.size() != 1) return Usage(parser, QStringLiteral("decode takes one PACK.dat"));
        std::ifstream pack;
        if (const auto error = OpenInput(files[0], pack)) {
            std::cerr << "quorix-pack: cannot read " << files[0].toStdString() << Because(error) << "\n";
            return kExitFaults;
        }
        bool faulty = false;
        // Faults are printed as they are met, and the callback also remembers that there was one,
        // so the lines reach standard output and the exit status is still 1.
        quorix::packtool::Decode(pack, files[0].toStdString(), std::cout, [&](const std::string& fault) {
            faulty = true;
            std::cerr << fault << "\n";
        });
        return FinishOutput(faulty ? kExitFaults : 0);
    }
    if (command == QLatin1String("generate")) {
        if (files.size() != 1) return Usage(parser, QStringLiteral("generate takes one OUT.txt"));
        GenerateArgs args;
        bool ok = false;
        args.options.seed = parser.value(seed).toULongLong(&ok);
        // `ok` is the only sign of a bad number, as the value is then 0, which is a seed like any
        // other.
        if (!ok) return Usage(parser, QStringLiteral("--seed takes a whole number from 0 up"));
        args.options.count = parser.value(count).toInt(&ok);
        if (!ok || args.options.count < 1 || args.options.count > quorix::kMaxPuzzles)
            return Usage(parser, QStringLiteral("--count takes a whole number from 1 to %1").arg(quorix::kMaxPuzzles));
        // "4-6" gives two parts. "5" gives one and "4-5-6" three, and both are refused because
        // okMax starts out false unless there are exactly two.
        const QStringList span = parser.value(lines).split(QLatin1Char('-'));
        bool okMin = false, okMax = span.size() == 2;
        // value(0) gives an empty string rather than failing when there is no such part, and that
        // does not convert to a number.
        args.options.minLines = span.value(0).toInt(&okMin);
        args.options.maxLines = okMax ? span.value(1).toInt(&okMax) : 0;
        // The lower bound is tested on MIN and the upper one on MAX; with MIN not above MAX, both
        // ends then lie within the range. "6-4" passes the first two tests and fails the last.
        if (!okMin || !okMax || args.options.minLines < quorix::packtool::kFewestLines || args.options.maxLines > quorix::kMaxLines ||
            args.options.minLines > args.options.maxLines)
            return Usage(parser, QStringLiteral("--lines takes MIN-MAX, from 3 to 8 lines, MIN not above MAX"));
        args.explain = parser.isSet(explain);
        // One entry for each --avoid given, and an empty list when there is none.
        args.avoid = parser.values(avoid);
        args.out = files[0];
        return Generate(args);
    }
    if (command == QLatin1String("lint")) {
        if (files.isEmpty()) return Usage(parser, QStringLiteral("lint takes at least one PACK.dat"));
        // Lint's status passes through FinishOutput, so a report that could not be written in full
        // does not end with 0.
        return FinishOutput(Lint(files, parser.isSet(strict)));
    }
    // Only check is left here: unknown commands were turned away above, and the other four have
    // returned.
    if (files.isEmpty()) return Usage(parser, QStringLiteral("check takes at least one PACK.dat"));
    std::vector<std::string> faults;
    for (const QString& file : files) {
        std::ifstream pack;
        if (const auto error = OpenInput(file, pack)) {
            faults.push_back(file.toStdString() + ":0: cannot be read" + Because(error));
            continue;
        }
        for (auto& fault : quorix::packtool::Check(pack, file.toStdString())) faults.push_back(std::move(fault));
    }
    // Faults are printed together once every pack has been checked, in the order in which the
    // packs were given.
    return Report(faults);
}
