#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The pieces both charts (standings.svg, stats.svg) are written of, in the
// units of their viewBox. Their text is a 30th of the chart's width, so
// that at a phone's 360 pixels it is still 12 pixels high.
constexpr int kSvgWidth = 480;
constexpr int kSvgFontSize = 16;
constexpr int kSvgEdge = 2;  // no text nearer the chart's edge

// The chart's XML declaration and its opening svg element, height units
// high, as wide as a page lets it be up to 720 pixels, its text in the
// font and size above, and labelled by the ids labelledBy names.
std::string svgOpening(int64_t height, std::string_view labelledBy);

// The line under a row of bars, from left to right at y.
void appendSvgBaseline(std::string& svg, int64_t left, int64_t right, int64_t y);

// ' name="value"'.
std::string svgAttribute(std::string_view name, int64_t value);

// A line of text at x, y, anchored at its start, middle or end.
void appendSvgText(std::string& svg, int64_t x, int64_t y, std::string_view anchor,
                   std::string_view text);

// How wide a text of length characters is drawn at most, in units: a digit
// or a minus of the common sans-serif fonts is at most 0.64 of the font's
// size, any other character of the labels 0.62.
int64_t svgNumberWidth(std::size_t length);
int64_t svgLabelWidth(std::size_t length);

// Numbers under a row of slots of slotWidth units from left, one a slot
// (labels[k] under slot k), at baseline y: every step-th, the step as
// small as lets each clear the next and gives at most 8, and none that
// would pass the chart's edge.
void appendSvgSlotLabels(std::string& svg, const std::vector<std::string>& labels, int64_t left,
                         int64_t slotWidth, int64_t y);
