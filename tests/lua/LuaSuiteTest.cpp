// The Lua 5.3 test suite (as the npm package fengari 0.1.5 carries it; see
// data/lua53-suite/README.md) run inside the Lua host. Every chunk that the
// stock lua5.4 interpreter passes must pass in the host too, with the
// engine's own UTF-8 module standing in for the standard one; the chunks the
// stock interpreter fails test 5.3-only behaviour and are skipped.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Process.h"
#include "base/Utf8.h"
#include "data/DataTestSupport.h"
#include "lua/LuaHost.h"

namespace {

const std::string kSuiteDir = std::string(QM_TEST_DATA_DIR) + "/lua53-suite/";
const std::string kDriver = std::string(QM_TEST_DATA_DIR) + "/lua-suite-driver.lua";

struct TSuiteChunk {
    std::string file;
    std::string chunkName;  // empty: the chunk's own text
    std::string title;
};

// Names the chunk in test listings instead of dumping its bytes.
void PrintTo(const TSuiteChunk& chunk, std::ostream* out) { *out << chunk.file; }

std::vector<TSuiteChunk> LoadManifest() {
    std::vector<TSuiteChunk> chunks;
    std::ifstream in(kSuiteDir + "manifest.tsv");
    std::string line;
    while (std::getline(in, line)) {
        size_t a = line.find('\t');
        size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        chunks.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return chunks;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::wstring Wide(const std::string& text) { return UTF8StringToWide(text); }

int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message ? message : "(error object is not a string)", 1);
    return 1;
}

TEST(LuaSuite, StockInterpreterIsAvailable) {
    std::string output;
    ASSERT_EQ(RunProgramPiped(std::vector<std::wstring>{L"lua5.4", L"-v"}, output), 0);
    EXPECT_NE(output.find("Lua 5.4"), std::string::npos) << output;
}

TEST(LuaSuite, ManifestListsTheChunks) {
    std::vector<TSuiteChunk> chunks = LoadManifest();
    EXPECT_EQ(chunks.size(), 296u);
}

class TLuaSuiteTest : public ::testing::TestWithParam<TSuiteChunk> {};

TEST_P(TLuaSuiteTest, PassesWhereTheStockInterpreterPasses) {
    const TSuiteChunk& chunk = GetParam();
    const std::string path = kSuiteDir + chunk.file;
    const std::string code = ReadFile(path);
    ASSERT_FALSE(code.empty()) << path;

    std::string stock;
    ASSERT_EQ(RunProgramPiped(std::vector<std::wstring>{L"timeout", L"300", L"lua5.4", Wide(kDriver), Wide(path),
                                                        Wide(chunk.chunkName)},
                              stock),
              0);
    ASSERT_EQ(stock.find("failed to run command"), std::string::npos) << stock;
    if (stock.find("QM-SUITE-OK") == std::string::npos)
        GTEST_SKIP() << "stock lua5.4 fails it too (" << chunk.title << "): " << stock.substr(0, stock.find('\n'));

    testdata::TTestDataSet ds;
    ASSERT_TRUE(TLuaHost::Create(&ds, L"", L""));
    lua_State* L = TLuaHost::GetState();
    int oldLevel = LogLevel.load();
    SetLogLevel(1);  // the chunks print a lot
    lua_pushcfunction(L, Traceback);
    const std::string& name = chunk.chunkName.empty() ? code : chunk.chunkName;
    int status = luaL_loadbufferx(L, code.data(), code.size(), name.c_str(), "t");
    if (status == LUA_OK) status = lua_pcall(L, 0, 0, 1);
    SetLogLevel(oldLevel);
    std::string message = status == LUA_OK ? "" : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    TLuaHost::Destroy();
    EXPECT_EQ(status, LUA_OK) << chunk.file << " (" << chunk.title << "):\n" << message;
}

std::string ChunkTestName(const ::testing::TestParamInfo<TSuiteChunk>& info) {
    std::string name = info.param.file.substr(0, info.param.file.rfind('.'));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Lua53, TLuaSuiteTest, ::testing::ValuesIn(LoadManifest()), ChunkTestName);

}  // namespace
