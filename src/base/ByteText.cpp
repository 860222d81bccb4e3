#include "base/ByteText.h"

int32_t ParseDecimalInt(const char* text) {
    if (!text) return 0;
    bool negative = *text == '-';
    if (negative) ++text;
    uint32_t value = 0;  // unsigned: the wraparound is part of the format
    for (; *text; ++text) value = value * 10u + uint32_t(int(*text) - '0');
    if (negative) value = 0u - value;
    return int32_t(value);
}

void ToForwardSlashes(char* text) {
    if (!text) return;
    for (; *text; ++text)
        if (*text == '\\') *text = '/';
}
