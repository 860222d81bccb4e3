#pragma once
// The script type "Quillmoran.TextScrollPane" and the global
// createTextScrollPane: scripts build a scrolling box of texts, set its
// rectangle and pictures through fields, add texts and show it.
#include <lua.hpp>

inline constexpr const char* kTextScrollPaneTypeName = "Quillmoran.TextScrollPane";

class TextScrollPane;

// Registers the type and the global on the state.
void RegisterTextScrollPaneType(lua_State* L);
// A new pane (graphics.createTextScrollPane and the global of that name).
int CreateTextScrollPane(lua_State* L);
// The pane a value holds; null for a destroyed pane or another value.
TextScrollPane* ToTextScrollPane(lua_State* L, int index);
