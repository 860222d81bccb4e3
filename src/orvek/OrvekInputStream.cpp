/*
 * Fills the runtime stream's buffer with one code point per UTF-8 sequence.
 */
#include "orvek/OrvekInputStream.h"

#include "base/Utf8.h"

OrvekInputStream::OrvekInputStream(std::string_view text) {
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    // The byte count is an upper bound: "é1" has 3 bytes but gives 2 code points.
    _data.reserve(text.size());
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    while (cursor < end) {
        const unsigned char lead = static_cast<unsigned char>(*cursor++);
        _data.push_back(lead < 0x80 ? lead : static_cast<char32_t>(DecodeUTF8Char(lead, &cursor, end)));
    }
    p = 0;
}
