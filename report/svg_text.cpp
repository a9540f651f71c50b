#include "report/svg_text.h"

#include <algorithm>

#include "base/append_all.h"

std::string svgAttribute(std::string_view name, int64_t value) {
  std::string text;
  appendAll(text, {" ", name, "=\"", number(value), "\""});
  return text;
}

std::string svgOpening(int64_t height, std::string_view labelledBy) {
  return joined({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ", number(kSvgWidth), " ",
                 number(height),
                 "\" width=\"100%\" style=\"max-width: 720px\" role=\"img\" aria-labelledby=\"",
                 labelledBy, "\" font-family=\"sans-serif\"",
                 svgAttribute("font-size", kSvgFontSize), ">\n"});
}

void appendSvgBaseline(std::string& svg, int64_t left, int64_t right, int64_t y) {
  appendAll(svg, {"<line", svgAttribute("x1", left), svgAttribute("y1", y),
                  svgAttribute("x2", right), svgAttribute("y2", y), " stroke=\"#000000\"/>\n"});
}

void appendSvgText(std::string& svg, int64_t x, int64_t y, std::string_view anchor,
                   std::string_view text) {
  appendAll(svg, {"<text", svgAttribute("x", x), svgAttribute("y", y), " text-anchor=\"", anchor,
                  "\">", text, "</text>\n"});
}

int64_t svgNumberWidth(std::size_t length) {
  return (static_cast<int64_t>(length) * kSvgFontSize * 64 + 99) / 100;
}

int64_t svgLabelWidth(std::size_t length) {
  return (static_cast<int64_t>(length) * kSvgFontSize * 62 + 99) / 100;
}

void appendSvgSlotLabels(std::string& svg, const std::vector<std::string>& labels, int64_t left,
                         int64_t slotWidth, int64_t y) {
  constexpr int64_t kGap = 8;
  constexpr int64_t kMostLabels = 8;
  int64_t widest = 0;
  for (const std::string& label : labels) widest = std::max(widest, svgNumberWidth(label.size()));
  int64_t count = static_cast<int64_t>(labels.size());
  int64_t step = std::max<int64_t>(
      {1, (widest + kGap + slotWidth - 1) / slotWidth, (count + kMostLabels - 1) / kMostLabels});
  for (int64_t k = 0; k < count; k += step) {
    const std::string& label = labels[static_cast<std::size_t>(k)];
    int64_t centre = left + k * slotWidth + slotWidth / 2;
    int64_t half = (svgNumberWidth(label.size()) + 1) / 2;
    if (centre - half < kSvgEdge || centre + half > kSvgWidth - kSvgEdge) continue;
    appendSvgText(svg, centre, y, "middle", label);
  }
}
