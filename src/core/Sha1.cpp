/*
 * Computes a SHA-1 digest in one call. Sha1Hex passes the whole 64-byte blocks straight from the
 * input to AddBlock, then the padded tail, and prints the five state words as hex. Each block
 * starts from the state the one before left, so the blocks must go in order.
 */
#include "Sha1.h"

#include <cstdint>
#include <cstdio>

namespace
{
// `bits` must be from 1 to 31, since a shift by 32 is undefined.
std::uint32_t RotateLeft(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

void AddBlock(std::uint32_t state[5], const unsigned char* block)
{
    std::uint32_t w[80];
    // The bytes are joined most significant first, whatever the machine's own byte order.
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
               static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i)
    {
        std::uint32_t f, k;
        if (i < 20)
        {
            // Takes the bit of c where b has a 1, and that of d where it has a 0.
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        }
        else if (i < 60)
        {
            // Each bit is the one that at least two of the three words hold.
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}
} // namespace

std::string Sha1Hex(const std::string& bytes)
{
    std::uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // 150 bytes give 128 here and leave 22 for the tail.
    const std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64)
        AddBlock(state, data + at);

    // The last bytes, a 1 bit, zeros, and the length in bits fill one or two more blocks.
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - whole;
    for (std::size_t i = 0; i < rest; ++i)
        tail[i] = data[whole + i];
    tail[rest] = 0x80;
    // The 0x80 byte and the 8 bytes of length need 9 places: 55 leftover bytes just fit one block,
    // 56 need a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // The length goes into the last 8 bytes, its lowest byte at the very end.
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t at = 0; at < tailSize; at += 64)
        AddBlock(state, tail + at);

    char hex[41];
    // Each call writes 8 digits and a null, which the next one overwrites; the last null lands in
    // hex[40].
    for (int i = 0; i < 5; ++i)
        std::snprintf(hex + 8 * i, 9, "%08x", static_cast<unsigned>(state[i]));
    return hex;
}
