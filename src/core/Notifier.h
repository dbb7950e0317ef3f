#pragma once
#include <string>

namespace quorix {

// What the file and game logic may tell the player. The screens implement it with a message
// box titled "Quorix"; tests record the calls. Lines of `text` are separated by a lone CR.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace quorix
