/*
 * Turns Japanese text into its hiragana reading with MeCab. Each thread opens one analyser on
 * first call and keeps it; the analyser holds the model, tagger and lattice. The text is encoded
 * in the dictionary's charset and parsed into the lattice, and each node's surface is replaced by
 * the reading field of its feature. Bytes that no node covers are copied through unchanged, and
 * the joined text goes through kana::toHiragana. Built without MeCab, readingOf only reports why
 * it cannot answer.
 */
#include "platform/reading.h"

#include "platform/code_page.h"
#include "platform/kana.h"

#ifdef ORVRUN_HAVE_MECAB
#include <mecab.h>
#endif

#include <memory>

namespace orv::reading {

#ifdef ORVRUN_HAVE_MECAB

namespace {

// Owns the three MeCab handles and frees them in the reverse order of creation: lattice, tagger,
// then model. A handle that was never made is skipped, so a half-built Analyser dropped by
// analyser() on failure is still freed.
struct Analyser {
    mecab_model_t* model = nullptr;
    mecab_t* tagger = nullptr;
    mecab_lattice_t* lattice = nullptr;
    // The dictionary's charset, used both to encode the input and to decode the lattice's bytes
    // back.
    codepage::Encoding encoding = codepage::Encoding::Utf8;

    ~Analyser()
    {
        if (lattice)
            mecab_lattice_destroy(lattice);
        if (tagger)
            mecab_destroy(tagger);
        if (model)
            mecab_model_destroy(model);
    }
};

std::optional<codepage::Encoding> encodingOf(const char* charset)
{
    // Names are compared after lowering them and dropping "-" and "_", so "EUC-JP", "euc_jp" and
    // "eucjp" all give EucJp; a null charset reads as empty and gives nothing.
    QString name = QString::fromLatin1(charset ? charset : "").toLower();
    name.remove(u'-');
    name.remove(u'_');
    if (name == u"utf8")
        return codepage::Encoding::Utf8;
    if (name == u"eucjp")
        return codepage::Encoding::EucJp;
    if (name == u"shiftjis" || name == u"sjis" || name == u"cp932")
        return codepage::Encoding::Cp932;
    return std::nullopt;
}

// MeCab's messages begin with the source place that raised them
// ("param.cpp(69) [ifs] "), which tells a user nothing.
QString failureText(const char* message)
{
    QString text = QString::fromLocal8Bit(message ? message : "");
    const qsizetype close = text.indexOf(QStringLiteral("] "));
    // The prefix up to and including the first "] " is cut when that mark is not at the start and
    // the first "(" and first ") [" do not come after it, so "param.cpp(69) [ifs] no file" becomes
    // "no file".
    if (close > 0 && text.indexOf(u'(') < close && text.indexOf(QStringLiteral(") [")) < close)
        text.remove(0, close + 2);
    return text;
}

// The analyser is opened on first use with libmecab's own configuration
// lookup (MECABRC, ~/.mecabrc, the system mecabrc) and kept; a failure is not
// kept, so a dictionary installed later is found.
Analyser* analyser(QString& why)
{
    // Each thread opens and keeps its own analyser, so one lattice is never used by two threads at
    // once.
    static thread_local std::unique_ptr<Analyser> opened;
    if (opened)
        return opened.get();
    auto a = std::make_unique<Analyser>();
    a->model = mecab_model_new2("");
    if (!a->model) {
        why = failureText(mecab_strerror(nullptr));
        return nullptr;
    }
    const mecab_dictionary_info_t* info = mecab_model_dictionary_info(a->model);
    const std::optional<codepage::Encoding> encoding = encodingOf(info ? info->charset : nullptr);
    // A dictionary in a charset that codepage cannot encode is refused rather than fed wrongly
    // encoded input.
    if (!encoding) {
        why = QStringLiteral("unsupported dictionary charset: %1")
                  .arg(QString::fromLatin1(info && info->charset ? info->charset : ""));
        return nullptr;
    }
    a->encoding = *encoding;
    a->tagger = mecab_model_new_tagger(a->model);
    a->lattice = mecab_model_new_lattice(a->model);
    if (!a->tagger || !a->lattice) {
        why = failureText(mecab_strerror(nullptr));
        return nullptr;
    }
    opened = std::move(a);
    return opened.get();
}

// Field `index` of a dictionary feature: comma-separated, a field holding a
// comma is quoted.
QByteArray featureField(const char* feature, int index)
{
    // Walks the feature once, counting commas outside quotes; a doubled quote inside quotes gives
    // one literal quote. For a,"b,c",d index 1 gives b,c and index 2 gives d.
    QByteArray field;
    int n = 0;
    bool quoted = false;
    for (const char* p = feature; *p; ++p) {
        if (*p == '"') {
            if (quoted && p[1] == '"') {
                field += '"';
                ++p;
            } else {
                quoted = !quoted;
            }
        } else if (*p == ',' && !quoted) {
            if (n == index)
                return field;
            ++n;
            field.clear();
        } else {
            field += *p;
        }
    }
    // The last field ends at the string's end, not at a comma, so it can only be matched here; an
    // index past the last field gives empty.
    return n == index ? field : QByteArray();
}

constexpr int kReadingField = 7;   // of the IPA dictionary's features

} // namespace

std::optional<QString> readingOf(const QString& text, QString* why)
{
    QString failure;
    Analyser* a = analyser(failure);
    if (!a) {
        if (why)
            *why = failure;
        return std::nullopt;
    }
    // The analyser is checked before the empty case, so a missing dictionary is reported even for
    // empty text.
    if (text.isEmpty())
        return QString();

    const QByteArray input = codepage::encode(text, a->encoding);
    mecab_lattice_set_sentence2(a->lattice, input.constData(), size_t(input.size()));
    if (!mecab_parse_lattice(a->tagger, a->lattice)) {
        if (why)
            *why = failureText(mecab_lattice_strerror(a->lattice));
        return std::nullopt;
    }
    // Node surfaces point into the lattice's sentence, so each node's byte offset is measured from
    // base.
    const char* base = mecab_lattice_get_sentence(a->lattice);
    auto decode = [&](const char* from, qsizetype length) {
        return codepage::decode(QByteArray::fromRawData(from, length), a->encoding);
    };

    // Spaces and line breaks, which the analyser steps over, are kept as they are.
    QString result;
    qsizetype done = 0;
    for (const mecab_node_t* node = mecab_lattice_get_bos_node(a->lattice); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // The bytes between the previous node's end and this node's start are the spaces and
        // breaks the analyser stepped over. For "a b" with nodes at 0 and 2, the one byte at
        // offset 1 is copied.
        const qsizetype at = node->surface - base;
        if (at > done)
            result += decode(base + done, at - done);
        const QByteArray reading = featureField(node->feature, kReadingField);
        // A node whose feature has no reading, or "*", keeps its own text.
        if (reading.isEmpty() || reading == "*")
            result += decode(node->surface, node->length);
        else
            result += decode(reading.constData(), reading.size());
        done = at + node->length;
    }
    // Bytes after the last node are copied as well.
    if (done < input.size())
        result += decode(base + done, input.size() - done);
    // One conversion runs over the joined result, covering readings and copied text alike.
    return kana::toHiragana(result);
}

#else

// Keeps the same signature and failure contract as the MeCab build, so callers need no build
// check.
std::optional<QString> readingOf(const QString&, QString* why)
{
    if (why)
        *why = QStringLiteral("built without MeCab");
    return std::nullopt;
}

#endif

} // namespace orv::reading
