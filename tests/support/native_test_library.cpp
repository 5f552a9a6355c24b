// A library that programs call through 呼び出せ in the tests: functions of
// every argument and result type, one that fills a caller's buffer past the
// text it was given, one that crashes, and a constructor that leaves a
// marker file (ORVRUN_TEST_MARKER) so that tests can tell it was loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

__attribute__((constructor)) static void leaveMarker()
{
    if (const char* marker = std::getenv("ORVRUN_TEST_MARKER")) {
        if (FILE* f = std::fopen(marker, "w"))
            std::fclose(f);
    }
}

// Writes a text longer than any short value, a NUL, and more behind it.
int fill_text(char* buffer)
{
    std::memset(buffer, 'x', 300);
    std::memcpy(buffer + 300, "END\0hidden", 11);
    return 303;
}

int sum_eight(int a, int b, int c, int d, int e, int f, int g, int h)
{
    return a + b + c + d + e + f + g + h;
}

int minus_forty_two() { return -42; }

double halve(double x) { return x / 2; }

int64_t times_three(int64_t x) { return x * 3; }

// Adds n to the 64-bit integer at `place` and answers the old value.
int add_to(int64_t* place, int n)
{
    const int64_t old = *place;
    *place += n;
    return int(old);
}

const char* greeting() { return "こんにちは"; }

// A real fault even in a sanitized build, where the null read would be caught as undefined first.
__attribute__((no_sanitize("undefined", "address"))) int crash_here(int* nowhere)
{
    return *static_cast<volatile int*>(nowhere);
}
}
