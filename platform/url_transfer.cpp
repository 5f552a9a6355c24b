/*
 * Runs one libcurl transfer per Transfer object on a worker thread. The constructor checks the
 * network libraries, initialises libcurl once, creates a multi handle and starts State::run. run
 * configures an easy handle, opens the download or upload file, drives it through perform, then
 * sorts the outcome into result before setting done. The owner thread touches only the atomics
 * through finished, progress and cancel, which also wakes the multi poll; result and the
 * destructor join the worker before reading anything else.
 */
#include "platform/url_transfer.h"

#include "platform/network_libraries.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>


#include <atomic>
#include <mutex>
#include <thread>

namespace orv::net {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallSeconds = 60;   // no byte for this long ends the transfer
constexpr long kMaxRedirects = 10;

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { netlib().curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The running executable's name, whatever copy of it runs.
QString executableName()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).completeBaseName();
}

} // namespace

// The atomics are shared with the owner thread; request, result and the sinks belong to the
// worker, and result() reads them only after joining.
struct Transfer::State {
    TransferRequest request;
    CURLM* multi = nullptr;
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> moved{0};
    std::atomic<qint64> expected{0};
    std::thread worker;
    TransferResult result;

    // Sinks and sources, used by the worker only.
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QFile> upload;
    bool tooLarge = false;

    static size_t receive(char* data, size_t size, size_t count, void* self);
    static size_t send(char* data, size_t size, size_t count, void* self);
    static int report(void* self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow);
    void run();
    CURLcode perform(CURL* easy);
};

// Returning fewer bytes than offered makes libcurl abort with a write error. In memory, a 900-byte
// body with a limit of 1000 fits 100 more bytes, but a 200-byte chunk sets tooLarge; with a limit
// of 0 any byte does.
size_t Transfer::State::receive(char* data, size_t size, size_t count, void* self)
{
    auto& s = *static_cast<State*>(self);
    const qint64 length = qint64(size * count);
    if (s.file)
        return s.file->write(data, length) == length ? size_t(length) : 0;   // a full disk ends it
    if (s.result.body.size() + length > s.request.memoryLimit) {
        s.tooLarge = true;
        return 0;
    }
    s.result.body.append(data, length);
    return size_t(length);
}

size_t Transfer::State::send(char* data, size_t size, size_t count, void* self)
{
    auto& s = *static_cast<State*>(self);
    // A return of 0 at the end of the file tells libcurl the upload is complete; a read error
    // aborts it.
    const qint64 got = s.upload->read(data, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int Transfer::State::report(void* self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                            curl_off_t upNow)
{
    auto& s = *static_cast<State*>(self);
    const bool up = !s.request.uploadFile.isEmpty();
    s.moved = qint64(up ? upNow : downNow);
    s.expected = qint64(up ? upTotal : downTotal);
    return 0;
}

// Drives the transfer, waking at least every 100 ms and at once on cancel.
CURLcode Transfer::State::perform(CURL* easy)
{
    // The multi interface is used instead of a blocking easy perform so that cancel can cut the
    // wait short through curl_multi_wakeup.
    netlib().curl_multi_add_handle(multi, easy);
    int running = 1;
    CURLcode code = CURLE_OK;
    while (running > 0) {
        if (netlib().curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (cancelled) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (running > 0)
            netlib().curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    int left = 0;
    // A failure already set by this loop outranks the completion message's own result.
    while (CURLMsg* message = netlib().curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && code == CURLE_OK)
            code = message->data.result;
    netlib().curl_multi_remove_handle(multi, easy);
    return code;
}

void Transfer::State::run()
{
    CURL* easy = netlib().curl_easy_init();
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    const QByteArray schemes = request.schemes.join(u',').toLatin1();
    const QByteArray agent = (request.userAgent.isEmpty() ? executableName() : request.userAgent).toUtf8();
    curl_slist* headers = nullptr;

    netlib().curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    netlib().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, schemes.constData());
    netlib().curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, schemes.constData());
    netlib().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    netlib().curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    netlib().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    netlib().curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    netlib().curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // Keeps libcurl from using signals for its timeouts, as it must when it runs outside the main
    // thread.
    netlib().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    netlib().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    netlib().curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.constData());
    netlib().curl_easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));   // FTP: TLS whenever the server offers it
    netlib().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &State::receive);
    netlib().curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    netlib().curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    netlib().curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &State::report);
    netlib().curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    if (request.formBody) {
        headers = netlib().curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        netlib().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        // The size is set before the bytes are copied so that libcurl copies exactly that many,
        // zero bytes included.
        netlib().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.formBody->size()));
        netlib().curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.formBody->constData());
    }

    // When the file cannot be opened nothing is sent, and the result stays Failed with the file's
    // error text.
    bool ready = true;
    // An upload takes precedence over downloadFile; whatever the server answers goes to memory
    // through receive.
    if (!request.uploadFile.isEmpty()) {
        upload = std::make_unique<QFile>(request.uploadFile);
        ready = upload->open(QIODevice::ReadOnly);
        if (ready) {
            netlib().curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            netlib().curl_easy_setopt(easy, CURLOPT_READFUNCTION, &State::send);
            netlib().curl_easy_setopt(easy, CURLOPT_READDATA, this);
            netlib().curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload->size()));
        } else {
            result.description = upload->errorString();
        }
    } else if (!request.downloadFile.isEmpty()) {
        file = std::make_unique<QSaveFile>(request.downloadFile);
        ready = file->open(QIODevice::WriteOnly);
        if (!ready)
            result.description = file->errorString();
    }

    if (ready) {
        const CURLcode code = perform(easy);
        long status = 0;
        netlib().curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        const char* type = nullptr;
        netlib().curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
        result.contentType = QString::fromLatin1(type ? type : "");
        const bool http = request.url.startsWith(u"http", Qt::CaseInsensitive);
        // tooLarge surfaces from libcurl as a write error, so it is tested before the general
        // error case.
        if (code == CURLE_ABORTED_BY_CALLBACK) {
            result.kind = TransferResult::Cancelled;
        } else if (tooLarge) {
            result.kind = TransferResult::TooLarge;
        } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                   code == CURLE_COULDNT_RESOLVE_PROXY || (code == CURLE_OPERATION_TIMEDOUT && status == 0)) {
            result.kind = TransferResult::CannotConnect;
            result.description = QString::fromUtf8(errorText);
        } else if (code != CURLE_OK) {
            result.description = QString::fromUtf8(errorText[0] ? errorText : netlib().curl_easy_strerror(code));
        } else if (http && status >= 400) {
            result.description = QStringLiteral("HTTP %1").arg(status);
        } else if (file && !file->commit()) {
            result.description = file->errorString();
        } else {
            result.kind = TransferResult::Ok;
        }
    }
    // cancelWriting drops the partial file so the target stays as it was.
    if (file && result.kind != TransferResult::Ok)
        file->cancelWriting();
    if (result.kind != TransferResult::Ok)
        result.body.clear();
    file.reset();
    upload.reset();
    netlib().curl_slist_free_all(headers);
    netlib().curl_easy_cleanup(easy);
    // done is stored last, after every result field, so finished() turning true means the worker
    // has nothing left to write.
    done = true;
}

Transfer::Transfer(TransferRequest request) : state(std::make_unique<State>())
{
    // Without the network libraries no worker starts and multi stays null, so cancel and the
    // destructor make no libcurl calls and finished() is true at once.
    if (QString reason; !networkLibraries(&reason)) {
        state->result.kind = TransferResult::CannotConnect;
        state->result.description = reason;
        state->done = true;
        return;
    }
    initialiseOnce();
    state->request = std::move(request);
    state->multi = netlib().curl_multi_init();
    // The worker holds a raw pointer; State outlives it because the destructor joins before state
    // is destroyed.
    state->worker = std::thread([s = state.get()] { s->run(); });
}

Transfer::~Transfer()
{
    cancel();
    if (state->worker.joinable())
        state->worker.join();
    if (state->multi)
        netlib().curl_multi_cleanup(state->multi);
}

bool Transfer::finished() const
{
    return state->done;
}

void Transfer::cancel()
{
    state->cancelled = true;
    if (state->multi)
        netlib().curl_multi_wakeup(state->multi);
}

Transfer::Progress Transfer::progress() const
{
    return {state->moved, state->expected};
}

TransferResult Transfer::result()
{
    // Joins on the first call; later calls find the worker joined and return the same stored
    // result.
    if (state->worker.joinable())
        state->worker.join();
    return state->result;
}

QString urlWithoutPassword(const QString& url)
{
    const qsizetype start = url.indexOf(u"://");
    if (start < 0)
        return url;
    const qsizetype hostEnd = url.indexOf(u'/', start + 3);
    const qsizetype at = url.lastIndexOf(u'@', hostEnd < 0 ? -1 : hostEnd);
    if (at < start)
        return url;
    const qsizetype colon = url.indexOf(u':', start + 3);
    if (colon < 0 || colon > at)
        return url;
    return url.left(colon) + url.mid(at);
}

} // namespace orv::net
