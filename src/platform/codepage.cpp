#include "platform/codepage.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kyv {

namespace {

// Characters of the bytes 0x80..0x9F; 0 marks the five bytes the code page
// leaves undefined, which stand for the character of their own number.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encode_char(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    if (c < 0xA0) return kHigh[c - 0x80] == 0 ? static_cast<char>(c) : '?';
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// The text of every single byte, made once. Items of one character ("0",
// "1", a flag) are most of what the memory files hold; handing out a shared
// copy of these saves an allocation for each of them.
// Made apart from the decoder, whose frame then holds no text of its own.
[[gnu::noinline]] const std::array<QString, 256>* make_single_byte_texts() {
    auto* t = new std::array<QString, 256>;
    for (int b = 0; b < 256; ++b) {
        const char16_t c = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0 ? kHigh[b - 0x80]
                                                                         : static_cast<char16_t>(b);
        (*t)[b] = QString(QChar(c));
    }
    return t;
}

const QString& single_byte_text(unsigned char byte) {
    static const auto* const texts = make_single_byte_texts();
    return (*texts)[byte];
}

// Writes `text` in the code page to `out`, which has room for text.size()
// bytes. (Out of line, as the decoder is: see `decode_8bit`.)
[[gnu::noinline]] void encode_to(const QString& text, char* out) {
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four characters at a time where all of them are ASCII: most text
        // is.
        for (; i + 4 <= size; i += 4) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            if (word & 0xFF80FF80FF80FF80ULL) {
                for (int k = 0; k < 4; ++k) out[i + k] = encode_char(in[i + k]);
            } else {
                out[i] = static_cast<char>(word);
                out[i + 1] = static_cast<char>(word >> 16);
                out[i + 2] = static_cast<char>(word >> 32);
                out[i + 3] = static_cast<char>(word >> 48);
            }
        }
    }
    for (; i < size; ++i) out[i] = encode_char(in[i]);
}

// Text holding bytes 0x80..0x9F, made apart from `decode_8bit`, whose frame
// then holds no text of its own.
[[gnu::noinline]] QString decode_with_high_bytes(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        o[i] = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : b;
    }
    return out;
}

}  // namespace

// Out of line: the fuzzers' coverage leaves the code page's byte loops out
// (fuzz/coverage_ignore.txt), as they take no decision of a file's structure.
[[gnu::noinline]] QString decode_8bit(const char* data, qsizetype size) {
    if (size == 1) return single_byte_text(static_cast<unsigned char>(data[0]));
    // Eight bytes at a time while none has its high bit set: most text is
    // plain ASCII.
    qsizetype first = 0;
    for (; first + 8 <= size; first += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + first, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (first < size && (static_cast<unsigned char>(data[first]) < 0x80 ||
                            static_cast<unsigned char>(data[first]) >= 0xA0))
        ++first;
    if (first == size) return QString::fromLatin1(data, size);
    return decode_with_high_bytes(data, size);
}

QByteArray encode_8bit(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    encode_to(text, out.data());
    return out;
}

void encode_8bit_into(const QString& text, char* out) {
    encode_to(text, out);
}

}  // namespace kyv
