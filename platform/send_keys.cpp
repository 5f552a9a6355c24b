/*
 * Parses the key notation by recursive descent over the text. parseSequence reads keys and
 * collects prefix modifiers, and recurses for each parenthesised group, adding the group's
 * modifiers to every key inside it. parseBraces handles named and repeated keys. The first error
 * is kept as the fault and stops parsing; run then drops every stroke gathered so far, so a result
 * holds either strokes or a fault.
 */
#include "platform/send_keys.h"

#include <QStringList>

namespace orv {

namespace {

const QStringList& keyNames()
{
    // Built once on first use, with F1 to F16 appended to the fixed names.
    static const QStringList names = [] {
        QStringList list = {u"BACKSPACE"_qs, u"BS"_qs,       u"BKSP"_qs,     u"BREAK"_qs,   u"CAPSLOCK"_qs,
                            u"DELETE"_qs,    u"DEL"_qs,      u"DOWN"_qs,     u"END"_qs,     u"ENTER"_qs,
                            u"ESC"_qs,       u"HELP"_qs,     u"HOME"_qs,     u"INSERT"_qs,  u"INS"_qs,
                            u"LEFT"_qs,      u"NUMLOCK"_qs,  u"PGDN"_qs,     u"PGUP"_qs,    u"PRTSC"_qs,
                            u"RIGHT"_qs,     u"SCROLLLOCK"_qs, u"TAB"_qs,    u"UP"_qs,      u"ADD"_qs,
                            u"SUBTRACT"_qs,  u"MULTIPLY"_qs, u"DIVIDE"_qs};
        for (int i = 1; i <= 16; ++i)
            list.append(QStringLiteral("F%1").arg(i));
        return list;
    }();
    return names;
}

// Synonyms name one key.
QString canonical(const QString& name)
{
    if (name == u"BS" || name == u"BKSP")
        return QStringLiteral("BACKSPACE");
    if (name == u"DEL")
        return QStringLiteral("DELETE");
    if (name == u"INS")
        return QStringLiteral("INSERT");
    return name;
}

class Parser {
public:
    explicit Parser(const QString& text) : text_(text) {}

    ParsedKeys run()
    {
        parseSequence();
        if (result_.fault.isEmpty() && pos_ < text_.size())
            result_.fault = text_.mid(pos_);   // a ")" without its "("
        if (!result_.fault.isEmpty())
            result_.strokes.clear();
        return std::move(result_);
    }

private:
    // Keys up to the end, or up to the ")" that closes a group.
    void parseSequence()
    {
        // held gathers the modifiers typed since the last key. It applies only to the next key or
        // group and is cleared when that is read, so "+ab" gives Shift+a and then a plain b.
        int held = 0;
        while (pos_ < text_.size() && result_.fault.isEmpty()) {
            const QChar c = text_[pos_];
            if (c == u')')
                return;   // the group's end; at top level run() reports it
            ++pos_;
            if (c == u'+' || c == u'^' || c == u'%') {
                // Repeated prefixes combine: "+^a" holds Shift and Control for a.
                held |= c == u'+' ? KeyStroke::Shift : c == u'^' ? KeyStroke::Control : KeyStroke::Alt;
                continue;
            }
            const int modifiers = held | groupModifiers_;
            held = 0;
            if (c == u'(') {
                const qsizetype start = pos_ - 1;
                const int outer = groupModifiers_;
                // Group modifiers stack: in "+(a^(b))" the b gets Shift and Control. The outer
                // value is restored after the group, so keys after it lose them.
                groupModifiers_ = modifiers;
                parseSequence();
                groupModifiers_ = outer;
                // A group that reaches the end without its ")" is reported from its "(" onward.
                if (pos_ >= text_.size() || text_[pos_] != u')') {
                    fail(text_.mid(start));
                    return;
                }
                ++pos_;
            } else if (c == u'{') {
                parseBraces(modifiers);
            } else if (c == u'~') {
                add(QStringLiteral("ENTER"), modifiers, 1);
            } else {
                add(QString(c), modifiers, 1);
            }
        }
        // A modifier still held here means the text ended in a prefix, and the fault shown is that
        // last character.
        if (held && result_.fault.isEmpty())
            fail(text_.right(1));   // a modifier with no key after it
    }

    // {NAME}, {NAME n}; the first character after "{" may itself be "}".
    void parseBraces(int modifiers)
    {
        const qsizetype start = pos_ - 1;
        // pos_ is just past "{" and the search for "}" starts one further on, so "{}}" names the
        // key "}".
        const qsizetype close = text_.indexOf(u'}', pos_ + 1);
        // An unclosed "{" reports the rest of the text.
        if (pos_ >= text_.size() || close < 0) {
            fail(text_.mid(start));
            return;
        }
        const QString inside = text_.mid(pos_, close - pos_);
        pos_ = close + 1;
        QString name = inside;
        int count = 1;
        // Only a blank after the first character splits off a count, taken after the last blank.
        // "{LEFT 3}" gives three LEFT strokes, "{X 5000}" is cut to kMaxKeyRepeat, "{X 0}" types
        // nothing, and "{X -1}" or "{X a}" is a fault. A blank at index 0 belongs to the name, so
        // "{ }" types a space.
        if (const qsizetype blank = inside.lastIndexOf(u' '); blank > 0) {
            bool ok = false;
            const qint64 n = inside.mid(blank + 1).toLongLong(&ok);
            if (!ok || n < 0) {
                fail(text_.mid(start, close - start + 1));
                return;
            }
            count = int(std::min<qint64>(n, kMaxKeyRepeat));
            name = inside.left(blank);
        }
        // A one-character name is taken as it stands, case kept, so "{a}" and "{+}" type that
        // character.
        if (name.size() == 1) {
            add(name, modifiers, count);
            return;
        }
        const QString upper = name.toUpper();
        if (!keyNames().contains(upper)) {
            fail(text_.mid(start, close - start + 1));
            return;
        }
        // Names are compared in upper case and synonyms map to one name, so "{bs}" gives
        // BACKSPACE.
        add(canonical(upper), modifiers, count);
    }

    void add(const QString& key, int modifiers, int count)
    {
        for (int i = 0; i < count; ++i)
            result_.strokes.push_back({key, modifiers});
    }

    // Only the first fault counts; an empty part falls back to the whole text.
    void fail(const QString& part)
    {
        if (result_.fault.isEmpty())
            result_.fault = part.isEmpty() ? text_ : part;
    }

    // A reference, so a Parser must not outlive its text; parseSendKeys uses it within one
    // expression.
    const QString& text_;
    qsizetype pos_ = 0;
    int groupModifiers_ = 0;
    ParsedKeys result_;
};

} // namespace

ParsedKeys parseSendKeys(const QString& text)
{
    return Parser(text).run();
}

} // namespace orv
