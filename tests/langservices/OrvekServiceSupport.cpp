/*
 * Lets tests keep script code in a game object and read back what is logged. StoredCodeHolder
 * creates one container object in a game of its own, and its reads, writes and loading all go to
 * that object. LogCapture sends the log to a temporary file until it is destroyed.
 */
#include "OrvekServiceSupport.h"

#include "base/Log.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "langservices/OrvekStoredCode.h"
#include "orvek/runtime/GameScripts.h"

struct StoredCodeHolder::Game {
    TQuillmoranGame data;
    TQulObjRef container;
};

StoredCodeHolder::StoredCodeHolder() : game_(std::make_unique<Game>()) {
    game_->data.CreateObject(game_->container, eBlockContainers, game_->data.GetGameObject(),
                             NameId::GameBlockContainers, false);
}

StoredCodeHolder::~StoredCodeHolder() = default;

TQuillmoranObject* StoredCodeHolder::Object() const { return game_->container.operator->(); }

std::string StoredCodeHolder::Code() const { return ReadStoredCode(*Object()); }

void StoredCodeHolder::SetCode(const std::string& code) { WriteStoredCode(*Object(), code); }

void StoredCodeHolder::LoadAsGame() const {
    TObjectList objects;
    objects.push_back(game_->container);
    orvekrt::CompileGameScripts(objects, std::string());
}

// The log gets the address of file_, so the file must be opened first; the order of the members
// ensures it.
LogCapture::LogCapture(int level) : file_(std::tmpfile()), previous_(SetLogFile(&file_)), level_(LogLevel) {
    SetLogLevel(level);
}

LogCapture::~LogCapture() {
    SetLogLevel(level_);
    // The log must let go of the file before it is closed.
    SetLogFile(previous_);
    std::fclose(file_);
}

std::string LogCapture::Text() {
    std::fflush(file_);
    // Reading from the start gives each call the whole capture and leaves the position at its end.
    std::rewind(file_);
    std::string text;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file_)) > 0) text.append(buffer, n);
    return text;
}
