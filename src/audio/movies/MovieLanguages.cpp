/*
 * Decides whether a stream is in a wanted language by mapping both codes to a name through one
 * table, so that different codes of the same language compare equal.
 */
#include <cstring>

#include "audio/movies/MovieState.h"

namespace movies {

namespace {

struct LanguageRow {
    const char* name;
    const char* bibliographic;
    const char* twoLetter;
    const char* terminology;
};

const LanguageRow kLanguages[] = {
#include "audio/movies/LanguageTable.inc"
};

// A null table entry matches nothing; comparing it with the string would be undefined.
bool Same(const char* code, const std::string& text) { return code && text == code; }

}  // namespace

std::string CanonicalLanguageName(const std::string& code) {
    for (const LanguageRow& row : kLanguages) {
        if (Same(row.bibliographic, code) || Same(row.twoLetter, code) || Same(row.terminology, code)) return row.name;
    }
    // An unknown code stands for itself, so two identical unknown codes still match.
    return code;
}

bool StreamMatchesLanguage(const AVFormatContext* format, int streamIndex, AVMediaType type,
                           const std::string& wanted) {
    if (!format || streamIndex < 0 || streamIndex >= static_cast<int>(format->nb_streams)) return false;
    const AVStream* stream = format->streams[streamIndex];
    if (!stream || !stream->codecpar || stream->codecpar->codec_type != type) return false;
    const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "language", nullptr, 0);
    if (!tag || !tag->value) return false;
    return CanonicalLanguageName(wanted) == CanonicalLanguageName(tag->value);
}

}  // namespace movies
