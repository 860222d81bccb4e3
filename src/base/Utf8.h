#pragma once
// The engine's UTF-8 codec and the conversions between UTF-8 byte strings and
// engine wide strings (one UTF-16 unit per wchar_t, surrogate pairs above
// U+FFFF).
//
// Codec results: the number of output units (>= 0) on success, -1 when the
// target is too small (units converted so far stay in it), -2 for bad input
// under a strict flag. A targetLength of 0 only counts the room needed.
// Invalid input is dropped silently unless a strict flag is given.
#include <string>

// Codec flags; engine conversions pass 0.
constexpr unsigned kUTF8Compose = 0x10;       // decode: compose base + combining mark
constexpr unsigned kUTF8StrictDecode = 0x20;  // decode: invalid sequence gives -2
constexpr unsigned kUTF8StrictEncode = 0x40;  // encode: lone surrogate gives -2

// Value DecodeUTF8Char returns for an invalid sequence.
constexpr unsigned kUTF8Invalid = 0xFFFFFFFFu;

int DecodeUTF8(unsigned flags, const char* source, int sourceLength, wchar_t* target, int targetLength);
int EncodeUTF8(unsigned flags, const wchar_t* source, int sourceLength, char* target, int targetLength);

// Decodes the character whose lead byte (>= 0x80) the caller has already read;
// *cursor points just after it and is advanced over the accepted continuation
// bytes. Surrogate values and values above U+10FFFF are returned as they are.
unsigned DecodeUTF8Char(unsigned char lead, const char** cursor, const char* end);
// Bytes of the sequence a lead byte starts; an invalid lead counts as 1.
int UTF8SequenceLength(unsigned char lead);

// Conversions. Sources are read up to their first NUL. FromUTF8/AssignToUTF8
// leave the target alone when the text is null or converts to nothing.
void FromUTF8(std::wstring& target, const char* text);
void AppendFromUTF8(std::wstring& target, const char* text);
void AssignToUTF8(std::string& target, const wchar_t* text);
std::string ToUTF8(const std::wstring& text);
void ToUTF8(const std::wstring& text, std::string& out);
std::string ToStdString(const std::wstring& text);
void ToStdString(const std::wstring& text, std::string& out);
std::string WideToUTF8(const std::wstring& text);
std::wstring UTF8ToWide(const char* text);
std::wstring WStringFromUTF8(const char* text);
std::wstring UTF8StringToWide(const std::string& text);
