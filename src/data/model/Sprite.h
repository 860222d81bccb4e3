#pragma once
#include <cstdint>
#include <string>

#include "base/Geometry.h"
#include "data/model/CountedString.h"

// The value of a sprite field and the element of a sprite-list field: a
// picture file of the game at a position, with an optional pause and a
// mirrored flag. The width and height are a cache that the picture classes
// fill in; they are not part of the value (copies start at 0, comparisons
// ignore them).
class TSprite {
public:
    TSprite() = default;
    explicit TSprite(const std::wstring& path);
    // Copies position, path, flags, pause and name; the size starts at 0.
    TSprite(const TSprite& other);
    // Member-wise assignment, the size included (the field value copy).
    TSprite& operator=(const TSprite& other) = default;
    // The same, taking over the texts.
    TSprite& operator=(TSprite&& other) noexcept = default;
    virtual ~TSprite() = default;

    // Assigns position, path, flags, pause and name; keeps the size.
    virtual void CopyFrom(const TSprite& other);

    bool Equals(const TSprite& other) const;
    bool operator==(const TSprite& other) const { return Equals(other); }
    // Position (0, 0), no path, flags 0, pause -1, no name; keeps the size.
    void Reset();

    const TCountedString& GetPath() const { return fPath; }
    const TCountedString& GetName() const { return fName; }
    void CopyPath(std::wstring& out) const { out = fPath.PathToWide(); }
    bool IsPathEmpty() const { return !fPath.IsSet(); }
    void SetPath(const TCountedString& path) { fPath = path; }
    void SetPath(TCountedString&& path) { fPath = std::move(path); }
    void SetName(const TCountedString& name) { fName = name; }
    void SetName(TCountedString&& name) { fName = std::move(name); }
    // The path's or the name's bytes [first, end) placed in memory the text
    // borrows (TCountedString::AssignRangeAt); answer the bytes taken.
    size_t PlacePath(const char* first, const char* end, char* place) { return fPath.AssignRangeAt(first, end, place); }
    size_t PlaceName(const char* first, const char* end, char* place) { return fName.AssignRangeAt(first, end, place); }
    void GetPosition(TPoint& out) const { out = fPosition; }
    const TPoint& GetPosition() const { return fPosition; }
    void SetPosition(const TPoint& position) { fPosition = position; }
    int32_t GetPause() const { return fPause; }
    void SetPause(int32_t pause) { fPause = static_cast<int16_t>(pause); }
    bool IsMirrored() const { return (fFlags & kMirrored) != 0; }
    void SetMirrored(bool on);
    uint8_t GetFlags() const { return fFlags; }
    void SetFlags(uint8_t flags) { fFlags = flags; }
    uint32_t GetWidth() const { return fWidth; }
    uint32_t GetHeight() const { return fHeight; }
    void SetSize(uint32_t width, uint32_t height) {
        fWidth = width;
        fHeight = height;
    }

    // {path='…',position={x=…,y=…},pause=…} with the path's backslashes as
    // '/' and its apostrophes escaped.
    std::wstring ToScriptString() const;
    // Reads the table text that ToScriptString makes. It is parsed as data,
    // never run: "path" is required; "position" and "pause" are optional
    // (missing: (0, 0) and -1); numbers are truncated to integers. A text
    // that does not have this form is refused with a warning and leaves the
    // sprite unchanged.
    bool FromScriptString(const std::wstring& text);
    // The paths differ as wide texts.
    bool PathsDiffer(const TSprite& other) const;

    static constexpr uint8_t kMirrored = 2;

private:
    TCountedString fName;
    uint32_t fWidth = 0;
    uint32_t fHeight = 0;
    TPoint fPosition{0, 0};
    TCountedString fPath;
    uint8_t fFlags = 0;
    int16_t fPause = -1;
};
