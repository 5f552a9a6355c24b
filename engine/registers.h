// The statement registers: texts the engine shows to handlers. A compiled
// statement run again lends its own texts instead of copying them in, since
// every copy of a QString changes its reference count atomically, and a line
// run in a loop sets three or four registers per pass.
#pragma once

#include <QString>
#include <cstddef>
#include <utility>

namespace orv {

struct Engine;
class TextLender;

class Register {
public:
    Register() = default;
    Register(const Register&) = delete;
    Register& operator=(const Register& other) { return *this = other.text(); }
    Register& operator=(const QString& value)
    {
        own_ = value;   // value may be the shown text itself
        showOwn();
        return *this;
    }
    Register& operator=(QString&& value)
    {
        own_ = std::move(value);
        showOwn();
        return *this;
    }

    const QString& text() const { return *shown_; }
    operator const QString&() const { return *shown_; }
    bool isEmpty() const { return shown_->isEmpty(); }
    template <typename... A> bool contains(A&&... a) const { return shown_->contains(std::forward<A>(a)...); }
    template <typename... A> qsizetype indexOf(A&&... a) const { return shown_->indexOf(std::forward<A>(a)...); }
    QString left(qsizetype n) const { return shown_->left(n); }
    QString mid(qsizetype from, qsizetype n = -1) const { return shown_->mid(from, n); }

    // The text to change in place; a lent text is copied first.
    QString& edit()
    {
        if (shown_ != &own_) {
            own_ = *shown_;
            showOwn();
        }
        return own_;
    }
    void clear()
    {
        own_.clear();
        showOwn();
    }

    // Shows a text the lender keeps alive until it takes it back.
    void borrow(const QString& text, const TextLender* lender)
    {
        shown_ = &text;
        lender_ = lender;
    }
    bool shows(const QString& text) const { return shown_ == &text; }
    // Becomes what another register is: its own text copied, or the lent
    // text it shows shown from the same lender.
    void copyState(const Register& other)
    {
        if (other.shown_ == &other.own_) {
            own_ = other.own_;
            showOwn();
        } else {
            shown_ = other.shown_;
            lender_ = other.lender_;
        }
    }
    // The lender is going: the register keeps a copy of what it shows.
    void giveBack(const TextLender* lender)
    {
        if (lender_ == lender)
            edit();
    }

private:
    void showOwn()
    {
        shown_ = &own_;
        lender_ = nullptr;
    }

    QString own_;
    const QString* shown_ = &own_;
    const TextLender* lender_ = nullptr;
};

inline bool operator==(const Register& a, const QString& b) { return a.text() == b; }
inline bool operator!=(const Register& a, const QString& b) { return a.text() != b; }
template <std::size_t N> bool operator==(const Register& a, const char16_t (&b)[N]) { return a.text() == b; }
template <std::size_t N> bool operator!=(const Register& a, const char16_t (&b)[N]) { return a.text() != b; }

// Held by what lends texts to the registers (a compiled line): when it goes,
// the registers that still show its texts copy them. Declared after the texts
// it lends, so that it goes first. A copy lends nothing.
class TextLender {
public:
    TextLender() = default;
    TextLender(const TextLender&) {}
    TextLender& operator=(const TextLender&) { return *this; }
    ~TextLender();

    void lendTo(Engine& e) { borrower_ = &e; }

private:
    Engine* borrower_ = nullptr;
};

} // namespace orv
