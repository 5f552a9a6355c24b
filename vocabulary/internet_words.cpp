// The network: ダウンロード and ＨＴＴＰでダウンロード over HTTP(S), and
// the words that the FTP object serves (ダウンロード of any other source,
// アップロード). Transfers run on a worker while the program's events go on;
// a stop request ends them at once.
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/security_gate.h"
#include "engine/text_helpers.h"
#include "engine/transfers.h"
#include "extensions/ftp_object.h"
#include "platform/code_page.h"
#include "platform/kana.h"
#include "platform/url_transfer.h"
#include "vocabulary/data_conversions.h"
#include "vocabulary/page_charset.h"
#include "vocabulary/word_tables.h"


namespace orv {

namespace {

// A page read into a text is kept in memory up to this size (a byte list of
// it stays within the longest text a program may hold).
constexpr qint64 kMaxPageBytes = qint64(32) << 20;

const QStringList kHttpSchemes = {QStringLiteral("http"), QStringLiteral("https")};

bool isHttpUrl(const QString& url)
{
    return url.startsWith(u"http:", Qt::CaseInsensitive) || url.startsWith(u"https:", Qt::CaseInsensitive);
}

std::optional<net::TransferResult> httpTransfer(Engine& e, net::TransferRequest request)
{
    request.schemes = kHttpSchemes;
    const QString label = msgtext::Downloading.arg(net::urlWithoutPassword(request.url));
    return transferServingEvents(e, std::move(request), label);
}

// 「http://example.com/a.zip」を「a.zip」にダウンロード: the file changes
// only when the whole body arrived. Other sources go to the FTP object.
void download(Engine& e)
{
    if (!securityGate(e))
        return;
    const QString source = evaluate(e, e.ObjectArg);
    if (!isHttpUrl(source)) {
        ftpObject().runCommand(e, e.VerbText, source);
        return;
    }
    const QString target = evaluate(e, e.TargetArg);
    const QString shown = net::urlWithoutPassword(source);
    if (target.isEmpty()) {
        reportError(e, msg::DownloadFailed, IconError, shown);
        return;
    }
    net::TransferRequest request;
    request.url = source;
    request.downloadFile = toLocalPath(target);
    if (const auto result = httpTransfer(e, std::move(request)); result && !*result)
        reportError(e, msg::DownloadFailed, IconError, shown);
}

// 「a.txt」を「ftp://host/」にアップロード
void upload(Engine& e)
{
    if (!securityGate(e))
        return;
    ftpObject().runCommand(e, e.VerbText, evaluate(e, e.ObjectArg));
}

// The form data as the request body: the list's items joined with "&", as
// written (the program URL-encodes them when it needs to), in code page 932.
QByteArray formBody(Engine& e, const QString& list)
{
    QStringList items;
    for (const QString& piece : listPieces(e, list))
        items.append(unescapeElement(piece));
    return codepage::encode(items.join(u'&'));
}

// A POST needs a path after the server name.
bool hasPath(const QString& url)
{
    const qsizetype scheme = url.indexOf(u"://");
    return url.indexOf(u'/', scheme < 0 ? 0 : scheme + 3) >= 0;
}

QString decodedPage(const QByteArray& body, const QString& contentType, const QString& word)
{
    const QString narrow = kana::toUpperCase(kana::toHalfWidth(trimBlanks(word)));
    if (narrow == u"BINARY" || narrow == u"ﾊﾞｲﾅﾘ")
        return byteListFromBytes(body);
    if (narrow.isEmpty())
        return codepage::decode(body, pageEncoding(body, contentType));
    if (narrow == u"EUC")
        return codepage::decode(body, codepage::Encoding::EucJp);
    if (narrow == u"JIS")
        return codepage::decode(body, codepage::Encoding::Iso2022Jp);
    if (narrow == u"UTF8")
        return codepage::decode(body, codepage::Encoding::Utf8);
    return codepage::decode(body);
}

// ＨＴＴＰでダウンロード（「http://example.com/」） ・ …をＥＵＣで） ・ …を「a=1,b=2」として）
void fetchPage(Engine& e)
{
    e.FunctionResult.clear();
    if (e.RestrictedMode)
        return;
    const QStringList args = functionArguments(e, 3);
    const QString& url = args[0];
    net::TransferRequest request;
    request.url = url;
    request.memoryLimit = kMaxPageBytes;
    if (!args[2].isEmpty()) {
        if (!hasPath(url)) {
            reportError(e, msgtext::BadAddress, IconError);
            return;
        }
        request.formBody = formBody(e, args[2]);
    }
    const auto result = httpTransfer(e, std::move(request));
    if (!result)
        return;
    if (!*result) {
        reportError(e, msg::NotFoundQuoteName, IconError, net::urlWithoutPassword(url));
        return;
    }
    e.FunctionResult = decodedPage(result->body, result->contentType, args[1]);
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kInternetWords[] = {
    {C, 91, "ダウンロード", 2, "", download},
    {C, 92, "アップロード", 2, "", upload},
    {F, 56, "ＨＴＴＰでダウンロード", 1, "を,で,として", fetchPage},
};

} // namespace

WordFamily internetWords()
{
    return kInternetWords;
}

} // namespace orv
