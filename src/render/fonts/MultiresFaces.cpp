/*
 * Finds an open face by its text key, or opens and stores one on a miss. Each hit resets the age
 * that the per-frame aging raises, so faces in steady use stay.
 */
#include "render/fonts/MultiresFaces.h"

#include <cstdio>

#include "base/Utf8.h"

namespace {
const char kSampleAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?:.";
const int32_t kMaxAge = 500;
}  // namespace

std::string TMultiresFaceCache::KeyOf(const TFaceSettings& s, float scale) {
    char numbers[96];
    // Size 20 with a border of 2 at scale 1.5 gives "_30_y_2".
    std::snprintf(numbers, sizeof numbers, "_%g_%s_%g", double(s.size * scale), s.border ? "y" : "n",
                  double(s.borderSize));
    return WideToUTF8(s.path) + numbers;
}

TFreetypeFont* TMultiresFaceCache::Acquire(const TFaceSettings& s, float scale) {
    std::string key = KeyOf(s, scale);
    for (Entry& e : fEntries)
        if (e.key == key) {
            e.age = 0;
            return e.face.get();
        }
    auto face = std::make_unique<TFreetypeFont>();
    if (!face->Open(s.path, s.size * scale, s.colour, s.border, s.borderSize * scale, s.borderColour, s.shadow,
                    s.shadowOffset, s.shadowColour))
        return nullptr;
    face->letterSpacing = s.letterSpacing;
    face->metricsFrozen = false;
    face->GetTextWidth(kSampleAlphabet);
    face->metricsFrozen = true;
    for (const TFaceSettings& sub : s.subFonts) {
        auto subFace = std::make_unique<TFreetypeFont>();
        // The sub-face is appended whatever Open returns, so indexes match s.subFonts.
        subFace->Open(sub.path, sub.size * scale, sub.colour, sub.border, sub.borderSize * scale, sub.borderColour,
                      sub.shadow, sub.shadowOffset, sub.shadowColour);
        face->subFonts.push_back(std::move(subFace));
    }
    // The entry owns the face on the heap, so returned pointers survive vector growth, but not Age
    // or Clear dropping the entry.
    fEntries.push_back(Entry{std::move(face), key, 0});
    return fEntries.back().face.get();
}

void TMultiresFaceCache::Age() {
    for (size_t i = 0; i < fEntries.size();) {
        // Erasing moves the next entry into slot i, so i advances only when nothing is dropped.
        if (++fEntries[i].age >= kMaxAge)
            fEntries.erase(fEntries.begin() + ptrdiff_t(i));
        else
            ++i;
    }
}
