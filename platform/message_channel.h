// The channel through which running programs pass messages: one file per
// channel in the user's runtime folder, holding the last message and its
// sequence number. Writers take the channel's lock file, number the message
// one past the last and replace the file whole, so a reader sees either the
// old message or the new one, and two sends never look like one. The file
// outlives its sender: a message sent just before the sender ends still
// arrives.
#pragma once

#include <QString>
#include <optional>

namespace orv {

class MessageChannel {
public:
    // Messages longer than this many characters are refused.
    static constexpr qsizetype kMaxMessage = qsizetype(1) << 20;

    struct Message {
        quint64 sequence = 0;
        QString text;
    };

    explicit MessageChannel(const QString& name);

    // Replaces the channel's message; false (the old one kept) when it cannot.
    bool send(const QString& text);
    // The channel's message, or nothing when none was ever sent.
    std::optional<Message> current() const;

    // The folder of the channels, made private to the user; empty when it cannot be.
    static QString folder();

private:
    QString file_;
};

} // namespace orv
