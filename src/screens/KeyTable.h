#pragma once
// Every key the game answers to, once: Help's keys topics, the manual's KEYS section and the
// hints a screen reader gives are all written from this table, so that none of them can teach a
// key the game does not have or leave one out. A key is added with one line here.
//
// Plain C++: the build runs it (KeysManual.cpp) to write the manual, where no Qt is linked.

#include <string>
#include <string_view>

namespace quorix::screens {

// Where a key works, and with it the Help topic that teaches it.
enum class KeyPlace { EveryWindow, GameWindow, ScreenReader, Guess, LetterRow, Selector };

struct KeyHelp {
    KeyPlace Place;
    std::string_view Keys;  // as the player presses them
    std::string_view Does;  // what they do there, without the closing full stop
};

inline constexpr KeyHelp kKeyTable[] = {
    {KeyPlace::EveryWindow, "Tab, Shift+Tab", "the next and the previous control"},
    {KeyPlace::EveryWindow, "Return, Space", "press the button that has the focus, and no other"},
    {KeyPlace::EveryWindow, "Escape", "close Game Options as Cancel, the Hall of Fame and Help as Return"},
    {KeyPlace::GameWindow, "Alt+G, Alt+W, Alt+O, Alt+S, Alt+H, Alt+Q",
     "Check Guess, Reveal Word, Game Options, Top Scores, Help, Quit"},
    {KeyPlace::GameWindow, "Ctrl+Page Down, Ctrl+Page Up", "the next and the previous puzzle"},
    {KeyPlace::GameWindow, "Ctrl+P",
     "the Progress window: the puzzles solved of each pack, the streak of days and the puzzle of the day"},
    {KeyPlace::GameWindow, "Ctrl+D", "go to the puzzle of the day, switching the pack as Game Options does"},
    {KeyPlace::ScreenReader, "F2", "say where you are: the current line, its relation, its letters and the score"},
    {KeyPlace::ScreenReader, "Shift+F2", "read every line of the puzzle"},
    {KeyPlace::ScreenReader, "F3", "say the letters not yet used"},
    {KeyPlace::Guess, "Return", "check the guess; a wrong guess stays selected, so that the next one replaces it"},
    {KeyPlace::Guess, "Tab", "into the row of letter buttons"},
    {KeyPlace::LetterRow, "a to z", "press that letter, and stay in the row"},
    {KeyPlace::LetterRow, "Left, Right, Home, End", "move along the unused letters"},
    {KeyPlace::LetterRow, "Escape", "back to Your Guess"},
    {KeyPlace::Selector, "Left, Right, Home, End", "the previous, the next, the first and the last puzzle"},
};

// Where a key works, as the manual and the hints begin its line: "In the letter row".
constexpr std::string_view PlaceName(KeyPlace place) {
    switch (place) {
    case KeyPlace::EveryWindow: return "On every window";
    case KeyPlace::GameWindow: return "On the game window";
    case KeyPlace::ScreenReader: return "On the game window, for a screen reader";
    case KeyPlace::Guess: return "In Your Guess";
    case KeyPlace::LetterRow: return "In the letter row";
    case KeyPlace::Selector: return "On the puzzle selector";
    }
    return {};
}

// One key as Help and the hints say it: "Escape: back to Your Guess."
inline std::string KeyLine(const KeyHelp& key) {
    return std::string(key.Keys) + ": " + std::string(key.Does) + '.';
}

// The keys of one place, one line each, lines separated by `separator`.
inline std::string KeyLines(KeyPlace place, std::string_view separator) {
    std::string text;
    for (const KeyHelp& key : kKeyTable) {
        if (key.Place != place) continue;
        if (!text.empty()) text += separator;
        text += KeyLine(key);
    }
    return text;
}

// The manual's KEYS section, in roff, without its heading.
inline std::string ManualKeys() {
    std::string roff;
    for (const KeyHelp& key : kKeyTable) {
        roff += ".TP\n.B \"" + std::string(key.Keys) + "\"\n";
        roff += std::string(PlaceName(key.Place)) + ": " + std::string(key.Does) + ".\n";
    }
    return roff;
}

}  // namespace quorix::screens
