#include "platform/native_call.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <ffi.h>
#include <unistd.h>

namespace orv {

NativeValue nativeText(const QString& text)
{
    NativeValue v;
    v.type = NativeType::Text;
    const QByteArray bytes = text.toUtf8();
    v.buffer = QByteArray(std::max<qsizetype>(kNativeTextBuffer, bytes.size() + 1), '\0');
    std::memcpy(v.buffer.data(), bytes.constData(), size_t(bytes.size()));
    return v;
}

QString textOfBuffer(const QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf('\0');
    return QString::fromUtf8(end < 0 ? buffer : buffer.left(end));
}

NativeLibrary::NativeLibrary(const QString& path)
{
    dlerror();
    // RTLD_NOW: a missing dependency fails here, not in the middle of a call.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_)
        return;
    const char* reason = dlerror();
    failure_ = reason ? QString::fromLocal8Bit(reason) : QString();
    // The loader says ENOENT in its text only; a path we can test directly.
    missing_ = path.contains(u'/') ? !QFileInfo::exists(path)
                                   : failure_.contains(QLatin1String(std::strerror(ENOENT)));
}

NativeLibrary::~NativeLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* NativeLibrary::symbol(const QString& name) const
{
    if (!handle_ || name.isEmpty())
        return nullptr;
    return dlsym(handle_, name.toUtf8().constData());
}

namespace {

ffi_type* ffiTypeOf(NativeType type)
{
    switch (type) {
    case NativeType::Int32: return &ffi_type_sint32;
    case NativeType::Int64: return &ffi_type_sint64;
    case NativeType::Double: return &ffi_type_double;
    case NativeType::Text:
    case NativeType::Reference: return &ffi_type_pointer;
    }
    return &ffi_type_sint32;
}

// What a fatal signal inside a call writes, made before the call: the handler
// may only write and re-raise.
char fatalPrefix[1024];
size_t fatalPrefixLength = 0;
const char kFatalSuffix[] = "）。\n";
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void onFatalSignal(int signal)
{
    ssize_t ignored = write(STDERR_FILENO, fatalPrefix, fatalPrefixLength);
    char digits[12];
    int n = 0;
    for (int s = signal; n == 0 || s > 0; s /= 10)
        digits[n++] = char('0' + s % 10);
    char number[12];
    for (int i = 0; i < n; ++i)
        number[i] = digits[n - 1 - i];
    ignored = write(STDERR_FILENO, number, size_t(n));
    ignored = write(STDERR_FILENO, kFatalSuffix, sizeof kFatalSuffix - 1);
    (void)ignored;
    // The signal ends the process as it would have without us.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Names the call on standard error should it end the process, for as long
// as it runs; the handlers that were there before come back afterwards.
class FatalSignalNotice {
public:
    FatalSignalNotice(const QString& function, const QString& library)
    {
        const QByteArray text = QStringLiteral("orvrun: DLL関数 %1（%2）の呼び出し中に致命的なエラーが起きたため終了します（シグナル ")
                                    .arg(function, library)
                                    .toUtf8();
        fatalPrefixLength = std::min(size_t(text.size()), sizeof fatalPrefix);
        std::memcpy(fatalPrefix, text.constData(), fatalPrefixLength);
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        for (size_t i = 0; i < std::size(kFatalSignals); ++i)
            sigaction(kFatalSignals[i], &action, &previous_[i]);
    }
    ~FatalSignalNotice()
    {
        for (size_t i = 0; i < std::size(kFatalSignals); ++i)
            sigaction(kFatalSignals[i], &previous_[i], nullptr);
    }
    FatalSignalNotice(const FatalSignalNotice&) = delete;
    FatalSignalNotice& operator=(const FatalSignalNotice&) = delete;

private:
    struct sigaction previous_[std::size(kFatalSignals)];
};

} // namespace

bool callNative(void* function, std::vector<NativeValue>& arguments, NativeType result, NativeValue& answer,
                const QString& functionName, const QString& libraryName)
{
    const size_t count = arguments.size();
    std::vector<ffi_type*> types(count);
    // Each argument's slot: the value itself, or the pointer to its buffer.
    std::vector<qint32> int32s(count);
    std::vector<double> reals(count);
    std::vector<void*> pointers(count);
    std::vector<void*> slots(count);
    for (size_t i = 0; i < count; ++i) {
        NativeValue& a = arguments[i];
        types[i] = ffiTypeOf(a.type);
        switch (a.type) {
        case NativeType::Int32:
            int32s[i] = qint32(a.whole);
            slots[i] = &int32s[i];
            break;
        case NativeType::Int64: slots[i] = &a.whole; break;
        case NativeType::Double: slots[i] = &a.real; break;
        case NativeType::Text:
            pointers[i] = a.buffer.data();
            slots[i] = &pointers[i];
            break;
        case NativeType::Reference:
            pointers[i] = &a.whole;
            slots[i] = &pointers[i];
            break;
        }
    }
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(count), ffiTypeOf(result), types.data()) != FFI_OK)
        return false;
    // Wide enough for any result libffi writes (it widens small integers).
    union {
        ffi_arg whole;
        qint64 wide;
        double real;
        void* pointer;
    } raw{};
    {
        FatalSignalNotice notice(functionName, libraryName);
        ffi_call(&cif, FFI_FN(function), &raw, slots.data());
    }
    answer = NativeValue();
    answer.type = result;
    switch (result) {
    case NativeType::Int32: answer.whole = qint32(raw.whole); break;
    case NativeType::Int64:
    case NativeType::Reference: answer.whole = raw.wide; break;
    case NativeType::Double: answer.real = raw.real; break;
    case NativeType::Text:
        if (raw.pointer)
            answer.buffer = QByteArray(static_cast<const char*>(raw.pointer));
        break;
    }
    return true;
}

} // namespace orv
