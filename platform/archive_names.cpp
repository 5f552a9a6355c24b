#include "platform/archive_names.h"

#include <QStringList>

#include <clocale>
#include <locale.h>

namespace orv::archives {

namespace {

bool isAbsolute(const QString& name)
{
    return name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':' && name[0].isLetter());
}

// The steps of a relative name with ".." resolved; nothing when one climbs
// above the start.
std::optional<QStringList> resolvedSteps(const QString& name)
{
    QStringList steps;
    for (const QString& step : name.split(u'/')) {
        if (step.isEmpty() || step == u".")
            continue;
        if (step == u"..") {
            if (steps.isEmpty())
                return std::nullopt;
            steps.removeLast();
        } else {
            steps.append(step);
        }
    }
    return steps;
}

} // namespace

std::optional<QString> safeEntryName(const QString& name)
{
    QString slashed = name;
    slashed.replace(u'\\', u'/');
    if (isAbsolute(slashed))
        return std::nullopt;
    const auto steps = resolvedSteps(slashed);
    if (!steps)
        return std::nullopt;
    return steps->join(u'/');
}

bool linkStaysInside(const QString& linkName, const QString& target)
{
    QString slashed = target;
    slashed.replace(u'\\', u'/');
    if (slashed.isEmpty() || isAbsolute(slashed))
        return false;
    // A step back after a named step is judged on disk, not by the text:
    // the name may be a link the same archive made ("d" → ".", then
    // "d/d/../.." climbs out). Steps back may only lead the target.
    bool named = false;
    for (const QStringView step : QStringView(slashed).split(u'/')) {
        if (step == u"..") {
            if (named)
                return false;
        } else if (!step.isEmpty() && step != u".") {
            named = true;
        }
    }
    const qsizetype cut = linkName.lastIndexOf(u'/');
    const QString folder = cut < 0 ? QString() : linkName.left(cut + 1);
    const auto steps = resolvedSteps(folder + slashed);
    return steps.has_value();
}

Utf8Names::Utf8Names()
{
    static const locale_t utf8 = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return made ? made : newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(0));
    }();
    if (utf8)
        previous = uselocale(utf8);
}

Utf8Names::~Utf8Names()
{
    if (previous)
        uselocale(static_cast<locale_t>(previous));
}

} // namespace orv::archives
