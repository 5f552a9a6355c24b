// Sounds: files played by kind (wave, MIDI, MP3, other audio), their pause
// and stop, and melodies written as note text with their instrument and tempo.
#include "vocabulary/word_tables.h"

#include "engine/argument_checks.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/text_helpers.h"
#include "media/media_control.h"

namespace orv {

namespace {

// Sounds belong to the run that started them: when it ends or is stopped
// (an editor's stop), they end too, as they do when a program's process ends.
void endWithTheRun(Engine& e)
{
    if (e.soundsEndWithRuns)
        return;
    e.soundsEndWithRuns = true;
    e.endOfRunCleanup = [&e, previous = std::move(e.endOfRunCleanup)] {
        media::stop(e, media::AnyKind);
        e.beforeStatement = nullptr;
        if (previous)
            previous();
    };
}

void playOnce(Engine& e)
{
    const QString written = e.ObjectArg;
    endWithTheRun(e);
    media::play(e, written, evaluate(e, written), false);
}

void playRepeated(Engine& e)
{
    const QString written = e.ObjectArg;
    endWithTheRun(e);
    media::play(e, written, evaluate(e, written), true);
    e.beforeStatement = media::repeatCheck;
}

void stopMedia(Engine& e)
{
    media::stop(e, media::kindOf(e.ObjectArg));
    e.beforeStatement = nullptr;
}

// プログラムを一時停止: an editor host pauses the run; a media name pauses
// or resumes that kind.
void pause(Engine& e)
{
    if (e.ObjectArg != u"プログラム") {
        media::pause(e, media::kindOf(e.ObjectArg));
        return;
    }
    if (e.startMode != StartMode::Editor)
        return;
    if (e.hostNotify)
        e.hostNotify(QStringLiteral("報告"), QString());
    doPause(e);
}

void playMelody(Engine& e)
{
    endWithTheRun(e);
    media::playMelody(e, trimBlanks(evaluate(e, e.ObjectArg)));
}

// A setting that is no 16-bit number stays as it was.
void setSixteenBits(Engine& e, int& setting)
{
    const QString value = evaluate(e, e.ObjectArg);
    if (const std::optional<qint64> n = wholeArgument(value, -32768, 32767))
        setting = int(*n);
}

void setInstrument(Engine& e)
{
    setSixteenBits(e, media::melodySettings().instrument);
}

void setTempo(Engine& e)
{
    setSixteenBits(e, media::melodySettings().tempo);
}

constexpr auto C = Table::Command;
constexpr auto P = Table::Property;

const WordRow kMediaWords[] = {
    {C, 94, "リピート再生", 1, "", playRepeated},
    {C, 95, "再生", 1, "", playOnce},
    {C, 96, "一時停止", 0, "", pause},
    {C, 97, "停止", 0, "", stopMedia},
    {C, 98, "演奏", 1, "", playMelody},
    {C, 190, "さいせい", 0, "", playOnce},
    {C, 191, "リピートさいせい", 0, "", playRepeated},
    {C, 192, "いちじていし", 0, "", pause},
    {C, 193, "ていし", 0, "", stopMedia},
    {C, 194, "えんそう", 0, "", playMelody},
    {P, 12, "音色,ねいろ,おんしょく", 0, "", setInstrument},
    {P, 13, "テンポ", 0, "", setTempo},
};

} // namespace

WordFamily mediaWords()
{
    return kMediaWords;
}

} // namespace orv
