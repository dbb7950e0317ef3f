#pragma once
// Names as the Hall of Fame file can hold them: one byte a character, in Latin-1. A letter that
// Latin-1 lacks but that has a plain Latin form is written in that form (Ł as L, ő as o, œ as
// oe), as the player sees it while typing; what has no such form (Cyrillic, Han) cannot be kept,
// and the name dialog says so instead of letting it become "?".

#include <QString>
#include <string>

namespace quorix::screens {

struct FoldedName {
    QString text;     // the name with every foldable character folded
    QString refused;  // the characters that no byte of the file can hold, each once, in order
};

FoldedName FoldForFile(const QString& typed);

// The name as the file will hold it when the player can no longer be asked: folded, and what
// cannot be kept left out.
std::string FameNameToKeep(const QString& typed);

// What the name dialog says when OK meets characters that cannot be kept.
QString RefusedNameNotice(const QString& refused);

}  // namespace quorix::screens
