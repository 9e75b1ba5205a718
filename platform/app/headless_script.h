#pragma once
// The headless player's scripts: timed touches, keys and lifecycle events, one per line.
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <variant>
#include <vector>

namespace engine::headless {

struct Wait { double seconds; };
struct TouchLine { enum Kind { Down, Move, Up, Cancel } kind; float x, y; };
struct Back {};
struct Background {};
struct Foreground {};
struct ContextLost {};
// The surface is recreated at another size (a resized window).
struct Resize { int width = 0, height = 0; };
struct Shot { std::string name; };

using Command = std::variant<Wait, TouchLine, Back, Background, Foreground, ContextLost, Resize, Shot>;

struct ParseResult {
  std::vector<Command> commands;
  std::string error;  // "line N: ..." for the first bad line; empty when all is well
  bool ok() const { return error.empty(); }
};

// Blank lines and '#' comments are skipped. Nothing is run when any line is bad; a line longer
// than 4 KiB is bad as soon as that much of it has been read.
ParseResult parseScript(std::istream& in);

// Takes each command as it is read; returns false to stop reading.
using CommandSink = std::function<bool(Command&&)>;
// Hands the commands to `sink` in order, as they are read, and returns the first bad line's
// error (the commands before it were handed on) or an empty string. A player reads a file
// through once to check it, then again to run it: a long script then costs no memory.
std::string readScript(std::istream& in, const CommandSink& sink);
std::string readScriptFile(const std::filesystem::path& path, const CommandSink& sink);
// The same for a script file. A file that cannot be read to its end (missing, a folder, a read
// error, larger than any script) is an error too, never an empty script.
ParseResult parseScriptFile(const std::filesystem::path& path);

}  // namespace engine::headless
