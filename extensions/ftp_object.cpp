/*
 * Carries out FTP download and upload statements on one shared object. runCommand chooses the
 * action from the verb and reads the に argument through the engine. Each action checks its inputs,
 * fills a net::TransferRequest and passes it to transfer, which limits the schemes before calling
 * transferServingEvents. Failures go to reportError, with CannotConnect kept apart from other
 * failures.
 */
#include "extensions/ftp_object.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/transfers.h"
#include "platform/url_transfer.h"

#include <QFileInfo>

namespace orv {

namespace {

// Set on every request as the schemes the transfer may use.
const QStringList kFtpSchemes = {QStringLiteral("ftp"), QStringLiteral("ftps")};

bool isFtpUrl(const QString& url)
{
    return url.startsWith(u"ftp://", Qt::CaseInsensitive) || url.startsWith(u"ftps://", Qt::CaseInsensitive);
}

std::optional<net::TransferResult> transfer(Engine& e, net::TransferRequest request, const QString& label)
{
    // Assigning here, rather than merging, keeps any caller from widening the scheme list.
    request.schemes = kFtpSchemes;
    return transferServingEvents(e, std::move(request), label);
}

class FtpObject final : public ExtensionObject {
public:
    bool runCommand(Engine& e, const QString& verb, const QString& objectText) override
    {
        // The verb only has to contain the word, and ダウンロード is tested first; other verbs answer
        // true so the runtime's word runs, while handled ones answer false.
        if (verb.contains(u"ダウンロード"))
            download(e, objectText, evaluate(e, particleArgs(e, {u"に"})[0]));
        else if (verb.contains(u"アップロード"))
            upload(e, objectText, evaluate(e, particleArgs(e, {u"に"})[0]));
        else
            return true;
        return false;
    }

private:
    // 「ftp://host/a.txt」を「a.txt」にダウンロード
    static void download(Engine& e, const QString& url, const QString& target)
    {
        // The password-free form is used for every message and the progress label, so a password
        // written in the URL is never displayed.
        const QString shown = net::urlWithoutPassword(url);
        if (!isFtpUrl(url) || target.isEmpty()) {
            reportError(e, msg::DownloadFailed, IconError, shown);
            return;
        }
        net::TransferRequest request;
        request.url = url;
        request.downloadFile = toLocalPath(target);
        const auto result = transfer(e, std::move(request), msgtext::Downloading.arg(shown));
        // An empty result or one that tests true ends without a message; only a result that tests
        // false is reported.
        if (!result || *result)
            return;
        reportError(e, result->kind == net::TransferResult::CannotConnect ? msg::FtpCannotConnect : msg::DownloadFailed,
                    IconError, shown);
    }

    // 「a.txt」を「ftp://host/incoming/」にアップロード: a URL ending in "/"
    // receives the file under its own name.
    static void upload(Engine& e, const QString& file, const QString& url)
    {
        const QString local = toLocalPath(file);
        // The local file is checked before the URL, so a missing file is reported even when the
        // URL is wrong too.
        if (!QFileInfo(local).isFile()) {
            reportError(e, msg::NotFound, IconError, file);
            return;
        }
        if (!isFtpUrl(url)) {
            reportError(e, msg::FtpUploadFailed, IconError);
            return;
        }
        net::TransferRequest request;
        request.url = url.endsWith(u'/') ? url + QFileInfo(local).fileName() : url;
        request.uploadFile = local;
        const auto result = transfer(e, std::move(request), msgtext::Uploading.arg(QFileInfo(local).fileName()));
        if (!result || *result)
            return;
        reportError(e, result->kind == net::TransferResult::CannotConnect ? msg::FtpCannotConnect : msg::FtpUploadFailed,
                    IconError);
    }
};

} // namespace

ExtensionObject& ftpObject()
{
    // Built on the first call and then shared by every FtpEntry that forwards here.
    static FtpObject object;
    return object;
}

} // namespace orv
