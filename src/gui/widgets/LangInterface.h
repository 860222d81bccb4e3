#pragma once
// What a script editor asks of the language service it holds: colouring and
// marks after every change, completion on typed characters, and staying in
// step with the caret. The editor owns its service; the service writes its
// results into the editor's own span lists, naming colours by their skin
// names and never storing them.
#include <cstdint>
#include <string>

class LangInterface {
public:
    LangInterface() = default;
    LangInterface(const LangInterface&) = delete;
    LangInterface& operator=(const LangInterface&) = delete;
    virtual ~LangInterface() = default;

    // Marks the occurrences of the symbol at a text position and names it.
    virtual std::string InspectAt(int64_t position) = 0;
    // The editor's whole text is about to be replaced.
    virtual void Reset() = 0;
    // The text changed: recompute colours and marks from the whole text.
    virtual void ParseAndHighlight() = 0;
    // F11 was released in the editor.
    virtual void OnHotkey() = 0;
    // The left button was released over the editor.
    virtual void OnMouseReleased() = 0;
    // A character was typed and already inserted.
    virtual void Autocomplete(int32_t character) = 0;
    virtual void SetContext(void* context) = 0;
    // The caret moved or the editor changed the text itself.
    virtual void UpdateCursorInfo() = 0;

    // Whether the editor's function list reads Lua function definitions.
    virtual bool ListsLuaFunctions() const { return false; }
};
