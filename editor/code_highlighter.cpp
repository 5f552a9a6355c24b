/*
 * Colours one block of program text at a time. A comment runs from the first ’ or ' outside 「」 to
 * the end of the line. The code before it is coloured in one of three ways: as a whole heading
 * line, as a whole label line, or as statements split at 。 outside 「」. Each statement is scanned
 * once for texts, numbers and particles, while tracking where its verb starts. The tail from there
 * gets the verb colour when it holds a word of verbs_, which the constructor fills from the flow
 * words and the command table's non-empty names.
 */
#include "editor/code_highlighter.h"

#include "vocabulary/word_tables.h"


namespace orv::editor {

namespace {

// Words of the flow of a program that the dispatcher knows without a table row.
const QStringList kFlowWords = {QStringLiteral("もし"), QStringLiteral("なら"), QStringLiteral("違えば"),
                                QStringLiteral("もし終わり"), QStringLiteral("終わり"),
                                QStringLiteral("おわり")};
// These are tried before the one-character particles. That way として is coloured as one particle,
// and the verb search restarts after its last character rather than after と.
const QStringList kLongParticles = {QStringLiteral("として"), QStringLiteral("から"), QStringLiteral("まで"),
                                    QStringLiteral("より")};
// A one-character particle is coloured only when the character before it is not hiragana. So を in
// ボタンを is a particle, but が in かがみ is not.
const QString kParticles = QStringLiteral("をにへでとがはの");
// Characters after which a statement's verb begins.
const QString kBeforeVerb = QStringLiteral("をにへでとがは、」）) 　");

bool isHiragana(QChar c)
{
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

bool isDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19);
}

QTextCharFormat makeFormat(const QColor& colour, bool bold = false, bool italic = false)
{
    QTextCharFormat f;
    f.setForeground(colour);
    if (bold)
        f.setFontWeight(QFont::Bold);
    f.setFontItalic(italic);
    return f;
}

// Where the comment of a line starts (outside 「」), or the line's length.
int commentStart(const QString& line)
{
    // Counts 「」 nesting. A stray 」 with no open 「 leaves the depth at 0 rather than negative. In
    // 「it's」 the ' sits inside a text and starts no comment.
    int depth = 0;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'「')
            ++depth;
        else if (c == u'」' && depth > 0)
            --depth;
        else if (depth == 0 && (c == u'’' || c == u'\''))
            return i;
    }
    return int(line.size());
}

} // namespace

CodeHighlighter::CodeHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    text_ = makeFormat(QColor(0x0a, 0x7a, 0x2f));
    comment_ = makeFormat(QColor(0x80, 0x80, 0x80), false, true);
    number_ = makeFormat(QColor(0xb3, 0x58, 0x00));
    particle_ = makeFormat(QColor(0x1f, 0x5f, 0xbf));
    verb_ = makeFormat(QColor(0x8e, 0x24, 0xaa), true);
    heading_ = makeFormat(QColor(0xa0, 0x10, 0x10), true);
    label_ = makeFormat(QColor(0x00, 0x7b, 0x83), true);

    verbs_ = kFlowWords;
    for (const auto& [name, row] : wordTables().commands.entries())
        if (!name.isEmpty())
            verbs_.append(name);
}

void CodeHighlighter::highlightBlock(const QString& line)
{
    // The comment is coloured first, and the code before it separately, so a 「 inside a comment
    // never opens a text.
    const int comment = commentStart(line);
    if (comment < line.size())
        setFormat(comment, int(line.size()) - comment, comment_);
    const QString code = line.left(comment);
    const QString trimmed = code.trimmed();
    // A heading or label colours the whole code part from column 0 and skips the statement scan.
    // The trimmed copy only serves the test.
    if (trimmed.startsWith(u"手順は")) {
        setFormat(0, comment, heading_);
        return;
    }
    if (trimmed.endsWith(u'：') || trimmed.endsWith(u':')) {
        setFormat(0, comment, label_);
        return;
    }
    // Statements are separated by "。" outside texts.
    int start = 0;
    int depth = 0;
    // The loop runs one step past the code so the last statement, which needs no 。, is flushed. At
    // i == comment, c is a null QChar that matches nothing. In 「a。b」を表示。 only the second 。 splits.
    for (int i = 0; i <= comment; ++i) {
        const QChar c = i < comment ? line[i] : QChar();
        if (c == u'「')
            ++depth;
        else if (c == u'」' && depth > 0)
            --depth;
        if (i == comment || (depth == 0 && c == u'。')) {
            highlightStatement(line, start, i);
            start = i + 1;
        }
    }
}

void CodeHighlighter::highlightStatement(const QString& line, int start, int end)
{
    while (end > start && line[end - 1].isSpace())
        --end;
    int depth = 0;
    int textStart = -1;
    int verbStart = start;
    for (int i = start; i < end; ++i) {
        const QChar c = line[i];
        if (c == u'「') {
            // Only the outermost 「 records where the text starts. Nested pairs are coloured with
            // it once the depth returns to 0.
            if (depth++ == 0)
                textStart = i;
            continue;
        }
        if (depth > 0) {
            if (c == u'」' && --depth == 0) {
                setFormat(textStart, i - textStart + 1, text_);
                // The verb is sought only after the last closed text, so words inside 「」 never
                // count as a verb.
                verbStart = i + 1;
            }
            continue;
        }
        // A particle can only follow a non-hiragana character, and never stands first in the
        // statement.
        const bool afterWord = i > start && !isHiragana(line[i - 1]);
        // A digit that ends a name (ボタン1) is part of the name.
        if (isDigit(c) && (i == start || !line[i - 1].isLetter() || isHiragana(line[i - 1]))) {
            int j = i;
            while (j < end && (isDigit(line[j]) || line[j] == u'.' || line[j] == u'．'))
                ++j;
            setFormat(i, j - i, number_);
            i = j - 1;
            continue;
        }
        if (afterWord) {
            const QStringView rest = QStringView(line).mid(i, end - i);
            bool matched = false;
            for (const QString& particle : kLongParticles) {
                if (rest.startsWith(particle)) {
                    setFormat(i, int(particle.size()), particle_);
                    i += int(particle.size()) - 1;
                    verbStart = i + 1;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
            if (kParticles.contains(c))
                setFormat(i, 1, particle_);
        }
        // Particles, closing marks and spaces each move the verb start past themselves, so the
        // verb is the tail after the last of them.
        if (kBeforeVerb.contains(c))
            verbStart = i + 1;
    }
    while (verbStart < end && line[verbStart].isSpace())
        ++verbStart;
    // An unclosed 「 leaves depth above 0. The statement then gets no verb colour, and the open
    // text none either, since a text is coloured only at its closing 」.
    if (depth == 0 && verbStart < end) {
        if (isVerb(QStringView(line).mid(verbStart, end - verbStart)))
            setFormat(verbStart, end - verbStart, verb_);
    }
    // "もし" opens an if-statement, whatever its verb.
    const QStringView statement = QStringView(line).mid(start, end - start).trimmed();
    if (statement.startsWith(u"もし")) {
        // indexOf from start finds the もし that follows any leading spaces. Only its two characters
        // are recoloured.
        const int at = int(line.indexOf(u"もし", start));
        setFormat(at, 2, verb_);
    }
}

bool CodeHighlighter::isVerb(QStringView tail) const
{
    // This is a case-insensitive substring match. A tail is a verb when any name appears anywhere
    // inside it, and the first hit ends the search.
    for (const QString& name : verbs_)
        if (tail.contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace orv::editor
