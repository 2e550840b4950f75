/*
 * Wraps the MD5 library: the whole input goes in, a digest or its text comes out.
 */
#include "kelmaron/md5.h"

#include "kelmaron/format.h"

#include <md5.h>

Md5Digest Md5Of(ByteView data) {
    MD5_CTX context;
    MD5Init(&context);
    if (!data.empty())
        MD5Update(&context, data.data(), data.size());
    Md5Digest digest;
    MD5Final(digest.data(), &context);
    return digest;
}

std::string Md5Text(const Md5Digest& digest) {
    std::string text;
    // "%02x" keeps a leading zero, so byte 10 becomes "0a".
    for (const uint8_t byte : digest)
        text += Format("%02x", byte);
    return text;
}
