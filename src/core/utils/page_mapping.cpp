/*
 * Maps buffer pages ahead of use. Both functions cover only the whole pages inside the buffer, as
 * found by wholePages, and access one byte per page through volatile pointers so the compiler
 * keeps each access.
 */
#include "core/utils/page_mapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace tavrel {

namespace {

// The page-aligned part of [data, data + size).
std::pair<std::uintptr_t, std::uintptr_t> wholePages(const char* data, qsizetype size, std::uintptr_t page)
{
    // The start rounds up and the end rounds down, so edge pages shared with other memory are
    // never written: with 4096-byte pages, a buffer at 0x1010 of 12288 bytes gives 0x2000 to
    // 0x4000.
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    return {(from + page - 1) / page * page, (from + std::uintptr_t(size)) / page * page};
}

std::uintptr_t pageSize()
{
    static const auto size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

void mapForWriting(char* data, qsizetype size)
{
    const std::uintptr_t page = pageSize();
    const auto [begin, end] = wholePages(data, size, page);
    if (end <= begin)
        return;
#ifdef MADV_HUGEPAGE
    // 2 << 20 is 2 MiB; only the 2 MiB-aligned stretch inside the whole pages is advised.
    constexpr std::uintptr_t kHugePage = 2 << 20;
    const std::uintptr_t hugeBegin = (begin + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t hugeEnd = end / kHugePage * kHugePage;
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
    for (std::uintptr_t at = begin; at < end; at += page)
        *reinterpret_cast<volatile char*>(at) = 0;
}

void touchForReading(const char* data, qsizetype size)
{
    const std::uintptr_t page = pageSize();
    const auto [begin, end] = wholePages(data, size, page);
    unsigned char sink = 0;
    for (std::uintptr_t at = begin; at < end; at += page)
        sink ^= *reinterpret_cast<const volatile unsigned char*>(at);
    static_cast<void>(sink);
}

} // namespace tavrel
