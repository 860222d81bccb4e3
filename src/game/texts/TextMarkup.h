#pragma once
// The markup of game texts. Value tags ("<v=name>", "<vi=name>",
// "<vs=name>") are replaced by game values once when a text is shown;
// markup tags (colour "<#rrggbb>", font variants "<b>", "<i>", "<0>" to
// "<5>", effects "<f ...>", "<tl ...>", "<wg ...>", transitions "<t ...>",
// each closed by "</name>") become tag objects over glyph ranges that the
// font applies when it draws. Pause tags ("<p...>") are the parts' business.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FXTag;
class TQuillmoran;
class TFontService;

// The prefix scripts put in front of every parsed text (the game object's
// "prefixText"); empty by default.
void SetMarkupPrefixText(const std::wstring& prefix);
const std::wstring& GetMarkupPrefixText();

// At a '<' of a zero-terminated text: a tag starts when a '>' follows
// before any other '<' and the next character is one of "#/012345bfitw".
bool IsMarkupTagStart(const wchar_t* at);
// "#" for a colour tag, else the text up to its first blank.
std::wstring GetMarkupTagName(const std::wstring& tagText);
// The tag object of a tag text; null, with "tag %s unknown" logged, for a
// name no tag has.
std::unique_ptr<FXTag> CreateMarkupTag(const std::wstring& tagText);

// Removes the markup of text (prefix first, "<br/>" read as a line break):
// tags sorted by their first glyph (owned by the caller), the glyph index of
// every line start (0 first), the plain text written back, and lines: the
// font's lines of the text, wrapped at maxWidth (-1: the font's own rule).
// fonts: where the current font is; null measures nothing.
void ParseMarkup(std::vector<FXTag*>& tags, std::vector<int32_t>& lineStarts, std::wstring& text,
                 std::vector<std::wstring>& lines, int32_t maxWidth, TFontService* fonts);

// Replaces every value tag by its value ("'?'" for a name no value bears).
// False when a tag is malformed (the rest stays as it is), and when values
// keep bringing new tags in (a value that holds its own tag): then the
// substitution stops.
bool SubstituteValueTags(std::wstring& text, const TQuillmoran* dataSet);
// "Invalid tag in text: '%s'" (a warning) with the text the tag stands in.
void LogInvalidTag(const std::wstring& text);

// Deletes the tags and empties the list.
void DeleteTags(std::vector<FXTag*>& tags);
