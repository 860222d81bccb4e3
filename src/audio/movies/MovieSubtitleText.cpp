/*
 * Turns a subtitle rectangle into plain words: ready text passes through, while an ASS event loses
 * its leading fields, override blocks and escapes.
 */
#include "audio/movies/MovieState.h"

namespace movies {

std::string ExtractAssDialogueText(const std::string& text) {
    static const std::string kTag = "Dialogue:";
    std::string result;
    size_t search = 0;
    for (;;) {
        size_t at = text.find(kTag, search);
        if (at == std::string::npos) break;
        size_t pos = at + kTag.size();
        int commas = 0;
        // Nine commas precede the text field, and commas after them belong to the text: "Dialogue:
        // 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi, you" gives "Hi, you".
        while (pos < text.size() && commas < 9) {
            if (text[pos] == ',') ++commas;
            ++pos;
        }
        if (commas < 9) break;
        std::string line;
        int depth = 0;
        while (pos < text.size() && text[pos] != '\n') {
            char c = text[pos];
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                // A stray closing brace is dropped without taking the depth below zero, which
                // would hide the rest of the line.
                if (depth > 0) --depth;
            } else if (depth == 0) {
                if (c == '\\') {
                    if (pos + 1 < text.size()) {
                        // Any other escaped character vanishes with its backslash.
                        char escaped = text[++pos];
                        if (escaped == 'N' || escaped == 'n')
                            line += '\n';
                        else if (escaped == 'h')
                            line += ' ';
                    }
                } else {
                    line += c;
                }
            }
            ++pos;
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (!result.empty()) result += '\n';
        result += line;
        search = pos;
    }
    return result;
}

}  // namespace movies

namespace movies {

std::string MovieSubtitleRectText(const AVSubtitleRect& rect) {
    if (rect.text && *rect.text) return rect.text;
    if (!rect.ass) return {};
    // The FFmpeg form "0,0,Default,,0,0,0,,Hi" has eight commas; the prefix put before it below
    // adds the ninth that the extraction counts.
    std::string ass = rect.ass;
    if (ass.find("Dialogue:") != std::string::npos) return ExtractAssDialogueText(ass);
    // Decoders of this FFmpeg give the event without its "Dialogue:" head and
    // with a read order in place of the start and end times: one field less
    // before the text.
    return ExtractAssDialogueText("Dialogue: 0," + ass);
}

}  // namespace movies
