#include "platform/text_fit.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace platform {

namespace {

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool SameRow(const PixelRect& a, const PixelRect& b) { return a.top < b.bottom && b.top < a.bottom; }

long long Area(const PixelRect& r) { return static_cast<long long>(r.Width()) * r.Height(); }

class Fitter {
 public:
  Fitter(const std::vector<TextBox>& boxes, int gap)
      : boxes_(boxes), gap_(gap), rects_(boxes.size()), group_(boxes.size(), kNone) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      rects_[i] = boxes[i].rect;
      // The innermost group box around it.
      for (std::size_t g = 0; g < boxes.size(); ++g)
        if (g != i && boxes[g].isGroup && Together(i, g) && Inside(boxes[i].rect, boxes[g].rect) &&
            (group_[i] == kNone || Area(boxes[g].rect) < Area(boxes[group_[i]].rect)))
          group_[i] = g;
    }
  }

  std::vector<PixelRect> Run() {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      const TextBox& box = boxes_[i];
      PixelRect& r = rects_[i];
      if (box.sizeToText && box.neededWidth > 0) {
        if (box.keepRight) {
          r.left = r.right - box.neededWidth;
        } else {
          // Its room ends where what follows it begins, and at its group's frame.
          const int room = RoomRightOf(i);
          r.right = r.left + box.neededWidth;
          if (r.right > room) Widen(i, room, r.right);
        }
      } else if (box.neededWidth > r.Width()) {
        Widen(i, r.right, r.left + box.neededWidth);
      }
      if (box.neededHeight > r.Height()) Heighten(i, box.neededHeight);
    }
    return rects_;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  bool Together(std::size_t a, std::size_t b) const { return boxes_[a].page == boxes_[b].page; }

  // A box's neighbours: in its group, on its page.
  bool Sibling(std::size_t a, std::size_t b) const { return a != b && group_[a] == group_[b] && Together(a, b); }

  int RoomRightOf(std::size_t i) const {
    int room = INT_MAX;
    for (std::size_t j = 0; j < rects_.size(); ++j)
      if (Sibling(i, j) && rects_[j].left > rects_[i].left && SameRow(rects_[j], rects_[i]))
        room = std::min(room, rects_[j].left - gap_);
    if (group_[i] != kNone) room = std::min(room, rects_[group_[i]].right - gap_);
    return room;
  }

  bool Within(std::size_t item, std::size_t group) const {
    for (std::size_t g = group_[item]; g != kNone; g = group_[g])
      if (g == group) return true;
    return false;
  }

  // Moves a box to the right, with everything inside it.
  void Move(std::size_t i, int dx) {
    for (std::size_t j = 0; j < rects_.size(); ++j)
      if (j == i || Within(j, i)) {
        rects_[j].left += dx;
        rects_[j].right += dx;
      }
  }

  // Widens a box whose room ended at `edge` to `right`: what stands right of the edge in its row moves
  // along by as much.
  void Widen(std::size_t i, int edge, int right) {
    const int dx = right - edge;
    rects_[i].right = std::max(rects_[i].right, right);
    if (dx <= 0) return;
    for (std::size_t j = 0; j < rects_.size(); ++j)
      if (Sibling(i, j) && rects_[j].left >= edge && SameRow(rects_[j], rects_[i])) Move(j, dx);
    // The group keeps the margin it was designed with right of each of its boxes (an auto-sized text
    // keeps the gap).
    const std::size_t g = group_[i];
    if (g == kNone) return;
    int needed = rects_[g].right;
    for (std::size_t c = 0; c < rects_.size(); ++c)
      if (group_[c] == g)
        needed = std::max(
            needed,
            rects_[c].right + (boxes_[c].sizeToText ? gap_ : std::max(0, boxes_[g].rect.right - boxes_[c].rect.right)));
    Widen(g, rects_[g].right, needed);
  }

  // Downwards, or upwards when that would run into what lies below it (a label above its edit).
  void Heighten(std::size_t i, int height) {
    PixelRect& r = rects_[i];
    int below = r.top + height;  // the top of the nearest box below it
    for (std::size_t j = 0; j < rects_.size(); ++j)
      if (j != i && Together(i, j) && !boxes_[j].isGroup && rects_[j].top > r.top && rects_[j].left < r.right &&
          r.left < rects_[j].right)
        below = std::min(below, rects_[j].top);
    r.bottom = below >= r.top + height ? r.top + height : std::min(r.bottom, below);
    r.top = r.bottom - height;
  }

  const std::vector<TextBox>& boxes_;
  const int gap_;
  std::vector<PixelRect> rects_;
  std::vector<std::size_t> group_;
};

}  // namespace

std::vector<PixelRect> FitTexts(const std::vector<TextBox>& boxes, int gap) { return Fitter(boxes, gap).Run(); }

}  // namespace platform
