// isPointInsidePolygon: shapely judges points away from the outline; the
// command's own rules decide points on it.
#include <cstdio>
#include <sstream>

#include "CommandTestSupport.h"
#include "base/FileTestSupport.h"

namespace testlua {
namespace {

using TCommandsTestPolygon = TCommandsTest;

// Each point is written with a trailing comma, which a Lua table constructor accepts, so (0, 0)
// and (10, 0) become {{x=0,y=0},{x=10,y=0},}. The first point is not repeated at the end; closing
// the outline is left to the command.
std::string LuaPolygon(const std::vector<TPoint>& polygon) {
    std::string out = "{";
    for (const TPoint& p : polygon) out += "{x=" + std::to_string(p.x) + ",y=" + std::to_string(p.y) + "},";
    return out + "}";
}

std::string Inside(TCommandsTest& test, TPoint point, const std::vector<TPoint>& polygon) {
    return EvalToString(TLuaHost::GetState(), "isPointInsidePolygon({x=" + std::to_string(point.x) +
                                                  ",y=" + std::to_string(point.y) + "}, " + LuaPolygon(polygon) + ")");
}

TEST_F(TCommandsTestPolygon, EdgesFollowTheCrossingRules) {
    const std::vector<TPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<TPoint> tip{{0, 0}, {10, 10}, {20, 0}};  // turns back at (10, 10)
    struct Case {
        TPoint point;
        const std::vector<TPoint>* polygon;
        const char* inside;
    };
    // The four sides of the square count as outside: (0, 5), (10, 5), (5, 0) and (5, 10) give
    // false. So does the slanted side of the tip at (5, 5), while (3, 2) lies just below that
    // side, as y < x, and gives true.
    const Case cases[] = {
        {{5, 5}, &square, "true"},   {{0, 5}, &square, "false"}, {{10, 5}, &square, "false"},
        {{-1, 5}, &square, "false"}, {{5, 0}, &square, "false"}, {{5, 10}, &square, "false"},
        {{9, 10}, &tip, "false"},    {{11, 10}, &tip, "false"},  {{10, 9}, &tip, "true"},
        {{10, 5}, &tip, "true"},     {{5, 5}, &tip, "false"},    {{3, 2}, &tip, "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Inside(*this, c.point, *c.polygon), c.inside) << c.point.x << "," << c.point.y;
    // Two points enclose no area, so even a point on the line between them is outside.
    EXPECT_EQ(Inside(*this, {1, 1}, {{0, 0}, {10, 10}}), "false");
    // A call without the polygon is an error, not an answer of false.
    EXPECT_NE(ErrorOf("isPointInsidePolygon({x=1,y=1})"), "");
}

// Concave and self-touching outlines against shapely, on a grid of points
// that miss every edge (half-unit offsets on integer outlines).
TEST_F(TCommandsTestPolygon, AgreesWithShapelyAwayFromTheOutline) {
    const std::vector<std::vector<TPoint>> polygons{
        {{0, 0}, {40, 0}, {40, 40}, {20, 10}, {0, 40}},
        {{5, 0}, {30, 12}, {38, 35}, {12, 28}, {0, 18}, {14, 14}},
        {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},
    };
    ScopedTempDir dir;
    std::ostringstream script;
    script << "from shapely.geometry import Point, Polygon\n";
    std::vector<std::string> ours;
    for (size_t i = 0; i < polygons.size(); ++i) {
        script << "p = Polygon([";
        for (const TPoint& v : polygons[i]) script << "(" << v.x << "," << v.y << "),";
        script << "])\n";
        // Scaled by 2 so the offset points are whole numbers for the command.
        std::vector<TPoint> doubled;
        for (const TPoint& v : polygons[i]) doubled.push_back({v.x * 2, v.y * 2});
        // Both loops run over -1, 2, ... 41, which makes 15 * 15 = 225 points for each outline,
        // some of them beyond its bounds.
        for (int y = -1; y < 42; y += 3)
            for (int x = -1; x < 42; x += 3) {
                // The two sides judge the same spot in different units: for x = 2 shapely gets 2.5
                // and the command gets 2 * 2 + 1 = 5 on the doubled outline. Answers are paired by
                // line number, so each print needs exactly one entry in ours, in the same order.
                script << "print(p.contains(Point(" << x + 0.5 << "," << y + 0.5 << ")))\n";
                ours.push_back(Inside(*this, {2 * x + 1, 2 * y + 1}, doubled) == "true" ? "True" : "False");
            }
    }
    WriteBytes(dir.OS("judge.py"), script.str());
    std::string out;
    // If the script cannot run, out stays empty or short and the comparison of index with
    // ours.size() below fails.
    if (FILE* pipe = popen(("/usr/bin/python3 " + dir.OS("judge.py")).c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    std::istringstream lines(out);
    std::string line;
    size_t index = 0, agreed = 0, insideCount = 0;
    while (std::getline(lines, line) && index < ours.size()) {
        EXPECT_EQ(ours[index], line) << "point " << index;
        agreed += ours[index] == line;
        insideCount += line == "True";
        ++index;
    }
    EXPECT_EQ(index, ours.size()) << "shapely did not answer: " << out.substr(0, 200);
    // Keeps the grid meaningful: with few inside points, a command that answers false everywhere
    // would disagree only rarely.
    EXPECT_GT(insideCount, 50u);
}

}  // namespace
}  // namespace testlua
