#pragma once

// Pages of megabyte buffers mapped ahead of the work on them. The first touch of a page
// stops the toucher while the system maps it, and for megabytes those stops cost more
// than reading or decrypting the bytes; under some virtual machines even pages that
// the system has already filled (a file read into memory) or mapped on request stop
// their first reader or writer. Both are best effort: where the system refuses, the
// pages come as they are touched.

#include <QtGlobal>

namespace tavrel {

// For a buffer about to be written all at once (by a read or a cipher): maps its pages
// in one call, as huge pages where the system offers them, then stores a byte in each
// for what the call leaves to the first touch. The stored bytes are to be written over.
void mapForWriting(char* data, qsizetype size);

// Reads a byte of every page, so that a later reader finds them mapped.
void touchForReading(const char* data, qsizetype size);

} // namespace tavrel
