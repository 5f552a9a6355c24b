// Calling a function of a shared library by name with the platform's C
// calling convention (dlopen, dlsym and libffi). Knows nothing of the
// language: callers hand over arguments that are already typed.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace orv {

// The C types an argument or a result may have. Text is a pointer to a
// NUL-ended buffer the caller owns; Reference a pointer to a 64-bit integer.
enum class NativeType { Int32, Int64, Double, Text, Reference };

struct NativeValue {
    NativeType type = NativeType::Int32;
    qint64 whole = 0;        // Int32, Int64, Reference (the integer pointed at)
    double real = 0;         // Double
    QByteArray buffer;       // Text: at least kNativeTextBuffer bytes, NUL-filled
};

// Functions may write into a text buffer they are handed, as C functions
// that fill a caller's buffer do; none is smaller than this.
inline constexpr int kNativeTextBuffer = 4096;

// A text argument: the UTF-8 bytes in a zero-filled buffer of at least
// kNativeTextBuffer bytes, always NUL-ended.
NativeValue nativeText(const QString& text);
// What a function left in a text buffer: its bytes up to the first NUL.
QString textOfBuffer(const QByteArray& buffer);

// A library opened for one call and closed when this goes. Opening runs the
// library's constructors, so callers pass the security gate first.
class NativeLibrary {
public:
    // `path` is handed to the loader as it stands: with a "/" it is a file,
    // without one the loader's own search finds it.
    explicit NativeLibrary(const QString& path);
    ~NativeLibrary();
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // The loader's reason when the library did not open.
    const QString& failure() const { return failure_; }
    // True when the loader did not find the file at all (as opposed to a
    // file it found and could not load).
    bool missing() const { return missing_; }
    void* symbol(const QString& name) const;

private:
    void* handle_ = nullptr;
    QString failure_;
    bool missing_ = false;
};

// Calls `function` with the arguments (whose buffers and referenced integers
// it may change) and answers its result of type `result`; false when libffi
// cannot prepare a call of that shape. A fatal signal during the call names
// `functionName` and `libraryName` on standard error before it ends the process.
bool callNative(void* function, std::vector<NativeValue>& arguments, NativeType result, NativeValue& answer,
                const QString& functionName, const QString& libraryName);

} // namespace orv
