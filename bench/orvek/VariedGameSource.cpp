// A varied game source for the start-up compile benchmark: what an author
// writes over a game, not one class copied. Each module is one of six kinds
// (behaviours with string switches and interpolation, generic containers
// and generic methods, closures, generators, lists and maps with sequence
// extensions, structs behind interfaces), and a seeded generator varies the
// constants, the names, the number of helper methods and the shape of their
// bodies, so that no two modules compile to the same code.
#include "VariedGameSource.h"

#include <cstdint>
#include <string>

namespace {

// A small linear congruential generator: the same source on every machine.
struct TSeeded {
    // The generator's whole state, passed by reference through every builder. Each draw moves it
    // on, so adding, removing or reordering one draw changes everything emitted after it, in later
    // modules too.
    uint64_t state;
    int Next(int below) {
        // Unsigned arithmetic wraps at 64 bits by definition, which gives the generator its
        // modulus without a division.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used,
        // and they fit an int. The result runs from 0 to below - 1; below must be positive, since
        // zero would divide by zero.
        return int((state >> 33) % uint64_t(below));
    }
};

// Some of these words become case labels in Behaviour, so none may equal a label fixed there, such
// as idle, steps or snore, or a switch would hold the same label twice.
const char* const kWords[] = {"lamp", "door", "key",  "rope", "coin", "map",   "bell", "gate",
                              "well", "boat", "rose", "mask", "owl",  "torch", "wand", "stone"};

// The 16 must match the length of kWords. Two draws may give the same word.
std::string Word(TSeeded& r) { return kWords[r.Next(16)]; }

// One helper method of arithmetic, a loop and a branch, of a shape drawn
// from the generator.
std::string Helper(TSeeded& r, const std::string& name, bool isStatic) {
    // Every builder draws at most once within one statement, because C++ leaves the order of
    // operands in a + chain open and two draws there could come out differently under another
    // compiler.
    std::string c = std::string("    ") + (isStatic ? "static " : "") + "int " + name + "(int a, int b) {\n";
    const int shape = r.Next(4);
    // From 2 to 91, so a remainder by it never divides by zero and is not trivially 0 as it would
    // be with 1.
    const std::string k = std::to_string(r.Next(90) + 2);
    switch (shape) {
    case 0:
        c += "        int r = a * " + k + " + b;\n";
        // Only this shape makes a third draw, so the shape chosen also shifts what every later
        // draw returns.
        c += "        if (r > " + std::to_string(r.Next(500) + 50) + ") { r = r % " + k + "; } else { r = r - b; }\n";
        c += "        return r;\n";
        break;
    case 1:
        c += "        int s = 0;\n";
        c += "        for (int i = a; i < b; i++) { s += i % " + k + " == 0 ? i : 1; }\n";
        c += "        return s;\n";
        break;
    case 2:
        c += "        int n = a;\n";
        c += "        while (n > " + k + ") { n = n / 2 + b % 3; }\n";
        c += "        return n ^ b;\n";
        break;
    default:
        c += "        float d = 0.5;\n";
        c += "        for (int i = 0; i < a % 8; i++) { d = d * 1.5 + 0.25; }\n";
        // The .0 turns the integer text into a float literal. With k 4 and a 12 the loop runs 12 %
        // 8 = 4 times, taking d through 1.0, 1.75 and 2.875 to 4.5625, which passes 4.0. Seven
        // rounds at most leave d below 17, so a larger k never takes this branch.
        c += "        if (d > " + k + ".0 && a != b) { return a - b; }\n";
        c += "        return (a << 1) + (b & " + k + ");\n";
        break;
    }
    c += "    }\n";
    return c;
}

std::string Helpers(TSeeded& r, const std::string& prefix) {
    std::string c;
    const int count = 1 + r.Next(3);
    // One to three methods, numbered from 0 behind the prefix. The static draw, true one time in
    // three, is an argument and so happens before the draws inside Helper.
    for (int h = 0; h < count; ++h) c += Helper(r, prefix + std::to_string(h), r.Next(3) == 0);
    return c;
}

// A behaviour walking states by name.
std::string Behaviour(TSeeded& r, const std::string& n) {
    // Two separate declarators, so a is drawn before b. They label cases in different switches, a
    // in Update and b in Hear, so it does no harm when they are equal.
    const std::string a = Word(r), b = Word(r);
    std::string c;
    // Every type name ends in the module number, which keeps the names distinct once all modules
    // are joined into one source.
    c += "enum Mood" + n + " { Calm, Alert, Angry }\n";
    c += "class Guard" + n + " : ObjectBehaviour {\n";
    c += "    string state;\n    int alarms;\n    Mood" + n + " mood;\n    List<string> notes;\n";
    c += "    Guard" + n + "(Object o, int id) : ObjectBehaviour(o, id) {\n";
    c += "        state = \"idle\";\n        notes = new List<string>();\n";
    c += "    }\n";
    c += "    override void Update(float delta) {\n";
    c += "        switch (state) {\n";
    // The threshold is 1 to 9. With 3, a guard at 4 alarms goes from idle to search, then chases
    // at 3, 2 and 1 and is idle again at 0.
    c += "        case \"idle\": if (alarms > " + std::to_string(r.Next(9) + 1) + ") { state = \"search\"; } break;\n";
    c += "        case \"search\", \"chase\":\n";
    c += "            alarms--;\n";
    c += "            state = alarms <= 0 ? \"idle\" : \"chase\";\n";
    c += "            break;\n";
    c += "        case \"" + a + "\": mood = Mood" + n + ".Alert; break;\n";
    // Returns before the note below is added, so a sleeping guard leaves its notes unchanged.
    c += "        case \"sleep\": return;\n";
    c += "        default: state = \"idle\"; break;\n";
    c += "        }\n";
    // The ${...} parts are plain characters to C++; the script fills them in when it runs.
    c += "        notes.Add(\"${state} at ${alarms} after ${delta}\");\n";
    // One note is added and at most one dropped per update, so the list settles at the drawn limit
    // of 4 to 23.
    c += "        if (notes.Len > " + std::to_string(r.Next(20) + 4) + ") { notes.RemoveAt(0); }\n";
    c += "    }\n";
    c += "    int Rank() {\n";
    c += "        switch (mood) {\n";
    c += "        case Mood" + n + ".Calm: return 0;\n";
    c += "        case Mood" + n + ".Alert: return 1;\n";
    c += "        default: return 2;\n";
    c += "        }\n";
    c += "        return -1;\n";
    c += "    }\n";
    c += "    string Report() { return \"guard " + n + " near the " + b +
         ": ${state}, ${notes.Len} notes, rank ${Rank()}\"; }\n";
    c += "    void Hear(string sound) {\n";
    c += "        switch (sound) {\n";
    c += "        case \"" + b + "\", \"steps\": alarms += 2; break;\n";
    c += "        case \"snore\": state = \"sleep\"; break;\n";
    c += "        default: alarms++; break;\n";
    c += "        }\n";
    c += "    }\n";
    c += Helpers(r, "Weigh");
    c += "}\n";
    return c;
}

// A generic container, used with two element types, and a generic method.
std::string Generic(TSeeded& r, const std::string& n) {
    // The growth factor, 2 to 4. It must exceed 1, or a full stack would get a new array no larger
    // than the old one.
    const std::string grow = std::to_string(r.Next(3) + 2);
    std::string c;
    c += "class Stack" + n + "<T> {\n";
    c += "    T[] items;\n    int count;\n";
    // The first capacity, 2 to 7, must not be 0, because Push multiplies the count to grow. With
    // capacity 2 and factor 3, the third Push moves the items to an array of 6.
    c += "    Stack" + n + "() { items = new T[](" + std::to_string(r.Next(6) + 2) + "); }\n";
    c += "    void Push(T v) {\n";
    c += "        if (count == items.Len) {\n";
    c += "            T[] bigger = new T[](count * " + grow + ");\n";
    c += "            for (int k = 0; k < count; k++) { bigger[k] = items[k]; }\n";
    c += "            items = bigger;\n";
    c += "        }\n";
    c += "        items[count] = v;\n";
    c += "        count++;\n";
    c += "    }\n";
    // Lowers the count first, since the top item lies at count - 1. It needs a non-empty stack,
    // which Heaviest checks with Empty before each call.
    c += "    T Pop() { count--; return items[count]; }\n";
    c += "    bool Empty() { return count == 0; }\n";
    c += "    T Peek(T fallback) { return count > 0 ? items[count - 1] : fallback; }\n";
    c += "}\n";
    c += "class Pack" + n + " {\n";
    c += "    Stack" + n + "<int> weights;\n    Stack" + n + "<string> names;\n";
    c += "    Pack" + n + "() {\n";
    c += "        weights = new Stack" + n + "<int>();\n";
    c += "        names = new Stack" + n + "<string>();\n";
    c += "    }\n";
    c += "    T Either<T>(bool first, T x, T y) { return first ? x : y; }\n";
    c += "    void Put(string name, int w) {\n";
    c += "        names.Push(name);\n";
    c += "        weights.Push(w + " + std::to_string(r.Next(40)) + ");\n";
    c += "    }\n";
    c += "    string Top() { return names.Peek(\"" + Word(r) + "\") + \" weighs ${weights.Peek(0)}\"; }\n";
    c += "    int Heaviest() {\n";
    c += "        int best = 0;\n";
    // Either is called without a type argument, so the compiler has to infer int. The two C++
    // literals join into one script line. The loop empties the stack, and weights below zero leave
    // best at 0.
    c += "        while (!weights.Empty()) { int w = weights.Pop(); bool more = w > best; best = Either(more, w, "
         "best); }\n";
    c += "        return best;\n";
    c += "    }\n";
    c += Helpers(r, "Load");
    c += "}\n";
    return c;
}

// Closures: captured locals, a closure held in a field, one returned.
std::string Closures(TSeeded& r, const std::string& n) {
    std::string c;
    c += "class Timer" + n + " {\n";
    c += "    Func<int, bool> done;\n    int ticks;\n";
    // The closure lives on in a field after the constructor has returned, so the captured limit
    // must outlive the call.
    c += "    Timer" + n + "(int limit) { done = [limit] (int t) => t >= limit; }\n";
    c += "    int Run(int start) {\n";
    c += "        int scale = " + std::to_string(r.Next(7) + 2) + ";\n";
    c += "        Func<int, int> grow = [scale] (int x) => x * scale + 1;\n";
    c += "        Func<int, int> shrink = (int x) { if (x > " + std::to_string(r.Next(400) + 100) +
         ") { return x / 2; } return x; };\n";
    c += "        int v = start;\n";
    // ticks is a field and is not reset: with limit 3 the first Run makes three passes, and a
    // second one returns its start value at once.
    c += "        while (!done(ticks)) { v = shrink(grow(v)); ticks++; }\n";
    c += "        return v;\n";
    c += "    }\n";
    c += "    Func<int, int> Adder(int k) { return [k] (int x) => x + k; }\n";
    c += "    int Twice(Func<int, int> f, int x) { return f(f(x)); }\n";
    // Twice applies the returned closure two times, so a drawn 7 gives ticks + 14.
    c += "    int Use() { return Twice(Adder(" + std::to_string(r.Next(50)) + "), ticks); }\n";
    c += Helpers(r, "Tick");
    c += "}\n";
    return c;
}

// Generators walked by foreach.
std::string Generators(TSeeded& r, const std::string& n) {
    // Used as a divisor in Stops and as the step in Names, so it must not be 0; it is 2 to 5.
    const std::string every = std::to_string(r.Next(4) + 2);
    std::string c;
    c += "class Route" + n + " {\n";
    c += "    int length;\n";
    c += "    Route" + n + "(int l) { length = l; }\n";
    c += "    static Enumerable<int> Stops(int count) {\n";
    // With every 3 and count 6 this yields 10, 20, 40 and 50, which Total adds up to 120.
    c += "        for (int i = 0; i < count; i++) { if (i % " + every + " != 0) { yield return i * 10; } }\n";
    c += "    }\n";
    c += "    Enumerable<string> Names() {\n";
    c += "        yield return \"" + Word(r) + "\";\n";
    c += "        int i = 0;\n";
    // Yields inside a loop between two single yields, so the generator must resume at three
    // different places with i kept. Length 6 and step 3 give stop 0 and stop 3.
    c += "        while (i < length) { yield return \"stop ${i}\"; i += " + every + "; }\n";
    c += "        yield return \"end\";\n";
    c += "    }\n";
    c += "    int Total() {\n";
    c += "        int t = 0;\n";
    c += "        for x in Stops(length) { t += x; }\n";
    c += "        return t;\n";
    c += "    }\n";
    c += "    string Joined() {\n";
    c += "        string s = \"\";\n";
    c += "        for name in Names() { s += name + \";\"; }\n";
    c += "        return s;\n";
    c += "    }\n";
    c += Helpers(r, "Walk");
    c += "}\n";
    return c;
}

// Lists and maps with the sequence extensions.
std::string Tables(TSeeded& r, const std::string& n) {
    const std::string limit = std::to_string(r.Next(60) + 10);
    std::string c;
    c += "class Scores" + n + " {\n";
    c += "    Map<string, int> byName;\n    List<int> all;\n";
    c += "    Scores" + n + "() {\n";
    c += "        byName = new Map<string, int>();\n";
    c += "        all = new List<int>();\n";
    c += "    }\n";
    // A name added twice keeps one entry in the map but two scores in the list.
    c += "    void Add(string who, int s) { byName[who] = s; all.Add(s); }\n";
    c += "    int Best() { return all.Len > 0 ? all.Max() : 0; }\n";
    // The limit is written into the text as a literal, so this lambda captures nothing, unlike
    // grow in Closures.
    c += "    List<int> High() { return all.Where((int v) => v > " + limit + ").ToList(); }\n";
    c += "    int Doubled() {\n";
    c += "        int t = 0;\n";
    c += "        for v in all.Select((int v) => v * 2) { t += v; }\n";
    c += "        return t;\n";
    c += "    }\n";
    c += "    string Table() {\n";
    c += "        string s = \"\";\n";
    c += "        for e in byName { s += \"${e.Key}=${e.Value} \"; }\n";
    c += "        return s;\n";
    c += "    }\n";
    c += "    bool Knows(string who) { return byName.ContainsKey(who) || who == \"" + Word(r) + "\"; }\n";
    c += Helpers(r, "Count");
    c += "}\n";
    return c;
}

// Structs behind an interface.
std::string Shapes(TSeeded& r, const std::string& n) {
    std::string c;
    c += "struct Cell" + n + " { int x; int y; }\n";
    c += "interface IShape" + n + " { int Area(); string Name(); }\n";
    c += "class Box" + n + " : IShape" + n + " {\n";
    c += "    Cell" + n + " corner;\n    int w;\n    int h;\n";
    c += "    Box" + n + "(int a, int b) { w = a; h = b; corner.x = a - " + std::to_string(r.Next(9)) + "; }\n";
    c += "    int Area() { return w * h; }\n";
    c += "    string Name() { return \"box ${w}x${h} at ${corner.x},${corner.y}\"; }\n";
    c += "}\n";
    c += "class Ring" + n + " : IShape" + n + " {\n";
    c += "    int r;\n";
    c += "    Ring" + n + "(int radius) { r = radius; }\n";
    c += "    int Area() { return r * r * 3; }\n";
    c += "    string Name() { return \"" + Word(r) + " ring ${r}\"; }\n";
    c += "}\n";
    c += "class Shapes" + n + " {\n";
    c += "    static int Sum(IShape" + n + "[] all) {\n";
    c += "        int t = 0;\n";
    // Each call goes through the interface, so one loop serves both classes: a 2 by 3 box and a
    // ring of radius 2 give 6 + 12 = 18.
    c += "        for (int i = 0; i < all.Len; i++) { t += all[i].Area(); }\n";
    c += "        return t;\n";
    c += "    }\n";
    c += "    static Cell" + n + " Moved(Cell" + n + " c, int dx) { c.x += dx; return c; }\n";
    c += Helpers(r, "Fit");
    c += "}\n";
    return c;
}

}  // namespace

// Appends whole modules until the line count is reached, so the result may run past it by part of
// a module. Zero or fewer lines give an empty source with all counts 0.
TVariedSource VariedGameSource(int lines) {
    TVariedSource made;
    // The seed is fixed and set anew on each call, so equal arguments give equal text, and a
    // shorter source is the beginning of a longer one.
    TSeeded r{0x5eedULL};
    int counted = 0;
    for (int module = 0; counted < lines; ++module) {
        const std::string n = std::to_string(module);
        std::string text;
        // The kind follows the module number and is not drawn, so six modules in a row hold each
        // kind once.
        switch (module % 6) {
        case 0: text = Behaviour(r, n); break;
        case 1: text = Generic(r, n); break;
        case 2: text = Closures(r, n); break;
        case 3: text = Generators(r, n); break;
        case 4: text = Tables(r, n); break;
        default: text = Shapes(r, n); break;
        }
        // Adds 1 for each newline. The builders end every line with one, so this is the line
        // count.
        for (char ch : text) counted += ch == '\n';
        // Counts by text, stepping over the six characters of the match. Structs, enums and
        // interfaces are left out, so a full round of six modules adds 9. Emitted text that held
        // this word and a space elsewhere would be counted too.
        for (size_t at = text.find("class "); at != std::string::npos; at = text.find("class ", at + 6)) ++made.classes;
        made.text += text;
        made.modules = module + 1;
    }
    made.lines = counted;
    return made;
}
