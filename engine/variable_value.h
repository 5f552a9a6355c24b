// The value of a variable. Every value is text, but a number the program
// computed is kept as a number until something reads its text, and the cut-up
// form of a list is kept until the text changes: loops that count, add and
// read elements do not write and re-read the same text at every pass.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace orv {

// The decimal digits of a whole number, as QString::number writes them, without
// its locale machinery: numbers are turned into text at every pass of a loop
// that shows or returns one.
inline QString wholeNumberText(qint64 value)
{
    char16_t digits[24];
    char16_t* const end = digits + 24;
    char16_t* p = end;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

// Where the separators of a value lie: "," "、" "，" (the fields of the whole
// value) and CR LF (its rows). Built on the first element access.
struct ListSplit {
    QList<qsizetype> separators;   // positions of every field separator
    QList<qsizetype> rowBreaks;    // positions of every CR of a CR LF
    bool onlyCommas = true;        // no "、" or "，": the text is stored normalised
};

class Variable {
public:
    Variable() = default;
    Variable(QString text) : text_(std::move(text)) {}   // NOLINT: values are texts

    // A whole number below 10^15, whose text is written only when it is read.
    static Variable ofWholeNumber(double value)
    {
        Variable v;
        v.hasText_ = false;
        v.numeric_ = 1;
        v.number_ = value == 0 ? 0.0 : value;   // no "-0"
        v.canonical_ = true;
        return v;
    }
    static bool fitsWholeNumber(double value) { return value > -1e15 && value < 1e15 && value == double(qint64(value)); }
    // Becomes ofWholeNumber(value) in place.
    void setWholeNumber(double value)
    {
        text_ = QString();
        hasText_ = false;
        numeric_ = 1;
        number_ = value == 0 ? 0.0 : value;
        canonical_ = true;
        split_.reset();
    }

    const QString& text() const
    {
        if (!hasText_) {
            text_ = wholeNumberText(qint64(number_));
            hasText_ = true;
        }
        return text_;
    }
    operator const QString&() const { return text(); }   // NOLINT
    void clear() { *this = Variable(); }

    // The value as a number when its text is one (the evaluator's test).
    bool number(double& out) const
    {
        if (numeric_ == 1) {
            out = number_;
            return true;
        }
        return numberSlowly(out);
    }
    // True when the value is a whole number whose text is its plain digits,
    // so that every way of reading the text gives that number.
    bool isWholeNumber() const { return canonical_; }
    double wholeNumber() const { return number_; }

    // The separators of the value, found once per text.
    const ListSplit& split() const;
    // For appending in place: the text, with every cache dropped.
    QString& editText()
    {
        text();
        numeric_ = -1;
        canonical_ = false;
        split_.reset();
        return text_;
    }
    // Appends fields to a list whose split is known, keeping the split.
    void appendFields(qsizetype emptyFields, const QString& value);

private:
    bool numberSlowly(double& out) const;

    mutable QString text_;
    mutable bool hasText_ = true;
    bool canonical_ = false;
    mutable signed char numeric_ = -1;   // -1 not known yet, 0 not a number, 1 a number
    mutable double number_ = 0;
    mutable std::shared_ptr<ListSplit> split_;
};

// Where a name's variable was found (or that it was not), kept by a plan or
// a statement: the same lookup then costs a few comparisons for as long as
// the same locals are in force and neither they nor the globals gain or lose
// an entry. Calls made meanwhile, with tables of their own, change nothing.
// A local is also kept by its place and key: every call of a procedure lays
// out its locals alike, with keys shared from the same texts, so a recursive
// call finds its own local there without a search.
struct VariableSlot {
    std::uint64_t globalsLayout = 0;
    std::uint64_t localsLayout = 0;
    const void* locals = nullptr;
    Variable* variable = nullptr;
    int localIndex = -1;
    QString localKey;   // held, so that no other text can take its address
};

} // namespace orv
