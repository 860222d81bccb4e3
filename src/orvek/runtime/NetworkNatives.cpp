#include "orvek/runtime/NetworkNatives.h"

#include <memory>
#include <string>

#include "base/Utf8.h"
#include "game/control/ScriptDownloads.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/LibraryBindings.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvekrt {

namespace {

std::string Text(const OrvekString* text) {
    if (!text) return std::string();
    const char* bytes = text->text;
    const uint64_t length = text->length;
    return bytes ? std::string(bytes, length) : std::string();
}

// The download's hold on the script's closure, released when it ends.
std::shared_ptr<void> Hold(void* closure) {
    if (!closure) return nullptr;
    ScriptObjectAddRef(closure);
    return std::shared_ptr<void>(closure, &ScriptObjectRelease);
}

struct TStringCall {
    void* closure;
    const OrvekString* text;
};

uint64_t InvokeWithString(void* data) {
    auto* call = static_cast<TStringCall*>(data);
    auto** table = *static_cast<void***>(call->closure);
    reinterpret_cast<void (*)(void*, const OrvekString*)>(table[1])(call->closure, call->text);
    return 1;
}

void DownloadFile(const OrvekString* url, const OrvekString* file, void* callback) {
    if (!ScriptDownloads().toFile) return;
    std::shared_ptr<void> held = Hold(callback);
    ScriptDownloads().toFile(Text(url), UTF8ToWide(Text(file).c_str()), [held] {
        if (held) InvokeScriptCallable(held.get());
    });
}

void DownloadMemory(const OrvekString* url, void* callback) {
    if (!ScriptDownloads().toMemory) return;
    std::shared_ptr<void> held = Hold(callback);
    ScriptDownloads().toMemory(Text(url), [held](const std::string& data) {
        if (!held) return;
        OrvekString text{};
        OrvekStringSet(&text, data.data(), data.size());
        TStringCall call{held.get(), &text};
        // A runtime error in the callback ends that call only.
        TrapCall(&InvokeWithString, &call);
        OrvekStringCleanUp(&text);
    });
}

template <typename T> void* Code(T* function) { return reinterpret_cast<void*>(function); }

}  // namespace

void RegisterNetworkMembers() {
    ClassDef* network = SystemClassNamed("Network");
    if (!network) return;
    const bpType none = SharedTypes::Void();
    const bpType text = SharedTypes::String();
    bpType done(kTypeClosure, false);
    done.args = {none};
    bpType received(kTypeClosure, false);
    received.args = {text, none};
    AddNativeMember(network, "DownloadFile", Code(&DownloadFile), none, {text, text, done}, true);
    AddNativeMember(network, "DownloadMemory", Code(&DownloadMemory), none, {text, received}, true);
}

}  // namespace orvekrt
