/*
 * Reads only the fixed-size 64-bit ELF header and checks its magic, class, byte order,
 * shared-object type and machine against the build target of the running program.
 */
#include "platform/elf_header.h"

#include <QFile>
#include <cstring>
#include <elf.h>

namespace orv {

namespace {

// The e_machine of the executable that is running: a library built for it.
constexpr Elf64_Half thisMachine()
{
#if defined(__x86_64__)
    return EM_X86_64;
#elif defined(__aarch64__)
    return EM_AARCH64;
#elif defined(__riscv)
    return EM_RISCV;
#elif defined(__powerpc64__)
    return EM_PPC64;
#elif defined(__s390x__)
    return EM_S390;
#else
    return EM_NONE;
#endif
}

} // namespace

bool isSharedObjectForThisMachine(const QString& path)
{
    // Elf64_Ehdr fits only 64-bit builds, so a 32-bit build fails to compile rather than
    // misreading headers.
    static_assert(sizeof(void*) == 8, "the header read below is the 64-bit one");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Elf64_Ehdr header;
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header))
        return false;
    const bool littleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    // A build target that thisMachine does not list gives EM_NONE, which accepts no file.
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_ident[EI_DATA] == (littleEndian ? ELFDATA2LSB : ELFDATA2MSB) && header.e_type == ET_DYN &&
           header.e_machine == thisMachine() && thisMachine() != EM_NONE;
}

} // namespace orv
