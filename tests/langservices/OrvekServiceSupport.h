#pragma once
// A data object of a small game that holds stored Orvek code, for the
// service's tests. Apart from the Orvek headers: the game's field names and
// the compiler's name ids share a name.
#include <cstdio>
#include <memory>
#include <string>

class TQuillmoranObject;

class StoredCodeHolder {
public:
    StoredCodeHolder();
    ~StoredCodeHolder();
    TQuillmoranObject* Object() const;
    std::string Code() const;
    void SetCode(const std::string& code);
    // Compiles the object's stored code the way a game loads it.
    void LoadAsGame() const;

private:
    struct Game;
    std::unique_ptr<Game> game_;
};

// The log lines written while the object lives, at the given log level.
class LogCapture {
public:
    explicit LogCapture(int level = 3);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string Text();

private:
    FILE* file_;
    FILE** previous_;
    int level_;
};
