/*
 * Notes down an overlay's painter calls as entries of one vector, so a test can draw into it and
 * then check order, coordinates, colours and texts. The drawing methods append to that vector in
 * the order they are called. Of and Text read it back, by kind or by how a text begins.
 */
#pragma once
// Records what an overlay draws, in order, with a font 20 pixels high.
#include <string>
#include <vector>

#include "devtools/overlays/OverlayPainter.h"

struct TOverlayRecorder : IOverlayPainter {
    struct Call {
        std::string kind;  // "polyline", "rect", "fill", "line", "triangle", "offset", "text"
        std::vector<TPoint> points;
        TRect rect;
        uint32_t colour = 0;
        float alpha = 0;
        std::wstring text;
    };
    std::vector<Call> calls;

    void DrawPolyline(const std::vector<TPoint>& points) override { calls.push_back({"polyline", points}); }
    void DrawRect(const TRect& rect, uint32_t colour, float alpha) override {
        calls.push_back({"rect", {}, rect, colour, alpha});
    }
    void FillRect(const TRect& rect, uint32_t colour, float alpha) override {
        calls.push_back({"fill", {}, rect, colour, alpha});
    }
    void DrawLine(TPoint from, TPoint to, uint32_t colour, float alpha) override {
        calls.push_back({"line", {from, to}, {}, colour, alpha});
    }
    void FillTriangle(TPoint a, TPoint b, TPoint c, uint32_t colour, float alpha) override {
        calls.push_back({"triangle", {a, b, c}, {}, colour, alpha});
    }
    // The offset is cut toward zero to fit a point: 10.7 and -3.2 are kept as 10 and -3.
    void SetViewOffset(float x, float y) override {
        calls.push_back({"offset", {TPoint(static_cast<int32_t>(x), static_cast<int32_t>(y))}});
    }
    void DrawText(const std::wstring& text, TPoint position) override {
        calls.push_back({"text", {position}, {}, 0, 1.0f, text});
    }
    int32_t SelectFont(int32_t) override { return 20; }

    std::vector<Call> Of(const std::string& kind) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    // The pointer leads into calls, so a later draw, which may move the vector's storage, can
    // leave it dangling. An empty prefix finds the first text.
    const Call* Text(const std::wstring& prefix) const {
        for (const Call& c : calls)
            if (c.kind == "text" && c.text.rfind(prefix, 0) == 0) return &c;
        return nullptr;
    }
};
