/*
 * Turns a typed name into text that fits one byte a character. FoldForFile does the work: it
 * composes the name, then passes each character through, folds it with ICU, or keeps it in the
 * text and notes it as refused. FameNameToKeep builds on that result and drops what is still too
 * wide, while RefusedNameNotice spells out the refused characters for a message.
 */
#include "NameText.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QStringList>
#include <memory>

#include "ScreenKit.h"

namespace quorix::screens {

namespace {

bool FitsLatin1(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// ICU's own table of Latin letters and punctuation in plain form; made once, it is not cheap.
const icu::Transliterator* LatinToAscii() {
    // A failed creation is kept as null for the rest of the run; Folded then returns its input, so
    // every character above 0xFF is refused.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return transliterator.get();
}

QString Folded(const QString& one) {
    const icu::Transliterator* transliterator = LatinToAscii();
    if (transliterator == nullptr) return one;
    icu::UnicodeString text(reinterpret_cast<const UChar*>(one.utf16()), static_cast<int32_t>(one.size()));
    transliterator->transliterate(text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

FoldedName FoldForFile(const QString& typed) {
    // A letter typed as a base and a combining accent is one Latin-1 letter when composed.
    const QString composed = typed.normalized(QString::NormalizationForm_C);
    FoldedName result;
    for (qsizetype i = 0; i < composed.size();) {
        // one character at a time, a pair of surrogates being one
        const qsizetype length = composed.at(i).isHighSurrogate() && i + 1 < composed.size() ? 2 : 1;
        const QString one = composed.mid(i, length);
        i += length;
        if (FitsLatin1(one)) {
            result.text += one;
            continue;
        }
        const QString folded = Folded(one);
        if (folded != one && FitsLatin1(folded)) {
            result.text += folded;
            continue;
        }
        // The refused character stays in the text, so a caller that needs bytes must still filter
        // it, as FameNameToKeep does.
        result.text += one;
        if (!result.refused.contains(one)) result.refused += one;
    }
    return result;
}

std::string FameNameToKeep(const QString& typed) {
    const FoldedName folded = FoldForFile(typed);
    QString kept;
    for (qsizetype i = 0; i < folded.text.size(); ++i) {
        // Going by single code units is enough here: both halves of a surrogate pair lie above
        // 0xFF, so a pair goes whole. A name with nothing to keep comes out empty.
        const QChar c = folded.text.at(i);
        if (c.unicode() <= 0xFF) kept += c;
    }
    return ToLatin1(kept);
}

QString RefusedNameNotice(const QString& refused) {
    QStringList each;
    for (qsizetype i = 0; i < refused.size();) {
        // Splits as FoldForFile joined them, so a surrogate pair is not torn by the spaces.
        const qsizetype length = refused.at(i).isHighSurrogate() && i + 1 < refused.size() ? 2 : 1;
        each << refused.mid(i, length);
        i += length;
    }
    return QStringLiteral("The Hall of Fame can only keep names in Latin letters; it cannot keep %1.\r"
                          "Please write the name in Latin letters.")
        .arg(each.join(QStringLiteral(" ")));
}

}  // namespace quorix::screens
