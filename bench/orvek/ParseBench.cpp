// Lexing and parsing speed of Orvek on a generated unit of about 1 MB,
// reported as bytes per second. The target is at least 1 MB/s for lexing and
// parsing together on one core. Source text to syntax trees (lex, parse,
// build) is measured on the same text against the parse alone, and binary
// unit writing and reading in bytes of source per second.
#include <benchmark/benchmark.h>

#include <string>

#include "orvek/OrvekParse.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/treebuilder/CompileSource.h"
#include "orvek/generated/OrvekLexer.h"

namespace {

// One class of typical script code; the index keeps names apart.
std::string ClassText(int index) {
  const std::string n = std::to_string(index);
  return "enum Mood" + n + " { Calm, Angry = 2, Sleepy = 0x10 }\n"
         "sealed class Actor" + n + " : Behaviour, IList<Item" + n + "> {\n"
         "  static outlet weak Scene scene" + n + ";\n"
         "  int count = 0, limit = 100;\n"
         "  string Name { get => \"actor " + n + "\"; }\n"
         "  float Speed { get; set; } = 1.5;\n"
         "  List<Item" + n + ">[] bags;\n"
         "  Actor" + n + "(int start) : Behaviour(start, \"x\") { count = start; }\n"
         "  override void OnClick(ref Point p, int button) {\n"
         "    var d = p.x * p.x + p.y * p.y;\n"
         "    if d > limit * 2 && button == 1 { Say(\"far: ${d|0.00} from $Name\"); }\n"
         "    else if button == 2 { count += 1; } else { return; }\n"
         "    for (int i = 0; i < count; i++) { bags[i % 3].Add(new Item" + n + "(i) { weight = i / 2 }); }\n"
         "    for item in bags[0] { total = total + item.weight ?? 0; }\n"
         "    switch count { case 1, 2: Log('a'); case 3: Log(@\"C:\\path\\file\"); break; default: Log(\"other\"); }\n"
         "    var handler = [weak self] (int x) => x + count;\n"
         "    var table = [\"a\": 1, \"b\": 2];\n"
         "    var list = [1, 2, 3, 4, 5];\n"
         "    while count > 0 { count--; }\n"
         "    do { count++; } while count < 10;\n"
         "    yield return x is Actor" + n + " a ? a.count : -1;\n"
         "  }\n"
         "  T Find<T>(string key) { return dict[key] as T; }\n"
         "}\n"
         "interface IList" + n + " { int Count(); string Label { get; set; } }\n"
         "extension Actor" + n + "Ext { void Shout() { Say(L\"HEY ${Name}!\"); } }\n";
}

const std::string &Unit() {
  static const std::string text = [] {
    std::string out;
    for (int i = 0; out.size() < (1u << 20); ++i)
      out += ClassText(i);
    return out;
  }();
  return text;
}

void BM_Lex(benchmark::State &state) {
  const std::string &text = Unit();
  for (auto _ : state) {
    antlr4::ANTLRInputStream input(text);
    OrvekLexer lexer(&input);
    antlr4::CommonTokenStream tokens(&lexer);
    tokens.fill();
    benchmark::DoNotOptimize(tokens.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Lex)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LexAndParse(benchmark::State &state) {
  const std::string &text = Unit();
  OrvekParseOptions options;
  options.consoleErrors = false;
  for (auto _ : state) {
    OrvekParse parse(options);
    if (!parse.Parse(L"bench.oq", text)) {
      state.SkipWithError("the generated unit does not parse");
      break;
    }
    benchmark::DoNotOptimize(parse.Tree());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LexAndParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SourceToTrees(benchmark::State &state) {
  const std::string &text = Unit();
  RegisterTypeKeywords();
  for (auto _ : state) {
    OrvekCompileContext context;
    CompileResult result;
    if (!CompileSourceText(text, L"bench.oq", context, result)) {
      state.SkipWithError("the generated unit does not build");
      break;
    }
    benchmark::DoNotOptimize(result.classes.data());
    result.DeleteAll();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SourceToTrees)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The trees of the generated unit, built once.
struct BuiltUnit {
  CompileResult result;
  std::vector<const INode *> nodes;
  std::string unit;
  BuiltUnit() {
    RegisterTypeKeywords();
    OrvekCompileContext context;
    CompileSourceText(Unit(), L"bench.oq", context, result);
    for (const INode *n : result.extensions) nodes.push_back(n);
    for (const INode *n : result.classes) nodes.push_back(n);
    for (const INode *n : result.enums) nodes.push_back(n);
    WriteAstUnit(nodes, unit);
  }
};

const BuiltUnit &Built() {
  static const BuiltUnit built;
  return built;
}

void BM_UnitWrite(benchmark::State &state) {
  const BuiltUnit &built = Built();
  for (auto _ : state) {
    std::string unit;
    WriteAstUnit(built.nodes, unit);
    benchmark::DoNotOptimize(unit.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(built.unit.size()));
  state.counters["source_bytes"] = static_cast<double>(Unit().size());
}
BENCHMARK(BM_UnitWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UnitRead(benchmark::State &state) {
  const BuiltUnit &built = Built();
  for (auto _ : state) {
    std::vector<INode *> nodes;
    if (!ReadAstUnit(built.unit, L"bench", nodes)) {
      state.SkipWithError("the unit does not read back");
      break;
    }
    for (INode *n : nodes) delete n;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(built.unit.size()));
}
BENCHMARK(BM_UnitRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
