#pragma once
// Helpers the screen tests share: a Dialogs fake that records what the windows asked and answers
// from a script, a temporary program folder with packs written the way the game reads them, and
// a typed lookup of a window's controls by objectName.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Notifier.h"
#include "PackFile.h"
#include "ScreenKit.h"

namespace quorix::screens::testing {

class FakeDialogs : public Dialogs {
public:
    void Message(QWidget* parent, const QString& text) override {
        messages.push_back(text);
        if (onMessage) onMessage(parent);
    }
    std::optional<QString> Input(QWidget*, const QString& title, const QString& prompt) override {
        inputTitles.push_back(title);
        inputPrompts.push_back(prompt);
        if (inputAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<QString> answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    void Beep() override { ++beeps; }

    std::function<void(QWidget*)> onMessage;  // what the window looks like while the box is up
    std::vector<QString> messages;
    std::vector<QString> inputTitles;
    std::vector<QString> inputPrompts;
    std::deque<std::optional<QString>> inputAnswers;  // nullopt answers as Cancel
    int beeps = 0;
};

class RecordingNotifier : public Notifier {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// Answers the next modal window as soon as it is up, from inside its event loop. The timer
// belongs to this object, so an answer that found no window dies with the test that set it.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                timer_.start();  // not up yet: events ran before the window opened
                return;
            }
            ++answered;
            answer_(modal);
            if (QApplication::activeModalWidget() == modal) {
                ADD_FAILURE() << "the answer left " << modal->objectName().toStdString() << " open";
                modal->close();
            }
        });
        timer_.start();
    }
    int answered = 0;

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
};

// A program folder of its own, removed with the test.
class ProgramFolder {
public:
    ProgramFolder() { EXPECT_TRUE(dir_.isValid()); }
    // The folder with its separator at the end, as the file logic expects it.
    std::string Path() const { return QFile::encodeName(QDir::toNativeSeparators(dir_.path() + QLatin1Char('/'))).toStdString(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

    // A pack as the game reads it: the header, then one shifted record per line, CR LF.
    void WritePack(const QString& name, const std::vector<std::string>& records,
                   std::string_view header = kHeaderV12) const {
        std::string bytes;
        auto addLine = [&](std::string_view line) {
            const std::optional<std::string> shifted = ShiftLine(line, true);
            ASSERT_TRUE(shifted.has_value()) << std::string(line);
            bytes += *shifted;
            bytes += "\r\n";
        };
        addLine(header);
        for (const std::string& record : records) {
            addLine(record);
        }
        QFile file(File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QByteArray Read(const QString& name) const {
        QFile file(File(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Exists(const QString& name) const { return QFile::exists(File(name)); }

private:
    QTemporaryDir dir_;
};

// Sets `closed` when its window gets a close event (a window only hidden gets none).
class CloseSpy : public QObject {
public:
    CloseSpy(QObject* parent, bool* closed) : QObject(parent), closed_(closed) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) *closed_ = true;
        return false;
    }

private:
    bool* closed_;
};

template <class T>
T* Control(const QObject* window, const char* name) {
    T* control = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

}  // namespace quorix::screens::testing
