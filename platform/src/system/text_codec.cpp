/*
 * Converts between UTF-8 and Latin-1. NextCodePoint has ReadLead classify the first byte, then
 * folds in the continuation bytes; Latin1FromUtf8 gathers the results through DecodeUtf8.
 * Utf8FromLatin1 goes the other way and cannot fail, since a Latin-1 byte is itself a code point.
 */
#include "text_codec.h"

namespace plat::detail {
namespace {

struct LeadByte {
    int length;   // bytes in the sequence
    int32_t bits; // the lead byte's payload
    uint8_t low;  // allowed range of the second byte
    uint8_t high;
};

// The well-formed sequences: no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool ReadLead(uint8_t byte, LeadByte& lead) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        lead = {2, byte & 0x1F, 0x80, 0xBF};
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would start a surrogate, as ED A0 80 is U+D800.
        lead = {3, byte & 0x0F, static_cast<uint8_t>(byte == 0xE0 ? 0xA0 : 0x80),
                static_cast<uint8_t>(byte == 0xED ? 0x9F : 0xBF)};
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        lead = {4, byte & 0x07, static_cast<uint8_t>(byte == 0xF0 ? 0x90 : 0x80),
                static_cast<uint8_t>(byte == 0xF4 ? 0x8F : 0xBF)};
    } else {
        return false;
    }
    return true;
}

} // namespace

int32_t NextCodePoint(std::string_view utf8, size_t& at) {
    // `at` must be below the size. Moving on before any check makes DecodeUtf8 advance even over a
    // bad byte.
    const auto byte = static_cast<uint8_t>(utf8[at++]);
    if (byte < 0x80) {
        return byte;
    }
    LeadByte lead{};
    if (!ReadLead(byte, lead)) {
        return -1;
    }
    int32_t code = lead.bits;
    for (int i = 1; i < lead.length; ++i) {
        const uint8_t low = i == 1 ? lead.low : 0x80;
        const uint8_t high = i == 1 ? lead.high : 0xBF;
        if (at >= utf8.size()) {
            return -1;
        }
        const auto next = static_cast<uint8_t>(utf8[at]);
        // `at` stays on the offending byte, which is decoded afresh next: E2 41 gives -1, then
        // 'A'.
        if (next < low || next > high) {
            // The bytes read so far form one malformed part.
            return -1;
        }
        code = code << 6 | (next & 0x3F);
        ++at;
    }
    return code;
}

std::string Latin1FromUtf8(std::string_view utf8, char replacement) {
    std::string latin1;
    DecodeUtf8(utf8, [&](int32_t code) {
        latin1 += code >= 0 && code <= 0xFF ? static_cast<char>(code) : replacement;
    });
    return latin1;
}

} // namespace plat::detail

namespace plat {

std::string Utf8FromLatin1(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // 0xE9 becomes C3 A9: the top two bits go in the lead byte, the low six in the second.
            utf8 += static_cast<char>(0xC0 | byte >> 6);
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

} // namespace plat
