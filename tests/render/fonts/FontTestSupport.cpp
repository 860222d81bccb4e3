/*
 * Builds a shell command for hb-shape, reads all it prints through a pipe and turns the bracketed
 * glyph list into HbGlyph records. The text between the brackets is split at '|', and each item is
 * scanned into one record in printed order. A pipe that cannot be opened gives an empty list.
 */
#include "FontTestSupport.h"

#include <cstdio>
#include <sstream>

namespace fonttest {

namespace {
// Inside single quotes the shell takes everything literally, so a quote in the text closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}
}  // namespace

std::vector<HbGlyph> HbShape(const std::string& font, int size, const std::string& text, const std::string& features,
                             const std::string& direction) {
    // A scale of size * 64 with the font's own metrics functions gives the
    // 26.6 numbers the engine reads from HarfBuzz over FreeType.
    std::string cmd = "hb-shape --font-funcs=ft --no-glyph-names --font-size=" + std::to_string(size * 64) +
                      " --font-ppem=" + std::to_string(size);
    if (!features.empty()) cmd += " --features=" + Quote(features);
    if (!direction.empty()) cmd += " --direction=" + direction;
    cmd += " " + Quote(font) + " " + Quote(text);
    std::vector<HbGlyph> out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return out;
    std::string line;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) line += buffer;
    pclose(pipe);
    // [g=c+a|g=c@x,y+a|...]
    std::string body = line.substr(line.find('[') + 1);
    // Without a '[' the npos + 1 above wraps to 0, so empty output gives an empty body and no
    // glyphs.
    body = body.substr(0, body.find(']'));
    std::stringstream items(body);
    std::string item;
    while (std::getline(items, item, '|')) {
        HbGlyph g;
        unsigned glyph = 0, cluster = 0;
        int dx = 0, dy = 0, ax = 0;
        // "36=0+820" has no offset and takes the short format; "36=0@5,0+820" takes the long one.
        if (item.find('@') != std::string::npos)
            sscanf(item.c_str(), "%u=%u@%d,%d+%d", &glyph, &cluster, &dx, &dy, &ax);
        else
            sscanf(item.c_str(), "%u=%u+%d", &glyph, &cluster, &ax);
        g.glyph = glyph;
        g.cluster = cluster;
        g.xAdvance = ax;
        g.xOffset = dx;
        out.push_back(g);
    }
    return out;
}

}  // namespace fonttest
