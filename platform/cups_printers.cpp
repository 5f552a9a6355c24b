/*
 * Reads a printer's device URI from CUPS and saves a user's default printer with its options in
 * ~/.cups/lpoptions. The CUPS functions come from libcups.so.2 through a CupsLibrary table that
 * fillCups fills for lazyTable. Saving parses each existing lpoptions line with words and
 * parseDestLine, and lifts out the chosen printer's own line. Any other Default line is turned
 * into a Dest line, and the chosen printer is written back last as the Default, with the new
 * options merged into its old ones.
 */
#include "platform/cups_printers.h"

#include "platform/lazy_library.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <optional>

// The few CUPS functions used, as libcups.so.2 has exported them unchanged
// since CUPS 1.1; the library itself comes with Qt's printing support, its
// headers need not be installed.
extern "C" {
struct orv_cups_option_s {
    char* name;
    char* value;
};
// These fields must keep the order and types of libcups's own destination and option records,
// because arrays of them come from cupsGetDests and their members are read here.
struct orv_cups_dest_s {
    char* name;
    char* instance;
    int is_default;
    int num_options;
    orv_cups_option_s* options;
};
int cupsGetDests(orv_cups_dest_s** dests);
orv_cups_dest_s* cupsGetDest(const char* name, const char* instance, int num_dests, orv_cups_dest_s* dests);
const char* cupsGetOption(const char* name, int num_options, orv_cups_option_s* options);
void cupsFreeDests(int num_dests, orv_cups_dest_s* dests);
}

namespace orv {

namespace {

struct CupsLibrary {
    decltype(&::cupsGetDests) cupsGetDests;
    decltype(&::cupsGetDest) cupsGetDest;
    decltype(&::cupsGetOption) cupsGetOption;
    decltype(&::cupsFreeDests) cupsFreeDests;
};

bool fillCups(CupsLibrary& table, QString& failure)
{
    // Answers false with `failure` set by the loader when the library does not open.
    void* cups = openLibraryForGood("libcups.so.2", &failure);
    if (!cups)
        return false;
    ORV_LAZY_LOOKUP(cups, cupsGetDests)
    ORV_LAZY_LOOKUP(cups, cupsGetDest)
    ORV_LAZY_LOOKUP(cups, cupsGetOption)
    ORV_LAZY_LOOKUP(cups, cupsFreeDests)
    return true;
}

// One line of lpoptions: "Dest name[/instance] option=value …" or "Default …".
struct DestLine {
    bool isDefault = false;
    QString name;   // with any instance
    CupsOptions options;
};

// Words split at blanks; quotes and backslashes as CUPS reads them.
QStringList words(const QString& line)
{
    QStringList result;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                result.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        result.append(word);
    return result;
}

std::optional<DestLine> parseDestLine(const QString& line)
{
    const QStringList w = words(line);
    // Comment lines, blank lines and unknown keywords give nothing. An option without "=" keeps an
    // empty value; for example, "Dest lp1 sides=one-sided" gives name lp1 and option (sides,
    // one-sided).
    if (w.size() < 2)
        return std::nullopt;
    DestLine dest;
    if (w[0].compare(u"Default", Qt::CaseInsensitive) == 0)
        dest.isDefault = true;
    else if (w[0].compare(u"Dest", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    dest.name = w[1];
    for (qsizetype i = 2; i < w.size(); ++i) {
        const qsizetype eq = w[i].indexOf(u'=');
        dest.options.append(eq < 0 ? qMakePair(w[i], QString()) : qMakePair(w[i].left(eq), w[i].mid(eq + 1)));
    }
    return dest;
}

// As cupsSetDests escapes them: a backslash before quotes, backslashes and blanks.
QString escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Escapes exactly what words would otherwise split or unquote, so a name or value reads
        // back unchanged.
        if (c == u'"' || c == u'\'' || c == u'\\' || c == u' ' || c == u'\t')
            out += u'\\';
        out += c;
    }
    return out;
}

QString destLineText(const DestLine& dest)
{
    QString line = (dest.isDefault ? QStringLiteral("Default ") : QStringLiteral("Dest ")) + escaped(dest.name);
    for (const auto& [name, value] : dest.options)
        line += u' ' + escaped(name) + (value.isEmpty() ? QString() : u'=' + escaped(value));
    return line;
}

void setOption(CupsOptions& options, const QString& name, const QString& value)
{
    // A case-insensitive match replaces only the value, keeping the option's existing spelling and
    // position; otherwise the option is appended.
    for (auto& option : options) {
        if (option.first.compare(name, Qt::CaseInsensitive) == 0) {
            option.second = value;
            return;
        }
    }
    options.append(qMakePair(name, value));
}

// Printer and instance names carry no blanks, slashes or controls in CUPS.
bool isDestName(const QString& name)
{
    return !name.isEmpty() && std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.isSpace() || c == u'/' || c == u'#' || c.category() == QChar::Other_Control;
    });
}

} // namespace

QString cupsDeviceUri(const QString& printer)
{
    // No table when the library cannot be loaded. An empty name gives an empty URI without asking
    // CUPS.
    const CupsLibrary* cups = lazyTable<CupsLibrary>(fillCups, QString(), nullptr);
    if (!cups || printer.isEmpty())
        return {};
    orv_cups_dest_s* dests = nullptr;
    const int count = cups->cupsGetDests(&dests);
    QString uri;
    const QByteArray name = printer.toUtf8();
    if (orv_cups_dest_s* dest = cups->cupsGetDest(name.constData(), nullptr, count, dests)) {
        // The value is copied into `uri` before cupsFreeDests releases the list it points into.
        if (const char* value = cups->cupsGetOption("device-uri", dest->num_options, dest->options))
            uri = QString::fromUtf8(value);
    }
    cups->cupsFreeDests(count, dests);
    return uri;
}

bool saveCupsUserDefaults(const QString& printer, const CupsOptions& options, QString* failure)
{
    // The name is checked before any file is read or written.
    if (!isDestName(printer)) {
        if (failure)
            *failure = QStringLiteral("「%1」はCUPSのプリンタ名ではありません。").arg(printer);
        return false;
    }
    const QDir folder(QDir::homePath() + QStringLiteral("/.cups"));
    const QString path = folder.filePath(QStringLiteral("lpoptions"));
    QStringList lines;
    QFile old(path);
    // A missing or unreadable file leaves `lines` empty, so the result holds only the chosen
    // printer's line.
    if (old.exists() && old.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(old.readAll()).split(u'\n');
    old.close();

    DestLine chosen;
    chosen.name = printer;
    QStringList kept;
    for (const QString& line : lines) {
        std::optional<DestLine> dest = parseDestLine(line);
        if (!dest) {
            if (!line.trimmed().isEmpty())
                kept.append(line);
            continue;
        }
        // The match is exact and case-sensitive and includes any instance, so "lp1/draft" is a
        // different line from "lp1". Its old options become the base, so options not passed in are
        // kept.
        if (dest->name == printer) {
            chosen.options = dest->options;
            continue;
        }
        // Other entries stay as written; only one can be the default.
        kept.append(dest->isDefault ? QStringLiteral("Dest") + line.trimmed().mid(int(qstrlen("Default"))) : line);
    }
    chosen.isDefault = true;
    for (const auto& [name, value] : options)
        setOption(chosen.options, name, value);
    kept.append(destLineText(chosen));

    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        if (failure)
            *failure = QStringLiteral("「%1」を作れません。").arg(folder.path());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    // Only the owner can read or write the saved file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write((kept.join(u'\n') + u'\n').toUtf8());
    if (!file.commit()) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    return true;
}

} // namespace orv
