// Helpers: small free functions that several parts of the game share: the park's day/night
// rule, the count-down text, linear interpolation, string splitting, the filler for texts
// taken from data files, the pulse animation of a button and the hit test between two nodes.
//
// No state; main thread only (night() reads the engine's device clock).
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

// True from 20:00 to 06:59 local time of the device clock (engine::Device).
bool night();

// "%02d:%02d:%02d" of hours, minutes and seconds of `seconds` (hours may have more digits).
// Divisions truncate toward zero, as the count-downs have always shown.
std::string nowtime_day(long seconds);

// b * t + a * (1 - t), in single precision.
float lerp(float a, float b, float t);

// The runs of `text` between the `delimiter`s: "" gives none, "a,,b" three, "a," one, ",a" two
// (the first empty).
std::vector<std::string> split(const std::string& text, char delimiter);

// Texts of the data files that carry a placeholder (a level's "description" with one "%s",
// an item's "effect" with one "%d") are filled here, never by printf: the first placeholder of
// the expected kind takes the value, "%%" is one '%', and every other '%' sequence (a second
// placeholder, "%n", "%d" where "%s" is expected, a lone '%') is written as it stands.
std::string fillDataFormat(const std::string& format, const std::string& value);
std::string fillDataFormat(const std::string& format, int value);

// Starts the pulse on `widget` (forever: scale to 1.1 in 0.1 s, back to 1.0 in 0.1 s, action
// tag 255) unless an action with tag 255 already runs on it. Null is a programmer error.
void setScaleAnimeStart(engine::Node* widget);

// Whether `probe`'s position (in world space, through its parent) lies inside the rectangle
// whose lower-left corner is `area`'s world position minus half its content size and whose size
// is that of `area`'s bounding box (content size times scale; edges included). `area`'s anchor is
// taken to be its centre. False for a null node (a programmer error).
bool checkPoint(engine::Node* area, engine::Node* probe);
