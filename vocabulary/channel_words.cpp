// Messages between running programs: 通信を…に…で開始, 送信, プログラム間メッセージ.
#include "vocabulary/channel_words.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/procedures.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "platform/message_channel.h"
#include "vocabulary/word_tables.h"

namespace orv {

namespace {

void closeChannel(Engine& e)
{
    // Only the open flag is cleared. The name, procedure and last message stay, and so does
    // closedAtEnd, so a later open does not chain a second cleanup.
    e.system.channel.open = false;
}

// 通信を「届いた」に「組」で開始: the に part names the arrival procedure as written.
void openChannel(Engine& e)
{
    // Only the object 通信 starts a channel; any other 開始 statement returns here without effect.
    if (e.ObjectArg != u"通信")
        return;
    const QStringList parts = particleArgs(e, {u"に", u"で"});
    auto& channel = e.system.channel;
    // The procedure name is kept unevaluated and is looked up only when a message arrives in
    // pollChannel.
    channel.procedure = trimBlanks(parts[0]);
    channel.name = evaluate(e, parts[1]);
    channel.open = true;
    // closedAtEnd lets the cleanup be chained once per engine however often the channel reopens.
    // The new cleanup closes the channel first, then runs whichever cleanup was set before it.
    if (!channel.closedAtEnd) {
        channel.closedAtEnd = true;
        e.endOfRunCleanup = [&e, previous = std::move(e.endOfRunCleanup)] {
            closeChannel(e);
            if (previous)
                previous();
        };
    }
}

// 「こんにちは」を送信
void sendMessage(Engine& e)
{
    if (!e.system.channel.open) {
        reportError(e, msgtext::ChannelNotOpen, IconWarning);
        return;
    }
    const QString text = evaluate(e, e.ObjectArg);
    // The limit applies to the evaluated text and is checked before any send is tried.
    if (text.size() > MessageChannel::kMaxMessage) {
        reportError(e, msgtext::TextTooLong.arg(MessageChannel::kMaxMessage), IconWarning);
        return;
    }
    if (!MessageChannel(e.system.channel.name).send(text))
        reportError(e, msg::Unknown, IconWarning, e.system.channel.name);
}

// プログラム間メッセージ
void lastMessage(Engine& e)
{
    e.FunctionResult = e.system.channel.lastMessage;
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kChannelWords[] = {
    {C, 17, "開始", 2, "", openChannel},
    {C, 18, "送信", 1, "", sendMessage},
    {F, 36, "プログラム間メッセージ", 0, "", lastMessage},
};

} // namespace

void pollChannel(Engine& e)
{
    auto& channel = e.system.channel;
    if (!channel.open)
        return;
    const auto message = MessageChannel(channel.name).current();
    // A message whose sequence equals the last one seen is not new, so repeated polling handles
    // each message once.
    if (!message || message->sequence == channel.lastSeen)
        return;
    channel.lastSeen = message->sequence;
    channel.lastMessage = message->text;
    // lastMessage is updated even when no procedure by that name exists, so プログラム間メッセージ still sees
    // it.
    if (hasProcedure(e, channel.procedure))
        runProcedureByName(e, channel.procedure);
}

WordFamily channelWords()
{
    return kChannelWords;
}

} // namespace orv
