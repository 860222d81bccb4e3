// Screenshots, game replacement and the point-in-polygon test for scripts.
#include <algorithm>
#include <span>
#include <vector>

#include "base/Geometry.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/WString.h"
#include "game/control/GameControl.h"
#include "lua/commands/CommandSet.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"

namespace {

// The scripts' point-in-polygon test, in float arithmetic over crossings of
// the horizontal line through the point: a vertex where the polygon turns
// back counts twice, a horizontal edge on the line counts its start. The
// point is inside when an odd number of crossings lie left of it; a point
// whose x equals a crossing is outside. Fewer than 3 points contain nothing.
bool PointInFloatPolygon(const TPoint& p, std::span<const TPoint> polygon) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    const float x = float(p.x), y = float(p.y);
    std::vector<float> crossings;
    for (size_t i = 0; i < n; ++i) {
        const TPoint& a = polygon[i];
        const TPoint& b = polygon[(i + 1) % n];
        const TPoint& after = polygon[(i + 2) % n];
        if (a.y != b.y) {
            const float t = (y - float(a.y)) / (float(b.y) - float(a.y));
            if (t > 0.0f && t <= 1.0f) {
                const float at = float(a.x) + (float(b.x) - float(a.x)) * t;
                crossings.push_back(at);
                // The line touches the end vertex and the outline turns back
                // there: both sides of the tip see the same parity.
                const bool turnsBack =
                    t == 1.0f && ((float(after.y) > y) == (float(a.y) > y)) && float(after.y) != y && float(a.y) != y;
                if (turnsBack) crossings.push_back(at);
            }
        } else if (float(a.y) == y) {
            crossings.push_back(float(a.x));
        }
    }
    std::sort(crossings.begin(), crossings.end());
    bool inside = false;
    for (float c : crossings) {
        if (!inside) {
            if (c < x)
                inside = true;
            else
                return false;
        } else {
            if (c <= x)
                inside = false;
            else
                return true;
        }
    }
    return false;
}

bool SaveCaptureAsPng(const TCapturePicture& capture, const std::wstring& path) {
    // The picture only borrows the capture's rows.
    TPictureIO picture;
    picture.SetOwner(nullptr);
    picture.SetPixels(const_cast<uint8_t*>(capture.pixels), capture.width, capture.height, 0, capture.redFirst,
                      capture.bottomUp);
    const bool saved = picture.Save(path, false);
    picture.SetPixels(nullptr, 0, 0, 0, true, false);
    return saved;
}

class CmdCreateScreenshot : public TCommand {
public:
    static constexpr const char* kName = "createScreenshot";
    bool TakeArguments() override {
        saveToFile = false;
        const TScriptValue* saveTo = Argument(0);
        if (saveTo) {
            saveToFile = true;
            path = saveTo->GetString();
            NormalizePath(path);
            if (path.empty()) {
                if (LogLevel >= 0) LogMessage(0, L"'%s' is not a valid path.", saveTo->GetString().c_str());
                return false;
            }
            if (CompareNoCase(GetExtension(path), L"png") != 0) {
                if (LogLevel >= 0) LogMessage(0, L"Screenshot can only be saved to a file with .png file extension.");
                return false;
            }
        }
        const TScriptValue* flag = Flag(L"clear");
        if (flag && saveTo) {
            if (LogLevel >= 0)
                LogMessage(0, L"When the flag '%s' is specified the 'saveTo' Parameter is not allowed.", L"clear");
            return false;
        }
        clear = BoolOr(flag, false);
        return Execute();
    }
    bool Execute() override {
        TRenderer* renderer = GetRenderer();
        if (saveToFile) {
            TCapturePicture capture;
            if (!renderer || !renderer->CaptureScreenTo(&capture) || !capture.HasPixels()) {
                if (LogLevel >= 0) LogMessage(0, L"Creating screenshot failed.");
            } else if (!SaveCaptureAsPng(capture, path)) {
                if (LogLevel >= 0) LogMessage(0, L"Saving screenshot failed.");
            }
            capture.Release();
        } else if (clear) {
            if (renderer) renderer->ReleaseCapture(true);
        } else if (renderer) {
            renderer->CaptureScreen(true);
        }
        return true;
    }
    std::wstring path;
    bool saveToFile = false;
    bool clear = false;
};

class CmdIsPointInsidePolygon : public TCommand {
public:
    static constexpr const char* kName = "isPointInsidePolygon";
    bool TakeArguments() override {
        if (const TScriptValue* value = Argument(0)) point = value->GetPoint();
        if (const TScriptValue* value = Argument(1)) polygon = value->GetPointList();
        return Execute();
    }
    bool Execute() override {
        CommandResult.SetBool(PointInFloatPolygon(point, polygon));
        return PushResult();
    }
    TPoint point;
    TPointList polygon;
};

class CmdReplaceGame : public TCommand {
public:
    static constexpr const char* kName = "replaceGame";
    bool TakeArguments() override {
        path = StringOr(Argument(0));
        NormalizePath(path);
        return Execute();
    }
    bool Execute() override {
        TGameControl* control = GetGameControl();
        if (!control) return false;
        std::wstring relative = path;
        NormalizePath(relative);
        return control->ReplaceGame(relative, true);
    }
    std::wstring path;
};

void BuildReplaceGame(TArgSyntax& s) {
    s.SetVersion(L"4.0");
    s.SetDescription(L"Replaces the game with a file relative from the current file.");
    s.AddArgument(kScriptPath, true);
    s.AddArgumentDoc(L"path", L"Relative filename of game file.");
    s.AddExample(L"", L"replaceGame(\"episode2.qzb\")");
}

void BuildCreateScreenshot(TArgSyntax& s) {
    s.SetVersion(L"3.7");
    s.SetDescription(L"Creates a new screenshot which is either used for a savegame or stored to a file.");
    s.AddArgument(kScriptString, false);
    s.AddArgumentDoc(L"saveTo",
                     L"If specified the screenshot will be saved to the given path. Otherwise the screenshot will be "
                     L"used for the next savegame(s), as long as a new screenshot is created or the current "
                     L"screenshot is cleared. If a screenshot for a savegame was created before it will be "
                     L"overwritten by the new screenshot.");
    s.AddFlag(L"clr", L"clear", kScriptBool, false);
    s.AddFlagDoc(L"clear", L"If true the screenshot will be cleared. Default value is false. If the screenshot is "
                           L"cleared it will be generated automatically by the engine again, everytime the scene is "
                           L"changed from a playable scene to a menu.");
    s.AddExample(L"basic save screenshot (if a file with the same name exists it will be automatically overwritten)",
                 L"createScreenshot(\"screenshots/filename.png\")");
    s.AddExample(L"save screenshot with both file name + time stamp",
                 L"local name = \"screenshots/filename_\" .. os.date(\"%Y-%m-%d_%Hh-%Mm-%Ss\") .. \".png\"\n"
                 L"createScreenshot(name)");
}

void BuildIsPointInsidePolygon(TArgSyntax& s) {
    s.SetVersion(L"4.2");
    s.SetDescription(L"Tests if a point is inside polygon.");
    s.AddArgument(kScriptPoint, true);
    s.AddArgumentDoc(L"point", L"");
    s.AddArgument(kScriptPointList, true);
    s.AddArgumentDoc(L"polygon", L"A single polygon. Bear in mind that a field containing multiple polygons (e.g. a "
                                 L"way border or object polygon) must first be split into single polygons and tested "
                                 L"separately.");
    s.AddExample(L"Test if the current position of an active 'cloud' animation is inside the polygon of a 'window' "
                 L"object on the current scene and store the result in a global variable",
                 L"local cloud = getObject(\"ActiveAnimations[cloud]\")\n"
                 L"local window = game.CurrentScene.Objects[\"window\"]\n"
                 L"insideWindow = isPointInsidePolygon(cloud.CurrentPosition, window.Polygon)");
}

}  // namespace

const TCommandDefinition kCreateScreenshotCommand = DefineCommand<CmdCreateScreenshot>(BuildCreateScreenshot);
const TCommandDefinition kReplaceGameCommand = DefineCommand<CmdReplaceGame>(BuildReplaceGame);
const TCommandDefinition kIsPointInsidePolygonCommand =
    DefineCommand<CmdIsPointInsidePolygon>(BuildIsPointInsidePolygon);
