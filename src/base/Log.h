#pragma once
// The process-wide log. Each line is "H:MM:SS.mmm: message" (local time of
// day; the milliseconds are the tick counter modulo 1000) and goes, in this
// order, to standard output, to the debug link when one is registered, and to
// the installed log file, which is flushed after every line. Any thread may log.
//
// The log does not filter: callers test LogLevel before they build their
// arguments -- errors (0) when LogLevel >= 0, warnings (1) when > 0, info (2)
// when > 1, detail (3) when > 2.
//
// Outside text (file names, script messages, peer data) is never a format:
// LogMessage(level, L"%s", text.c_str()).
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>

class TMutex;

// The global log level: 3 until start-up sets it; a negative value silences
// every caller.
extern std::atomic<int> LogLevel;
void SetLogLevel(int level);

// Formats one line with the engine's fixed-buffer formatter (a message longer
// than the line buffer is cut) and writes it to every output.
void LogMessage(int level, const wchar_t* format, ...);

// For a thread that must not wait on the one it reports about (the quit
// watchdog): that thread may be stuck while it holds the link's lock or the
// log's (a debugger's evaluation that never returns holds the link's). Each
// lock is waited for a short while only; without them the line goes to
// standard output and the log file alone.
void LogMessageWithoutWaiting(int level, const std::wstring& text);

// Installs the cell whose FILE later lines are written to (null, or a cell
// holding null, writes no file) and returns the cell it replaces. The caller
// owns both cells. Once this returns no line is being written to the old
// file, so the caller may close it.
FILE** SetLogFile(FILE** cell);

// The text itself is the format ('%' starts a conversion, "%%" gives '%'):
// for literal engine texts only.
void LogWString(int level, const std::wstring& text);

// The format with UTF-8 arguments, each converted to a wide string and passed
// as one (the format names them with "%s").
void LogMessageUTF8Arg(int level, const std::wstring& format, const char* text);
void LogMessageUTF8ArgInt(int level, const std::wstring& format, const char* text, unsigned value);
void LogMessageUTF8ArgDouble(int level, const std::wstring& format, const char* text, double value);
void LogMessageTwoUTF8Args(int level, const std::wstring& format, const char* first, const char* second);

// Receives every log line for the debug link: code "LOGM", the UTF-8 line
// without terminator or line end. Called under LinkExchangeMutex; it must not
// log. Null (the default) sends nothing.
using LogLinkSender = void (*)(const char* code4, const char* data, size_t length);
void SetLogLinkSender(LogLinkSender sender);

// The lock of all debug-link exchanges. A line is written under it and then
// under LogMutex, so a thread holding it (both are recursive) may log; the
// developer console holds LogMutex while it reads the log file back.
TMutex& LinkExchangeMutex();
TMutex& LogMutex();
