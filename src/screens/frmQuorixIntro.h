#pragma once
// The intro window: the title, the version, three pages of text, and Play Game, Instructions,
// More and Quit. It is the program's first window, and it holds the two tile pictures.
//
// Play Game and Quit only announce themselves: the screen flow closes this window, starts the game
// or closes every window. Instructions announces itself (the flow opens or raises Help) and then
// moves the text on a page, as More does.

#include <QColor>
#include <QWidget>
#include <string>

#include "SharedState.h"

class QLabel;
class QPushButton;

namespace quorix::screens {

class Announcer;
class Backdrop;

struct IntroPageContent {
    QColor Colour;
    std::string Text;  // lines separated by a lone CR; "&&" shows as one "&"
};
// Pages 1 to 3 at [0] to [2].
const IntroPageContent& IntroPageText(int page);

class frmQuorixIntro : public QWidget {
    Q_OBJECT

public:
    explicit frmQuorixIntro(SharedState& state, QWidget* parent = nullptr);

    // Moves IntroPage on (1, 2, 3, 1, ...) and shows that page in lblquit.
    void NextIntroPage();

    // Tells a screen reader the page on view; the window does so when it is first active and
    // when More turns the page.
    Announcer* announcer() const { return announcer_; }

    QLabel* picbrdbck = nullptr;
    QPushButton* cmdMore = nullptr;
    QLabel* Picture1 = nullptr;
    QPushButton* cmdQuit = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdPlay = nullptr;
    QLabel* lblCopyR = nullptr;
    QLabel* lblquit = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* label100 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label6 = nullptr;

signals:
    void PlayGameRequested();
    void InstructionsRequested();
    void QuitRequested();

protected:
    bool event(QEvent* event) override;

private:
    void SayPage();

    SharedState& state_;
    Backdrop* backdrop_ = nullptr;
    Announcer* announcer_ = nullptr;
    bool pageTold_ = false;
};

}  // namespace quorix::screens
