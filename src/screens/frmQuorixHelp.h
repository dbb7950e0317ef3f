#pragma once
// The Help window: fixed topics on the left, the chosen topic's text on the right. The game
// window shows it modally with exec(); the intro window shows it modelessly with show(), without a
// parent, so that it outlives the intro window when Play Game closes that one.

#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace quorix::screens {

class Backdrop;

struct HelpTopic {
    const char* Title;  // the list entry: one leading blank for a main topic, five for a sub-topic
    std::string Text;   // lines separated by a lone CR
};
inline constexpr int kHelpTopicCount = 25;
const std::array<HelpTopic, kHelpTopicCount>& HelpTopics();

class frmQuorixHelp : public QDialog {
public:
    explicit frmQuorixHelp(QWidget* parent = nullptr);

    // Fills (or refills) the list with the titles in order and goes back to topic 0.
    void FillTopics();

    QLabel* Picture1 = nullptr;
    QPushButton* cmdExit = nullptr;
    QListWidget* lbxTopics = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* tbxText = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Activate();
    void TilePanel();
    void TopicsClick();

    Backdrop* backdrop_ = nullptr;
};

}  // namespace quorix::screens
