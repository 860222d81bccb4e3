/*
 * Reads decimal numbers with wrap-around and rewrites backslashes in place.
 */
#include "data/ProjectText.h"

int32_t ParseDecimalInt(const char* text) {
    if (!text || !text[0])
        return 0;
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    // Unsigned arithmetic gives the wrap-around without undefined behaviour.
    uint32_t value = 0;
    // "12" goes 1, then 12; "1a" gives 10 + (97 - 48) = 59.
    for (; *text; ++text)
        value = value * 10u + static_cast<uint32_t>(static_cast<int32_t>(*text) - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

void ToForwardSlashes(char* text) {
    if (!text)
        return;
    for (; *text; ++text)
        if (*text == '\\')
            *text = '/';
}
