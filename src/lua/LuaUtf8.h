#pragma once
// The engine's UTF-8 module, opened as the Lua global "utf8" in place of the
// standard library's.
//
// It has the standard functions with their exact behaviour (char,
// charpattern, codes, codepoint, len, offset: byte positions, strict unless
// told to be lax), and string-like functions that count characters instead
// of bytes, which scripts use for text in any language:
//   byte(s [,i [,j]])          code points of the characters i..j
//   sub(s, i [,j])             the characters i..j
//   upper, lower, fold(s)      simple Unicode case mappings (fold = lower)
//   reverse(s)                 the characters in reverse order
//   insert(s, [i,] t)          t inserted before character i (default: end)
//   remove(s [,i [,j]])        s without the characters i..j
//   charpos(s [,p], n)         character position and code point n steps on
//   next(s [,p [,n]])          the character after position p (iteration)
//   width(s | code)            display width (wide East Asian = 2, marks = 0)
//   ncasecmp(a, b)             -1, 0 or 1 comparing the folded texts
//   isvalid(s)                 true when s is strict UTF-8
//   find, match, gmatch, gsub  Lua patterns over characters: classes and
//                              sets take characters, positions and results
//                              count characters
// Character indices follow string.sub's rules (negative from the end).
// Bytes that are not valid UTF-8 count as one character each and are kept
// as they are.
#include <lua.hpp>

int OpenUtf8Library(lua_State* L);
