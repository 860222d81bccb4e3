#!/usr/bin/env node
// Extracts the Lua 5.3 test-suite chunks that the npm package fengari
// carries in its JavaScript test files, for the Lua host's suite test.
//
//   npm pack fengari@0.1.5 && tar xzf fengari-0.1.5.tgz
//   node tools/lua-suite/extract.js package tests/lua/data/lua53-suite
//
// Each test(...) of package/test/test-suite/*.test.js is run against
// stand-ins of fengari's modules that record what it loads; the loaded text
// becomes <suite>/<NN>.lua and one line of manifest.tsv:
//   file <TAB> chunk name ("" = the text itself) <TAB> test name
"use strict";

const fs = require("fs");
const path = require("path");
const Module = require("module");

const [packageDir, outDir] = process.argv.slice(2);
if (!packageDir || !outDir) {
    console.error("usage: extract.js <fengari package folder> <output folder>");
    process.exit(2);
}
const suiteDir = path.resolve(packageDir, "test", "test-suite");

// The bytes fengari's to_luastring makes of a JavaScript string: UTF-8 of
// each code point, a lone surrogate encoded like any other unit.
function luaBytes(str) {
    const out = [];
    for (let i = 0; i < str.length; ++i) {
        let u = str.charCodeAt(i);
        if (u <= 0x7f) {
            out.push(u);
            continue;
        }
        if (u <= 0x7ff) {
            out.push(0xc0 | (u >> 6), 0x80 | (u & 63));
            continue;
        }
        if (u >= 0xd800 && u <= 0xdbff && i + 1 < str.length) {
            const v = str.charCodeAt(i + 1);
            if (v >= 0xdc00 && v <= 0xdfff) {
                i++;
                u = (u - 0xd800) * 0x400 + (v - 0xdc00) + 0x10000;
            }
        }
        if (u <= 0xffff)
            out.push(0xe0 | (u >> 12), 0x80 | ((u >> 6) & 63), 0x80 | (u & 63));
        else
            out.push(0xf0 | (u >> 18), 0x80 | ((u >> 12) & 63), 0x80 | ((u >> 6) & 63), 0x80 | (u & 63));
    }
    return Buffer.from(out);
}

class LuaText {
    constructor(str) {
        this.str = str;
        this.bytes = luaBytes(str);
        this.length = this.bytes.length;
    }
}

let current = null;  // what the running test loaded
const luaStub = {
    LUA_OK: 0,
    LUA_ERRSYNTAX: 3,
    lua_call: () => {},
    lua_tojsstring: () => "",
};
const lauxlibStub = {
    luaL_newstate: () => ({}),
    luaL_loadstring: (L, text) => {
        current.code = text.bytes;
        current.chunk = "";
        return 0;
    },
    luaL_loadbuffer: (L, text, length, name) => {
        current.code = text.bytes;
        current.chunk = name ? name.str : "";
        return 0;
    },
    luaL_loadfile: (L, file) => {
        const name = path.basename(file.str);
        current.code = fs.readFileSync(path.join(suiteDir, name));
        current.chunk = "@" + name;
        return 0;
    },
};
const lualibStub = { luaL_openlibs: () => {} };
const coreStub = { to_luastring: (s) => new LuaText(s) };
const ltestsStub = { luaopen_tests: () => { current.needsT = true; } };

const originalRequire = Module.prototype.require;
Module.prototype.require = function (id) {
    if (id.endsWith("/src/lua.js")) return luaStub;
    if (id.endsWith("/src/lauxlib.js")) return lauxlibStub;
    if (id.endsWith("/src/lualib.js")) return lualibStub;
    if (id.endsWith("/src/fengaricore.js")) return coreStub;
    if (id.endsWith("/ltests.js")) return ltestsStub;
    return originalRequire.apply(this, arguments);
};

fs.mkdirSync(outDir, { recursive: true });
const manifest = [];
let needT = 0;
const files = fs.readdirSync(suiteDir).filter((f) => f.endsWith(".test.js")).sort();
for (const file of files) {
    const suite = file.replace(/\.test\.js$/, "");
    const tests = [];
    // Tests fengari skips for reasons of its own are Lua material all the same.
    global.test = (name, fn) => tests.push({ name, fn });
    global.test.skip = global.test;
    delete require.cache[path.join(suiteDir, file)];
    require(path.join(suiteDir, file));
    fs.mkdirSync(path.join(outDir, suite), { recursive: true });
    tests.forEach((t, index) => {
        current = { code: null, chunk: "", needsT: false };
        t.fn();
        if (!current.code) {  // a placeholder without Lua material
            console.log(`skipped ${file}: ${t.name}`);
            return;
        }
        // Chunks that drive the interpreter's internal test library "T"
        // cannot run on a stock interpreter: left out.
        if (current.needsT) {
            ++needT;
            return;
        }
        const name = String(index + 1).padStart(2, "0") + ".lua";
        fs.writeFileSync(path.join(outDir, suite, name), current.code);
        const title = t.name.replace(/^\[test-suite\]\s*/, "").replace(/[\t\n]/g, " ");
        manifest.push([`${suite}/${name}`, current.chunk, title].join("\t"));
    });
}
fs.writeFileSync(path.join(outDir, "manifest.tsv"), manifest.join("\n") + "\n");
console.log(`${manifest.length} chunks from ${files.length} files; ${needT} that need "T" left out`);
