/*
 * Fills the engine registers (StatementText, VerbText, ObjectArg, TargetArg) from a statement by
 * wrapping chosen particles in kParticleMark and splitting at the marks. The pieces then alternate
 * argument and particle and end with the verb. classifyStatement tells an if-statement, a command
 * and an assignment apart, with a property try for "の" targets, and caches its analysis per line
 * text. particleArgs serves handlers' particle requests, caching each under the statement text it
 * started from and replaying the recorded registers on a hit. splitFunctionArgs applies the same
 * marking to a function's argument text and leaves the registers alone.
 */
#include "engine/statement_analysis.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/object_layer.h"
#include "engine/procedures.h"
#include "engine/text_helpers.h"

namespace orv {

namespace {

const QString kMark = QString(kParticleMark);

bool isBlank(QChar c)
{
    return c == u' ' || c == u'　';
}

// "に" and "へ" are one particle.
QString particleKey(const QString& particle)
{
    return particle == u"に" ? QStringLiteral("へ") : particle;
}

// Marks the last occurrence of a particle outside brackets (preferring one
// followed by "、") unless it is marked already.
void markParticle(QString& text, const QString& particle)
{
    // findLastOutside answers a 1-based position, 0 when absent; the "、" form is searched first,
    // so in "Aを、Bを" the first "を" is chosen over the later bare one.
    int at = findLastOutside(text, particle + u'、');
    if (at == 0)
        at = findLastOutside(text, particle);
    if (at == 0)
        return;
    const qsizetype i = at - 1;
    const qsizetype after = i + particle.size();
    // Marks stay in StatementText between calls, so a particle already wrapped is not wrapped
    // again; "AをB" becomes A, mark, を, mark, B.
    const bool marked = after < text.size() && text[after] == kParticleMark;
    if (!marked)
        text.replace(i, particle.size(), kMark + particle + kMark);
}

QString removeCommaAfterMarks(QString text)
{
    // A "、" right after a mark would otherwise open the next argument: "Aを、B" marked splits into
    // A, を, B.
    return text.replace(kMark + u'、', kMark);
}

// Splits StatementText at its marks and sets ObjectArg, TargetArg and VerbText.
QStringList splitMarked(Engine& e)
{
    e.StatementText = removeCommaAfterMarks(e.StatementText);
    // "AをBへ移動" splits into A, を, B, へ, 移動, giving ObjectArg A, TargetArg B and VerbText 移動.
    QStringList pieces = e.StatementText.text().split(kParticleMark);
    // Only a particle with a piece after it counts; a later one of the same particle overwrites an
    // earlier, and "に" is rewritten to "へ" in the answer.
    for (qsizetype i = 1; i + 1 < pieces.size(); i += 2) {
        const QString argument = trimBlanks(pieces[i - 1]);
        if (pieces[i] == u"を") {
            e.ObjectArg = argument;
        } else if (pieces[i] == u"へ" || pieces[i] == u"に") {
            e.TargetArg = argument;
            pieces[i] = QStringLiteral("へ");
        }
    }
    e.VerbText = pieces.last();
    return pieces;
}

// Subject marker: "は" followed by a separator, or else "=" (also "＝").
int findSubjectMarker(const QString& text, int& markerLength)
{
    // The answer is the 1-based position of the marker and markerLength its length with the
    // separator: "Aは、5" gives 2 and 2, "A=5" gives 2 and 1.
    for (qsizetype i = text.indexOf(u'は'); i >= 0; i = text.indexOf(u'は', i + 1)) {
        if (i + 1 < text.size() && (text[i + 1] == u'、' || isBlank(text[i + 1])) &&
            !insideBrackets(text, int(i) + 1, kOpenAll, kCloseAll)) {
            markerLength = 2;
            return int(i) + 1;
        }
    }
    QString copy = text;
    copy.replace(u'＝', u'=');
    for (qsizetype i = copy.indexOf(u'='); i >= 0; i = copy.indexOf(u'=', i + 1)) {
        if (!insideBrackets(copy, int(i) + 1, kOpenAll, kCloseAll)) {
            markerLength = 1;
            return int(i) + 1;
        }
    }
    return 0;
}

StatementKind classifyCommand(Engine& e, const QString& text)
{
    // splitMarked sets only the registers of particles it finds, so leftovers from an earlier
    // statement are cleared first.
    e.ObjectArg.clear();
    e.TargetArg.clear();
    e.ExtraArg.clear();
    // This marks e.StatementText, which classifyStatement has set to text just before.
    const QStringList pieces = splitParticles(e, {QStringLiteral("を"), QStringLiteral("へ"),
                                                  QStringLiteral("に")});
    const int particlesFound = int(pieces.size() / 2);
    if (particlesFound == 0) {
        // With no particle, the first full-width blank, or else the first ASCII blank, divides the
        // verb from its object: "右 3" gives verb 右 and object 3.
        qsizetype blank = text.indexOf(u'　');
        if (blank < 0)
            blank = text.indexOf(u' ');
        if (blank >= 0) {
            e.VerbText = text.left(blank);
            e.ObjectArg = text.mid(blank + 1);
        } else {
            e.VerbText = text;
        }
    } else if (particlesFound == 1 && pieces[1] == u"へ" &&
               (text.contains(QStringLiteral("へ ")) || text.contains(QStringLiteral("へ　")))) {
        // Verbs such as "右へ" take a number after a blank.
        e.VerbText = pieces[0] + u'へ';
        // "右へ 3" splits into 右, へ and " 3", so the verb is 右へ and the object 3; the verb is
        // returned as built, skipping the trim below.
        e.ObjectArg = trimBlanks(pieces[2]);
        return StatementKind::Command;
    }
    e.VerbText = trimBlanks(e.VerbText);
    return StatementKind::Command;
}

} // namespace

// True when a split of this marked statement sets the register of the
// particle: some piece between marks (not the last) is that particle.
bool lastSplitSets(const QString& marked, QStringView particle)
{
    const QStringList pieces = marked.split(kParticleMark);
    for (qsizetype i = 1; i + 1 < pieces.size(); i += 2)
        if (pieces[i] == particle)
            return true;
    return false;
}

QStringList particleArgsUncached(Engine& e, const QStringList& wanted);

QStringList splitParticles(Engine& e, const QStringList& particles)
{
    for (const QString& particle : particles) {
        if (!particle.isEmpty())
            markParticle(e.StatementText.edit(), particle);
    }
    return splitMarked(e);
}

namespace {

// The outcome of a request depends on the statement text and the particles
// alone: a handler that runs again on the same statement gets it from the
// cache, found by the statement and then by its particles.
template <typename SameParticles>
const ParticleRequest* cachedRequest(Engine& e, SameParticles same)
{
    // The key is the statement text as it was before the request marked it, which is the key
    // requestAndKeep stores under.
    const auto* found = e.caches->particleRequests.find(e.StatementText);
    if (!found)
        return nullptr;
    for (const std::shared_ptr<const ParticleRequest>& request : *found)
        if (same(request->wanted))
            return request.get();
    return nullptr;
}

// The registers get copies: a handler may hold a register's text while the
// code it runs empties the cache, which a compiled line it runs on outlives.
QStringList replay(Engine& e, const ParticleRequest& r)
{
    // Object and target are set only when the recorded split set them, just as splitMarked leaves
    // them untouched otherwise.
    setRegister(e.StatementText, r.statement);
    if (r.setsObject)
        setRegister(e.ObjectArg, r.object);
    if (r.setsTarget)
        setRegister(e.TargetArg, r.target);
    setRegister(e.VerbText, r.verb);
    return r.results;
}

QStringList requestAndKeep(Engine& e, const QStringList& wanted)
{
    const QString statement = e.StatementText;
    QStringList results = particleArgsUncached(e, wanted);
    auto request = std::make_shared<ParticleRequest>();
    request->wanted = wanted;
    request->statement = e.StatementText;
    request->verb = e.VerbText;
    request->results = results;
    request->object = e.ObjectArg;
    request->target = e.TargetArg;
    request->setsObject = lastSplitSets(e.StatementText, u"を");
    request->setsTarget = lastSplitSets(e.StatementText, u"へ") || lastSplitSets(e.StatementText, u"に");
    auto& cache = e.caches->particleRequests;
    std::vector<std::shared_ptr<const ParticleRequest>> requests;
    // The list kept for this statement is copied, the new request is appended, and the whole list
    // is stored again under the unmarked text.
    if (const auto* kept = cache.find(statement))
        requests = *kept;
    requests.push_back(std::move(request));
    cache.insert(statement, requests);
    return results;
}

} // namespace

QStringList particleArgs(Engine& e, const QStringList& wanted)
{
    if (const ParticleRequest* r = cachedRequest(e, [&](const QStringList& kept) { return kept == wanted; }))
        return replay(e, *r);
    return requestAndKeep(e, wanted);
}

QStringList particleArgsUncached(Engine& e, const QStringList& wanted)
{
    // Marks from earlier requests stay in StatementText, so the pieces may hold more particles
    // than wanted; only the wanted ones are picked out below.
    const QStringList pieces = splitParticles(e, wanted);
    QStringList results;
    for (const QString& particle : wanted) {
        const QString key = particleKey(particle);
        QString found;
        for (qsizetype i = 1; i + 1 < pieces.size(); i += 2) {
            // "に" and "へ" share a key, and a later match overwrites an earlier one, so the last
            // argument given for the particle wins.
            if (particleKey(pieces[i]) == key)
                found = trimBlanks(pieces[i - 1]);
        }
        results.append(found);
    }
    return results;
}

QStringList particleArgs(Engine& e, std::initializer_list<const char16_t*> particles)
{
    // Compared up to the literal's end, which spares measuring it first.
    const auto sameText = [](const QString& text, const char16_t* literal) {
        const QChar* c = text.constData();
        qsizetype i = 0;
        for (; i < text.size(); ++i)
            if (literal[i] != c[i].unicode() || literal[i] == 0)
                return false;
        // "を" against u"を" matches and the literal ends there, giving true; against a longer
        // literal this end test fails.
        return literal[i] == 0;
    };
    const auto same = [&](const QStringList& kept) {
        if (kept.size() != qsizetype(particles.size()))
            return false;
        qsizetype i = 0;
        for (const char16_t* particle : particles)
            if (!sameText(kept[i++], particle))
                return false;
        return true;
    };
    if (const ParticleRequest* r = cachedRequest(e, same))
        return replay(e, *r);
    QStringList wanted;
    for (const char16_t* particle : particles)
        wanted.append(QString::fromUtf16(particle));
    return requestAndKeep(e, wanted);
}

bool assignmentParts(const QString& text, QString& target, QString& value)
{
    int markerLength = 0;
    const int marker = findSubjectMarker(text, markerLength);
    // Any "を" outside brackets makes the statement a command, the same rule classifyStatement
    // applies.
    if (marker == 0 || findLastOutside(text, u"を") > 0)
        return false;
    // "Aは、 5" gives target A and value 5.
    target = text.left(marker - 1);
    value = trimBlanks(QStringView(text).mid(marker - 1 + markerLength));
    return true;
}

StatementKind classifyStatement(Engine& e, const QString& text)
{
    // If-statements are run at once and never cached; the character after "もし" must be a blank or
    // "、".
    if (text.startsWith(u"もし") && text.size() > 2 &&
        (isBlank(text[2]) || text[2] == u'、')) {
        e.VerbText = QStringLiteral("もし");
        e.ObjectArg = text.mid(3);
        e.StatementText = text;
        runIfStatement(e);
        return StatementKind::Handled;
    }

    // The cache is keyed by the raw line text; a hit restores the registers as analysed and
    // repeats any property try.
    auto& cache = e.caches->statements;
    if (auto cached = cache.constFind(text); cached != cache.cend())
        return replayAnalysis(e, *cached);
    // remember records the registers at its call; in remember(classifyCommand(...)) the
    // classification has already filled them, marked StatementText included.
    auto remember = [&](StatementKind kind, bool probe = false) {
        Engine::Caches::makeRoom(cache);
        cache.insert(text, {kind, e.StatementText, e.VerbText, e.ObjectArg, e.TargetArg, probe});
        return kind;
    };

    int markerLength = 0;
    const int marker = findSubjectMarker(text, markerLength);
    const int objectParticle = findLastOutside(text, u"を");
    e.StatementText = text;
    if (marker == 0 || objectParticle > 0)
        return remember(classifyCommand(e, text));

    e.VerbText = text.left(marker - 1);
    e.ObjectArg = trimBlanks(QStringView(text).mid(marker - 1 + markerLength));
    // Without "の" the target cannot name an object property, so the plain assignment is final.
    if (!e.VerbText.contains(u'の'))
        return remember(StatementKind::Assignment);
    // Recorded as a probe before the try, whose procedures may change the registers, so each
    // replay starts from the analysed texts and tries again.
    remember(StatementKind::Assignment, true);
    return assignmentOrProperty(e);
}

StatementKind replayAnalysis(Engine& e, const AnalysedStatement& a, TextLender* lender)
{
    showAnalysis(e, a, lender);
    return a.probe ? assignmentOrProperty(e) : a.kind;
}

void showAnalysis(Engine& e, const AnalysedStatement& a, TextLender* lender)
{
    const auto put = [&](Register& reg, const QString& text) {
        if (lender)
            showRegister(e, reg, text, *lender);
        else
            setRegister(reg, text);
    };
    put(e.StatementText, a.statement);
    put(e.VerbText, a.verb);
    put(e.ObjectArg, a.object);
    // Only commands restore TargetArg and clear ExtraArg, as classifyCommand does; assignments
    // leave both as they were.
    if (a.kind == StatementKind::Command) {
        put(e.TargetArg, a.target);
        e.ExtraArg.clear();
    }
}

StatementKind assignmentOrProperty(Engine& e)
{
    // The probe passes an empty value; kNotFound means there is no such property, so the registers
    // stand as an assignment.
    if (objectLayer(e).propertyAccess(e, e.VerbText, QString(), PropertyMode::Probe) == kNotFound)
        return StatementKind::Assignment;
    // The try may have run procedures, whose lines the registers may now
    // show: the set, which may run more, holds copies.
    const QString reference = e.VerbText;
    const QString value = e.ObjectArg;
    objectLayer(e).propertyAccess(e, reference, value, PropertyMode::Set);
    return StatementKind::Handled;
}

QStringList splitFunctionArgs(const QString& text, const xxCmdData& entry)
{
    if (entry.Joshi.isEmpty())
        return {text};
    QString marked = text;
    for (const QString& particle : entry.Joshi) {
        if (particle.isEmpty())
            continue;
        if (particleKey(particle) == u"へ") {
            // "に" and "へ" are one particle: whichever the program wrote last.
            const int ni = findLastOutside(marked, u"に");
            const int he = findLastOutside(marked, u"へ");
            markParticle(marked, ni > he ? QStringLiteral("に") : QStringLiteral("へ"));
        } else {
            markParticle(marked, particle);
        }
    }
    // The particle form needs the text to end with a marked particle, as in "AをBへ"; otherwise,
    // including when no particle is found, the original text is cut by commas.
    if (!marked.endsWith(kParticleMark)) {
        // Comma form: "、" and "，" separate only where "," would.
        return splitArguments(text);
    }
    const QStringList pieces = removeCommaAfterMarks(marked).split(kParticleMark);
    QStringList slots;
    for (qsizetype n = 0; n < entry.Joshi.size(); ++n)
        slots.append(QString());
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
        const QString key = particleKey(pieces[i]);
        for (qsizetype n = 0; n < entry.Joshi.size(); ++n) {
            // Every entry particle with the same key gets the argument; particles を and へ with
            // "AをBへ" give the slots A and B.
            if (particleKey(entry.Joshi[n]) == key)
                slots[n] = trimBlanks(pieces[i - 1]);
        }
    }
    return slots;
}

} // namespace orv
