#include "orvek/runtime/MovieNatives.h"

#include <string>

#include "audio/movies/Movie.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "game/control/GameControl.h"
#include "game/scene/ObjectMovies.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/GraphicsNatives.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/WideStrings.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

namespace orvekrt {

namespace {

template <typename F> void* Code(F* function) { return reinterpret_cast<void*>(function); }

// Scripts open movies on purpose: the no-video switch is for the game's own.
void* Open(const OrvekString* file) {
    std::wstring path;
    FromUTF8(path, StringText(file));
    if (path.rfind(L"qulpath:", 0) == 0) path.erase(0, 8);
    TGameControl* control = GetGameControl();
    TMovie* movie = control ? control->OpenOwnedMovie(path, TQulObjRef(), false) : nullptr;
    return NewMovieObject(movie, true);
}

bool DrawWhole(void* self) {
    TMovie* movie = MovieOfObject(self);
    return movie && movie->Draw(0, 0, -1, -1);
}
bool DrawAt(void* self, float x, float y, float width, float height) {
    TMovie* movie = MovieOfObject(self);
    return movie && movie->Draw(x, y, width, height);
}
void Pause(void* self) {
    if (TMovie* movie = MovieOfObject(self)) movie->Pause();
}
void Resume(void* self) {
    if (TMovie* movie = MovieOfObject(self)) movie->Resume();
}
// The handle keeps the closed movie until it goes itself.
void Finish(void* self) {
    if (TMovie* movie = MovieOfObject(self)) movie->Close();
}
float Time(void* self) {
    TMovie* movie = MovieOfObject(self);
    return movie ? movie->GetTime() : 0.0f;
}
void SetTime(void* self, float seconds) {
    if (TMovie* movie = MovieOfObject(self)) movie->Seek(seconds);
}
float Duration(void* self) {
    TMovie* movie = MovieOfObject(self);
    return movie ? movie->GetDuration() : 0.0f;
}

void StartMovie(QulObj* self, const OrvekWString* file, bool additive, float scale, const OrvekPoint* offset,
                bool loop) {
    std::wstring path = WStringWide(file);
    NormalizePath(path);
    PlayObjectMovie(WrappedReference(self), path, additive, scale, TPoint(offset->x, offset->y), loop);
}

// A handle of the movie the object's entity shows, which stays the scene's.
void* ObjectMovie(QulObj* self) {
    TMovie* movie = ObjectMovieOf(WrappedReference(self));
    return movie ? NewMovieObject(movie, false) : nullptr;
}

}  // namespace

void RegisterMovieMembers() {
    auto cls = [](const char* name) { return GlobalClassTable().Lookup(InternName(std::string_view(name))); };
    const bpType none = NativeTypeCode(kCodeVoid);
    const bpType truth = NativeTypeCode(kCodeBool);
    const bpType real = NativeTypeCode(kCodeFloat);
    if (ClassDef* movie = cls("Movie")) {
        const bpType self = NativeTypeCode(kCodeMovie);
        AddNativeMember(movie, "Open", Code(&Open), self, {NativeTypeCode(kCodeString)}, true);
        AddNativeMember(movie, "Draw", Code(&DrawWhole), truth, {self}, false);
        AddNativeMember(movie, "Draw", Code(&DrawAt), truth, {self, real, real, real, real}, false);
        AddNativeMember(movie, "Pause", Code(&Pause), none, {self}, false);
        AddNativeMember(movie, "Resume", Code(&Resume), none, {self}, false);
        AddNativeMember(movie, "Finish", Code(&Finish), none, {self}, false);
        AddNativeProperty(movie, "Time", real, Code(&Time), Code(&SetTime));
        AddNativeProperty(movie, "Duration", real, Code(&Duration), nullptr);
    }
    if (ClassDef* object = cls("Object")) {
        const bpType self = NativeTypeCode(kCodeObject);
        AddNativeMember(object, "StartMovie", Code(&StartMovie), none,
                        {self, NativeTypeCode(kCodePath), truth, real, NativeTypeCode(kCodePoint), truth}, false);
        AddNativeProperty(object, "Movie", NativeTypeCode(kCodeMovie), Code(&ObjectMovie), nullptr);
    }
}

}  // namespace orvekrt
